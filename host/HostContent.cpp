/*
 * Checks that the app tree, the data container and the artwork are there and can be read, and
 * stops at the first failure with a message naming the path and the reason. The order of the
 * stages matters: checkContainer() registers the container's bytes with FileDecrypt, and both the
 * load-unit count and the list of artwork names are read back through that instance. The artwork
 * is then opened file by file, each sheet leading on to its image, and the images are decoded, not
 * just looked up.
 */
#include "HostContent.h"

#include "HostOptions.h"

#include "FileDecrypt.h"
#include "objects/ObjectTypesManager.h"

#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/platform/Image.h"
#include "pf/platform/Plist.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/stat.h>

namespace {

// False for a missing path as well as for a plain file; pathError() tells the two apart.
bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty result means only that stat() succeeded. The path may still be of the wrong kind or
// unreadable, so callers supply their own reason then.
std::string pathError(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "not found" : std::strerror(errno);
    return "";
}

bool parseJson(const std::string& text, Json::Value& root)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    try {
        // A bare value such as 42 is valid JSON for the reader but is turned down here: the root
        // has to be an object or an array.
        return reader.parse(text, root) && (root.isObject() || root.isArray());
    } catch (const std::exception&) {
        // Nesting past jsoncpp's limit throws; to us it is a damaged file.
        return false;
    }
#pragma GCC diagnostic pop
}

bool parsesAsJson(const std::string& text)
{
    Json::Value root;
    return parseJson(text, root);
}

// Files without which the runner has no track at all.
struct RequiredFile {
    const char* name;
    // Picks the parse check in checkContainer(): true for JSON, false for the object-types parser.
    // Another file that is neither would need a branch of its own.
    bool json;
};
constexpr RequiredFile kRequiredFiles[] = {
    {"objecttypes.xml", false},
    {"environments.json", true},
    {"distribution.json", true},
};

// Sheets the run draws from by name: the run-start truck and sign, the
// object sprites (every skin's frames), the truck's arrival and departure.
constexpr const char* kRunSheets[] = {"truck_start.plist", "start.plist", "tiles_objects.plist", "truck_in.plist",
                                      "truck_out.plist"};

constexpr const char* kEnvironmentGroups[] = {"standard", "transitional", "special"};

// The whole file, or a reason why not.
bool readWhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& why)
{
    // On Linux a folder can be opened for reading and fail only at the read, so it is told apart
    // first to get a clear message.
    if (isDirectory(path)) {
        why = "is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = pathError(path);
        if (why.empty()) why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    if (bytes.empty()) {
        why = "empty";
        return false;
    }
    return true;
}

// Finds the container by name, so it works only once checkContainer() has registered it. A file
// that is absent and one that doesn't parse both give false.
bool containerJson(const char* name, Json::Value& root)
{
    std::string text;
    return vantelo_mzk::FileDecrypt::decryptFile(HostContent::kContainerName, name, text) && parseJson(text, root);
}

} // namespace

HostContent::HostContent(const HostOptions& options)
    : m_contentDir(options.contentDir.empty() ? HostOptions::appTreeDir() : options.contentDir),
      m_dataFile(options.dataFile.empty() ? HostOptions::appTreeDir() + "/" + kContainerName : options.dataFile)
{
    // Trailing slashes go so that joined paths have just one: "/app//" becomes "/app", while "/"
    // alone is kept.
    while (m_contentDir.size() > 1 && m_contentDir.back() == '/')
        m_contentDir.pop_back();
    // The app tree holds the sheets at its root, as the search paths find them.
    m_assetsDir = m_contentDir;
}

bool HostContent::check(std::string& error)
{
    return checkContentDir(error) && checkContainer(error) && checkArtwork(error);
}

bool HostContent::checkContentDir(std::string& error) const
{
    if (!isDirectory(m_contentDir)) {
        const std::string why = pathError(m_contentDir);
        error = m_contentDir + ": app tree " + (why.empty() ? "is not a folder" : why);
        return false;
    }
    if (!isDirectory(m_contentDir + "/data")) {
        error = m_contentDir + "/data: the app tree has no data/ folder (the search paths' root)";
        return false;
    }
    return true;
}

