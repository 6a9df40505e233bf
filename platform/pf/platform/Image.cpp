/*
 * Decodes PNG and JPEG data into rows of 8-bit RGBA pixels and writes such pixels back to files.
 * Reading picks the decoder by the leading bytes, saving picks the encoder by the file extension.
 * initWithImageData empties the image, lets one decoder fill it and empties it again on failure,
 * so a picture is either complete or absent. The decoders work in local buffers and set the
 * members last. readSize takes the dimensions from the headers alone, without decoding.
 */
#include "pf/platform/Image.h"

#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace pf {

namespace {

// libjpeg reports fatal errors through error_exit; jump back instead of exiting.
struct JpegError {
    // Must stay the first member: libjpeg is given only the address of mgr, and jpegErrorExit
    // casts that address back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so control goes to the setjmp of the function that
// is decoding or encoding. That function must still be running.
void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

// Counts warnings (a truncated file is only a warning to libjpeg) without printing.
void jpegSilence(j_common_ptr info, int level)
{
    // Negative levels are warnings, the others trace messages, which are dropped. decodeJpeg reads
    // this count to spot damaged data.
    if (level < 0) ++info->err->num_warnings;
}

// The result includes the dot: "a/B.PNG" gives ".png", and a path without a dot gives "".
std::string lowerExtension(const std::string& path)
{
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return std::string();
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

unsigned readBigEndian16(const unsigned char* p)
{
    return (unsigned(p[0]) << 8) | p[1];
}

unsigned readBigEndian32(const unsigned char* p)
{
    // The bytes are widened to unsigned first, since shifting a byte of 0x80 or more by 24 would
    // overflow an int.
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

} // namespace

Image::Format Image::detectFormat(const unsigned char* data, std::size_t length)
{
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return Format::Unknown;
    if (length >= 8 && std::memcmp(data, pngSignature, 8) == 0) return Format::Png;
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

// Width and height mean something only when this returns true; on failure they may be untouched or
// hold unusable values.
bool Image::readSize(const unsigned char* data, std::size_t length, int& width, int& height)
{
    switch (detectFormat(data, length)) {
    case Format::Png:
        // IHDR is always the first chunk: length, "IHDR", width, height.
        if (length < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        // The signature takes 8 bytes, the chunk length 4 and the chunk name 4, so the width
        // starts at 16 and the height ends at 24. A value too large for int turns negative and is
        // refused below.
        width = static_cast<int>(readBigEndian32(data + 16));
        height = static_cast<int>(readBigEndian32(data + 20));
        return width > 0 && height > 0;
    case Format::Jpeg: {
        // Walk the marker segments up to the first start-of-frame.
        std::size_t pos = 2;
        while (pos + 4 <= length) {
            if (data[pos] != 0xFF) return false;
            unsigned char marker = data[pos + 1];
            // Extra 0xFF bytes may pad the space before a marker, so step over one and look again.
            if (marker == 0xFF) {
                ++pos;
                continue;
            }
            unsigned segment = readBigEndian16(data + pos + 2);
            // C4, C8 and CC lie within the range of frame markers but do not start a frame.
            bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (startOfFrame) {
                if (pos + 9 > length) return false;
                // Two marker bytes, two length bytes and one precision byte come first; height
                // precedes width, the reverse of PNG.
                height = static_cast<int>(readBigEndian16(data + pos + 5));
                width = static_cast<int>(readBigEndian16(data + pos + 7));
                return width > 0 && height > 0;
            }
            // The length counts its own two bytes but not the marker. A segment at 2 with length
            // 16 therefore leads to 2 + 2 + 16 = 20, and a length below 2 cannot be right.
            if (segment < 2) return false;
            pos += 2 + segment;
        }
        return false;
    }
    case Format::Unknown:
        break;
    }
    return false;
}

void Image::clear()
{
    m_pixels.clear();
    m_width = m_height = 0;
    m_hasAlpha = false;
    m_format = Format::Unknown;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length)
{
    clear();
    bool ok = false;
    switch (detectFormat(data, length)) {
    case Format::Png:
        ok = decodePng(data, length);
        break;
    case Format::Jpeg:
        ok = decodeJpeg(data, length);
        break;
    case Format::Unknown:
        pf::log("Image: data is neither PNG nor JPEG (%zu bytes)", length);
        break;
    }
    if (!ok) clear();
    return ok;
}

bool Image::initWithImageFile(const std::string& fullPath)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::shared()->readFile(fullPath, bytes)) {
        clear();
        pf::log("Image: cannot read %s", fullPath.c_str());
        return false;
    }
    // An empty file arrives here with length 0, is reported as an unknown format and fails.
    return initWithImageData(bytes.data(), bytes.size());
}

bool Image::decodePng(const unsigned char* data, std::size_t length)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        pf::log("Image: bad PNG header: %s", image.message);
        return false;
    }
    // Must be read before the format is replaced, because RGBA output has the alpha flag whatever
    // the source had.
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // The size follows from the format set just above: a 3x2 picture needs 3 * 2 * 4 = 24 bytes.
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        pf::log("Image: bad PNG body: %s", image.message);
        png_image_free(&image);
        return false;
    }
    m_width = static_cast<int>(image.width);
    m_height = static_cast<int>(image.height);
    m_hasAlpha = alpha;
    m_format = Format::Png;
    m_pixels.swap(pixels);
    return true;
}

