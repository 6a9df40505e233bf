/*
 * Serves pictures by name from memory and makes the bytes to serve: plain or two-coloured PNGs,
 * JPEGs, and broken data for failure tests. The makers only return bytes; add stores them under a
 * name, and the route handler looks that name up for each request. The entries sit in a shared
 * state whose mutex guards both sides.
 */
#include "support/server/ImageRoutes.h"

#include "support/server/ScriptedServer.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace bimtest {

namespace {

// Judges by the text from the last dot, case-sensitively, so "a.PNG" is served as plain bytes.
std::string contentTypeFor(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

std::string encodePng(int width, int height, const std::vector<unsigned char>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, the call only reports the size needed; the second call writes, and sets the
    // size to what was actually used. The row stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png encode");
    out.resize(size);
    return out;
}

std::vector<unsigned char> fill(int width, int height, Rgba left, Rgba right)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division gives the odd column to the right: at width 5, columns 0 and 1 are
            // left and 2 to 4 right.
            const Rgba& c = x < width / 2 ? left : right;
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return pixels;
}

} // namespace

ImageRoutes::ImageRoutes(ScriptedServer& server) : m_server(server), m_state(std::make_shared<State>())
{
    // The handler owns a share of the state, so it does not depend on this object's lifetime.
    std::shared_ptr<State> state = m_state;
    server.route("GET", std::string(kPrefix) + "*", [state](const ServerRequest& request) {
        const std::string name = request.path.substr(std::string(kPrefix).size());
        std::lock_guard<std::mutex> lock(state->mutex);
        auto found = state->entries.find(name);
        if (found == state->entries.end()) return ServerReply::text("no such picture", 404);
        // The type comes from the name and not the bytes, so garbage stored as "a.png" still goes
        // out as image/png.
        return ServerReply::bytes(found->second.bytes, contentTypeFor(name), found->second.status);
    });
}

void ImageRoutes::add(const std::string& name, const std::string& bytes, int status)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Adding a name again replaces its bytes and status.
    m_state->entries[name] = Entry{bytes, status};
}

std::string ImageRoutes::url(const std::string& name) const
{
    return m_server.url(path(name));
}

std::string ImageRoutes::png(int width, int height, Rgba colour)
{
    return encodePng(width, height, fill(width, height, colour, colour));
}

std::string ImageRoutes::png(int width, int height, Rgba left, Rgba right)
{
    return encodePng(width, height, fill(width, height, left, right));
}

std::string ImageRoutes::jpeg(int width, int height, Rgba colour)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // The defaults depend on the input colour space, so it is set before them.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // JPEG has no alpha, so colour.a is dropped. One row serves for the whole picture, as every
    // line is the same.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = colour.r;
        row[x * 3 + 1] = colour.g;
        row[x * 3 + 2] = colour.b;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The library allocates the buffer and may replace it as it grows; pointer and size are final
    // only after finishing. The caller must free it, hence the copy first.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string ImageRoutes::garbage()
{
    return "<html><body>not a picture</body></html>\n\x01\x02\x03";
}

std::string ImageRoutes::truncatedPng(int width, int height)
{
    const std::string whole = png(width, height);
    // Signature, IHDR and a few bytes of the data chunk.
    return whole.substr(0, 8 + 25 + 12);
}

} // namespace bimtest
