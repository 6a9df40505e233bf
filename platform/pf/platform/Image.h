#pragma once
// A decoded PNG or JPEG picture, 8 bits per component, kept as RGBA. The only
// engine object that holds pixels; textures keep sizes only.

#include "pf/base/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pf {

class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg };

    Image() = default;

    // Detects the format from the bytes; false (and no data) when undecodable.
    bool initWithImageData(const unsigned char* data, std::size_t length);
    bool initWithImageFile(const std::string& fullPath);

    bool hasData() const { return !m_pixels.empty(); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }
    Format getFormat() const { return m_format; }
    // Row-major RGBA, top row first.
    const std::vector<unsigned char>& getPixels() const { return m_pixels; }

    // Encoding from the extension: ".png" or ".jpg"/".jpeg". JPEG never keeps alpha.
    bool saveToFile(const std::string& path, bool withoutAlpha = true) const;

    static Format detectFormat(const unsigned char* data, std::size_t length);
    // Reads the size from the header alone; false when the header is not a
    // PNG or JPEG one.
    static bool readSize(const unsigned char* data, std::size_t length, int& width, int& height);

private:
    bool decodePng(const unsigned char* data, std::size_t length);
    bool decodeJpeg(const unsigned char* data, std::size_t length);
    bool savePng(const std::string& path, bool withoutAlpha) const;
    bool saveJpeg(const std::string& path) const;
    void clear();

    std::vector<unsigned char> m_pixels;
    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    Format m_format = Format::Unknown;
};

} // namespace pf
