#include "HostContent.h"

#include "HostOptions.h"

#include "FileDecrypt.h"
#include "objects/ObjectTypesManager.h"

#include "pf/base/Dictionary.h"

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

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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
    bool json;
};
constexpr RequiredFile kRequiredFiles[] = {
    {"objecttypes.xml", false},
    {"environments.json", true},
    {"distribution.json", true},
};

} // namespace

HostContent::HostContent(const HostOptions& options)
    : m_contentDir(options.contentDir.empty() ? std::string(BIM_SOURCE_DIR) + "/content" : options.contentDir),
      m_dataFile(options.dataFile.empty() ? std::string(BIM_BINARY_DIR) + "/content/" + kContainerName
                                          : options.dataFile)
{
    while (m_contentDir.size() > 1 && m_contentDir.back() == '/')
        m_contentDir.pop_back();
    m_assetsDir = m_contentDir + "/assets";
}

bool HostContent::check(std::string& error)
{
    return checkContentDir(error) && checkContainer(error);
}

bool HostContent::checkContentDir(std::string& error) const
{
    if (!isDirectory(m_contentDir)) {
        const std::string why = pathError(m_contentDir);
        error = m_contentDir + ": content folder " + (why.empty() ? "is not a folder" : why);
        return false;
    }
    if (!isDirectory(m_assetsDir)) {
        error = m_assetsDir + ": content folder has no assets/ folder (sprite sheets)";
        return false;
    }
    // The run-start script shows the truck from this sheet; without it the run never starts.
    const std::string sheet = m_assetsDir + "/truck_start.plist";
    if (!pathError(sheet).empty()) {
        error = sheet + ": " + pathError(sheet);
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
    const std::size_t size = bytes.size();
    vantelo_mzk::FileDecrypt* reader = vantelo_mzk::FileDecrypt::setInstanceData(kContainerName, std::move(bytes));
    if (!reader || !reader->isValid()) {
        error = m_dataFile + ": damaged: its file index is unreadable (" + std::to_string(size) + " bytes)";
        return false;
    }
    const std::vector<std::string> names = reader->fileNames();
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
