#pragma once
// Picture hosts of the scripted server: real PNG and JPEG bytes encoded at
// test time with the project's libpng and libjpeg, plus bodies that are not
// pictures, served under "/images/<name>".
//
//   bimtest::ImageRoutes images(server);
//   images.add("friend.jpg", bimtest::ImageRoutes::jpeg(50, 50));
//   url = images.url("friend.jpg");

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bimtest {

class ScriptedServer;

struct Rgba {
    unsigned char r, g, b, a;
};

class ImageRoutes {
public:
    static constexpr const char* kPrefix = "/images/";

    // Registers "GET /images/*"; an unknown name answers 404.
    explicit ImageRoutes(ScriptedServer& server);

    // Serves `bytes` under the name with the content type its extension says.
    void add(const std::string& name, const std::string& bytes, int status = 200);
    std::string url(const std::string& name) const;
    std::string path(const std::string& name) const { return std::string(kPrefix) + name; }

    // A solid picture, or a two-colour one split down the middle so decoding
    // can be checked by pixel.
    static std::string png(int width, int height, Rgba colour = {255, 0, 0, 255});
    static std::string png(int width, int height, Rgba left, Rgba right);
    static std::string jpeg(int width, int height, Rgba colour = {0, 0, 255, 255});
    // Text that starts like no picture format.
    static std::string garbage();
    // A PNG cut after its header: the size reads, the pixels do not.
    static std::string truncatedPng(int width, int height);

private:
    struct Entry {
        std::string bytes;
        int status;
    };
    struct State {
        std::mutex mutex;
        std::map<std::string, Entry> entries;
    };

    ScriptedServer& m_server;
    std::shared_ptr<State> m_state;
};

} // namespace bimtest