bool HostContent::checkContainer(std::string& error)
{
    if (isDirectory(m_dataFile)) {
        error = m_dataFile + ": is a folder, not a data container";
        return false;
    }
    std::ifstream in(m_dataFile, std::ios::binary);
    if (!in) {
        const std::string why = pathError(m_dataFile);
        error = m_dataFile + ": " + (why.empty() ? std::string("cannot be read: ") + std::strerror(errno) : why);
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = m_dataFile + ": cannot be read";
        return false;
    }
    if (bytes.size() < 4) {
        error = m_dataFile + ": damaged: " + std::to_string(bytes.size()) + " bytes, too short for a container";
        return false;
    }
    // Taken before the bytes are moved into the reader, because the message below still reports
    // the size.
    const std::size_t size = bytes.size();
    vantelo_mzk::FileDecrypt* reader = vantelo_mzk::FileDecrypt::setInstanceData(kContainerName, std::move(bytes));
    if (!reader || !reader->isValid()) {
        error = m_dataFile + ": damaged: its file index is unreadable (" + std::to_string(size) + " bytes)";
        return false;
    }
    const std::vector<std::string> names = reader->fileNames();
    // Each file must be listed in the index, decrypt to something non-empty and parse. The
    // separate tests let the message say which of the three went wrong.
    for (const RequiredFile& required : kRequiredFiles) {
        if (std::find(names.begin(), names.end(), required.name) == names.end()) {
            error = m_dataFile + ": damaged: it holds no " + required.name;
            return false;
        }
        std::string text;
        if (!reader->_decryptFile(required.name, text) || text.empty()) {
            error = m_dataFile + ": damaged: " + required.name + " cannot be read from it";
            return false;
        }
        bool ok = true;
        if (required.json) {
            ok = parsesAsJson(text);
        } else {
            pf::Dictionary* types = vantelo_mzk::ObjectTypesManager::parseObjectTypes(text);
            ok = types != nullptr;
            // Only whether it parsed matters here; the dictionary comes with a reference that has
            // to be released.
            if (types) types->release();
        }
        if (!ok) {
            error = m_dataFile + ": damaged: " + required.name + " does not parse";
            return false;
        }
    }
    countLoadUnits();
    return true;
}

int HostContent::expectedLoadUnits() const
{
    return m_expectedUnits;
}

// Starts over at 8 units and adds 3 for each environment and 2 for each of its bricks: two
// environments with 10 and 5 bricks give 8 + 6 + 30 = 44. An environment without a readable brick
// list still counts its 3, and without a readable environments.json the total stays at 8.
void HostContent::countLoadUnits()
{
    m_environmentCount = 0;
    m_expectedUnits = 8;
    std::string text;
    Json::Value environments;
    if (!vantelo_mzk::FileDecrypt::decryptFile(kContainerName, "environments.json", text) ||
        !parseJson(text, environments))
        return;
    for (const char* group : {"standard", "transitional", "special"}) {
        const Json::Value& members = environments[group];
        if (!members.isObject()) continue;
        for (const std::string& name : members.getMemberNames()) {
            ++m_environmentCount;
            m_expectedUnits += 3;
            std::string bricksText;
            Json::Value bricks;
            const std::string file = "environments/" + name + "/bricks.json";
            if (vantelo_mzk::FileDecrypt::decryptFile(kContainerName, file.c_str(), bricksText) &&
                parseJson(bricksText, bricks) && bricks["bricks"].isArray())
                m_expectedUnits += 2 * static_cast<int>(bricks["bricks"].size());
        }
    }
}