bool Image::decodeJpeg(const unsigned char* data, std::size_t length)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegErrorExit;
    error.mgr.emit_message = jpegSilence;
    // Declared before setjmp so a jump back never skips their construction.
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> row;
    // Returns 0 on the direct call and 1 when jpegErrorExit jumps back, so this block is the exit
    // for fatal errors in the calls below.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        pf::log("Image: bad JPEG data");
        return false;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from data without copying it, so the buffer must last until decoding
    // ends.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    // Belongs between these two calls: reading the header chooses a default, and starting
    // decompression fixes the choice.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const unsigned width = info.output_width;
    const unsigned height = info.output_height;
    pixels.resize(std::size_t(width) * height * 4);
    row.resize(std::size_t(width) * 3);
    while (info.output_scanline < height) {
        // Taken before the read, which advances output_scanline; afterwards it would point one row
        // too far.
        unsigned y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        unsigned char* out = pixels.data() + std::size_t(y) * width * 4;
        for (unsigned x = 0; x < width; ++x) {
            out[x * 4 + 0] = row[x * 3 + 0];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    bool damaged = error.mgr.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    if (damaged) {
        // A cut-off download decodes to grey rows; treat it as no picture.
        pf::log("Image: damaged JPEG data");
        return false;
    }
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_hasAlpha = false;
    m_format = Format::Jpeg;
    m_pixels.swap(pixels);
    return true;
}

// withoutAlpha matters only for PNG, as the JPEG path drops alpha in any case.
bool Image::saveToFile(const std::string& path, bool withoutAlpha) const
{
    if (!hasData()) {
        pf::log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    std::string ext = lowerExtension(path);
    if (ext == ".png") return savePng(path, withoutAlpha);
    if (ext == ".jpg" || ext == ".jpeg") return saveJpeg(path);
    pf::log("Image: unsupported extension for %s", path.c_str());
    return false;
}

bool Image::savePng(const std::string& path, bool withoutAlpha) const
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_width);
    image.height = static_cast<png_uint_32>(m_height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgb;
    const void* source = m_pixels.data();
    if (withoutAlpha) {
        image.format = PNG_FORMAT_RGB;
        rgb.reserve(std::size_t(m_width) * m_height * 3);
        // Copies three bytes out of each four, leaving the colour values as they are and not
        // blending them with the alpha.
        for (std::size_t i = 0; i < m_pixels.size(); i += 4)
            rgb.insert(rgb.end(), &m_pixels[i], &m_pixels[i] + 3);
        source = rgb.data();
    }
    if (!png_image_write_to_file(&image, path.c_str(), 0, source, 0, nullptr)) {
        pf::log("Image: cannot write %s: %s", path.c_str(), image.message);
        return false;
    }
    return true;
}

bool Image::saveJpeg(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        pf::log("Image: cannot open %s for writing", path.c_str());
        return false;
    }
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegErrorExit;
    error.mgr.emit_message = jpegSilence;
    // Built before setjmp, so a jump back does not cross its construction and it is still released
    // on return.
    std::vector<unsigned char> row(std::size_t(m_width) * 3);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        pf::log("Image: JPEG encoding of %s failed", path.c_str());
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(m_width);
    info.image_height = static_cast<JDIMENSION>(m_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, or the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const unsigned char* in = m_pixels.data() + std::size_t(info.next_scanline) * m_width * 4;
        for (int x = 0; x < m_width; ++x)
            std::memcpy(&row[std::size_t(x) * 3], in + std::size_t(x) * 4, 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only now, so a failed close means a failed save.
    bool ok = std::fclose(file) == 0;
    if (!ok) pf::log("Image: cannot finish %s", path.c_str());
    return ok;
}

} // namespace pf