// Collects names relative to the assets folder. The set drops repeats, so a sheet shared by
// several environments is checked once. Entries of an unexpected shape are passed over here and
// don't fail the check.
std::set<std::string> HostContent::artworkNames() const
{
    std::set<std::string> names(std::begin(kRunSheets), std::end(kRunSheets));
    Json::Value environments;
    if (containerJson("environments.json", environments)) {
        for (const char* group : kEnvironmentGroups) {
            const Json::Value& members = environments[group];
            if (!members.isObject()) continue;
            for (const std::string& name : members.getMemberNames()) {
                // The brick models read their tiles from the environment's own sheet.
                names.insert("tiles_" + name + ".plist");
                const Json::Value& textures = members[name]["textures"];
                if (textures.isArray()) {
                    for (const Json::Value& stem : textures)
                        if (stem.isString() && !stem.asString().empty()) names.insert(stem.asString() + ".plist");
                }
                Json::Value layers;
                const std::string file = "environments/" + name + "/background.json";
                if (!containerJson(file.c_str(), layers) || !layers.isArray()) continue;
                for (const Json::Value& layer : layers) {
                    // A layer that is not an object can't be indexed by key, so a null value
                    // stands in and fails the isString() test. The particle loops below do the
                    // same.
                    const Json::Value& texture = layer.isObject() ? layer["texture"] : Json::Value::nullSingleton();
                    // Taken as written, unlike the texture stems above, which get ".plist" added.
                    // The extension in the data thus decides whether it is checked as a sheet or
                    // as an image.
                    if (texture.isString() && !texture.asString().empty()) names.insert(texture.asString());
                }
            }
        }
    }
    Json::Value particles;
    if (containerJson("particles.json", particles) && particles["particles"].isArray()) {
        for (const Json::Value& effect : particles["particles"]) {
            const Json::Value& emitters = effect.isObject() ? effect["elements"] : Json::Value::nullSingleton();
            if (!emitters.isArray()) continue;
            for (const Json::Value& emitter : emitters) {
                const Json::Value& file = emitter.isObject() ? emitter["file"] : Json::Value::nullSingleton();
                if (file.isString() && !file.asString().empty()) names.insert("particles/" + file.asString() + ".png");
            }
        }
    }
    return names;
}

bool HostContent::checkArtwork(std::string& error) const
{
    for (const std::string& name : artworkNames()) {
        // A name counts as a sheet only with something before the extension: "a.plist" does,
        // ".plist" alone doesn't. Whatever is not a sheet has to decode as an image.
        const bool sheet = name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0;
        if (!(sheet ? checkSheet(name, error) : checkImage(m_assetsDir + "/" + name, error))) return false;
    }
    return true;
}

// A sheet passes when it parses, has at least one frame and its image decodes. The sheet
// dictionary is owned here and is released on both the failing and the passing path.
bool HostContent::checkSheet(const std::string& name, std::string& error) const
{
    const std::string path = m_assetsDir + "/" + name;
    std::vector<unsigned char> bytes;
    std::string why;
    if (!readWhole(path, bytes, why)) {
        error = path + ": " + why;
        return false;
    }
    pf::Dictionary* sheet = pf::Plist::dictionaryWithData(bytes.data(), bytes.size(), path);
    // A "frames" entry of another type casts to null and is refused just like an empty one.
    auto* frames = sheet ? dynamic_cast<pf::Dictionary*>(sheet->objectForKey("frames")) : nullptr;
    if (!frames || frames->count() == 0) {
        error = path + ": damaged: " + (sheet ? "a sprite sheet without frames" : "does not parse as a sprite sheet");
        if (sheet) sheet->release();
        return false;
    }
    // The image as the sprite cache finds it: the sheet's own name for it, else the sheet's stem.
    std::string image;
    if (auto* metadata = dynamic_cast<pf::Dictionary*>(sheet->objectForKey("metadata"))) {
        if (auto* named = dynamic_cast<pf::String*>(metadata->objectForKey("textureFileName")))
            image = named->getString();
    }
    // The name has been copied into a std::string, so the sheet can go before the image is
    // checked.
    sheet->release();
    // For "/app/a.plist", no name gives "/app/a.png" and the name "b.png" gives "/app/b.png". A
    // name that starts with a slash is used as it stands.
    if (image.empty())
        image = path.substr(0, path.size() - 6) + ".png";
    else if (image.front() != '/')
        image = path.substr(0, path.rfind('/') + 1) + image;
    return checkImage(image, error);
}

bool HostContent::checkImage(const std::string& path, std::string& error) const
{
    std::vector<unsigned char> bytes;
    std::string why;
    if (!readWhole(path, bytes, why)) {
        error = path + ": " + why;
        return false;
    }
    auto* image = new pf::Image();
    const bool decoded = image->initWithImageData(bytes.data(), bytes.size()) && image->hasData();
    // The verdict is already in `decoded`, so this one release serves both outcomes.
    image->release();
    if (!decoded) {
        error = path + ": damaged: not a readable PNG or JPEG image (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    return true;
}
