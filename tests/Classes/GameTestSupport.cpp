/*
 * Builds the surroundings the game's tests run in and gives them ways to plant and read back data.
 * Constructing a GameEnvironment points file writing at a fresh folder, starts the framework on
 * scripted answers, makes a cloud connector active and puts a default data container in memory, in
 * that order. Translations and save files are added afterwards through the free functions. Most of
 * this state sits in process-wide singletons, so a later set-up replaces what an earlier one left
 * there.
 */
#include "Classes/GameTestSupport.h"

#include "App/BGameSaveDocument.h"
#include "ContainerPacker.h"
#include "FileDecrypt.h"
#include "KZSecureJSONDocument.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "TivGettext.h"
#include "cloud/KZCloudConnector.h"
#include "networkstatus/KZNetworkManager.h"
#include "network/KZHTTPClient.h"
#include "support/server/CloudService.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace gametest {

void startFramework()
{
    kz::KZInitializer::initialize();
    // Both answers are registered before any frame is stepped, because initialisation completes
    // only while the loop below runs. The network answer reports no connection, so the framework
    // starts offline.
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"device-1","isJailbroken":false})");
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
    ASSERT_TRUE(pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, kFrame));
}

void installSampleContainer()
{
    const std::string path = bimtest::binaryDir() + "/content/data_01";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << path << " is built by the content_data target";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vantelo_mzk::FileDecrypt::setInstanceData(BGameSaveDocument::kDefaultDataContainer, std::move(bytes));
}

void installContainer(const std::map<std::string, std::string>& files)
{
    // The map hands its files over sorted by name, so equal maps give the packer the same entries
    // in the same order.
    std::vector<vantelo_mzk::ContainerPacker::Entry> entries;
    for (const auto& file : files)
        entries.push_back({file.first, file.second});
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(vantelo_mzk::ContainerPacker::pack(entries, bytes, error)) << error;
    vantelo_mzk::FileDecrypt::setInstanceData(BGameSaveDocument::kDefaultDataContainer, std::move(bytes));
}

namespace {

// The cloud connector as the boot step makes it: active, with the game's
// save document as its user document, so the game rules' save reaches it.
class ActiveConnector : public kz::KZCloudConnector {
public:
    ActiveConnector()
        : kz::KZCloudConnector("bimhophop", "test-key", "1", kArchDevelopment, kDefaultAppPath, kDefaultQueueFileName,
                               kDefaultQueueFileKey, false)
    {
        setActiveConnector(this);
        setUserDataDocument(BGameSaveDocument::sharedDocument());
    }
};

} // namespace

GameEnvironment::GameEnvironment(const std::map<std::string, std::string>* files)
{
    // The path is set before the framework starts, so that files written from start-up onwards go
    // to the test's folder.
    pf::FileUtils::shared()->setWritablePath(m_folder.slashPath());
    startFramework();
    // No pointer is kept here: the constructor registers the object as the active connector, and
    // it is reached that way.
    new ActiveConnector();
    // A null pointer selects the sample container, whereas a pointer to an empty map still
    // installs a container, one without entries.
    if (files) {
        installContainer(*files);
    } else {
        installSampleContainer();
    }
}

std::string GameEnvironment::savePath() const
{
    return m_folder.file(BGameSaveDocument::kDataDocumentFilename);
}

void installTranslations(const bimtest::TempDir& folder, const std::map<std::string, std::string>& texts)
{
    // A GNU .mo file: header, the two tables of (length, offset), the texts.
    const std::uint32_t count = static_cast<std::uint32_t>(texts.size());
    // The header is seven words of four bytes, and each table entry takes eight bytes. With two
    // texts the key table starts at 28, the value table at 44 and the strings at 60.
    const std::uint32_t keysAt = 28;
    const std::uint32_t valuesAt = keysAt + 8 * count;
    std::uint32_t stringsAt = valuesAt + 8 * count;
    // The hash table size is zero, so lookups depend on the keys being sorted, which iterating the
    // map provides.
    std::vector<std::uint32_t> words = {0x950412de, 0, count, keysAt, valuesAt, 0, stringsAt};
    std::vector<std::uint32_t> keyTable;
    std::vector<std::uint32_t> valueTable;
    std::string strings;
    for (const auto& text : texts) {
        // The length leaves out the closing zero byte but the next offset counts it. With the
        // strings starting at 60, the keys "a" and "bc" are entered as (1, 60) and (2, 62).
        keyTable.push_back(static_cast<std::uint32_t>(text.first.size()));
        keyTable.push_back(stringsAt + static_cast<std::uint32_t>(strings.size()));
        strings += text.first + '\0';
    }
    // The values go into the same buffer behind the keys, so their offsets carry on from where the
    // keys ended.
    for (const auto& text : texts) {
        valueTable.push_back(static_cast<std::uint32_t>(text.second.size()));
        valueTable.push_back(stringsAt + static_cast<std::uint32_t>(strings.size()));
        strings += text.second + '\0';
    }
    words.insert(words.end(), keyTable.begin(), keyTable.end());
    words.insert(words.end(), valueTable.begin(), valueTable.end());
    std::filesystem::create_directories(folder.path() / "trads" / "en_US");
    std::ofstream out(folder.file("trads/en_US/locale.mo"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
    out.write(strings.data(), static_cast<std::streamsize>(strings.size()));
    // Closing flushes the catalogue to disk before the lookups set up below can read it.
    out.close();
    pf::FileUtils::shared()->addSearchPath(folder.slashPath());
    TivGettext::instance()->setCatalogueLocation("trads");
    TivGettext::instance()->setLocale("en_US");
}

namespace {

// A plain signed document at an exact path, with the game's key.
class SaveFile : public kz::KZSecureJSONDocument {
public:
    explicit SaveFile(const std::string& path)
        : kz::KZSecureJSONDocument(path, std::string(), BGameSaveDocument::kDataDocumentHashkey)
    {
    }
};

} // namespace

void writeSave(const std::string& path, const std::string& jsonText, bool binary)
{
    SaveFile file(path);
    Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    // The last argument tells the reader not to collect comments from the text.
    ASSERT_TRUE(reader.parse(jsonText, root, false)) << jsonText;
#pragma GCC diagnostic pop
    file.setDocument(root);
    file.setIsDataSavedAsBinary(binary);
    ASSERT_TRUE(file.save());
}

bool readSave(const std::string& path, std::string& jsonText, bool& suspect)
{
    SaveFile file(path);
    // When loading fails, both output arguments keep the values the caller gave them. A document
    // that loads but is marked suspect still returns true.
    if (!file.load()) return false;
    kz::KZSecureJSONDocument::getValueAsString(file.getDocument(), jsonText, false);
    suspect = file.getIsSuspect();
    return true;
}

Json::Value parse(const std::string& text)
{
    Json::Value value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    // A fatal assertion cannot be used in a function that returns a value, so a text that does not
    // parse is reported and the test goes on.
    EXPECT_TRUE(reader.parse(text, value, false)) << text;
#pragma GCC diagnostic pop
    return value;
}

bool serviceGot(const bimtest::CloudService& cloud, const std::string& method)
{
    // The list is fetched anew on each call, since requests arrive while the loop runs.
    auto got = [&] {
        const auto methods = cloud.methods();
        return std::find(methods.begin(), methods.end(), method) != methods.end();
    };
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    for (int frame = 0; frame < 600 && !got(); ++frame) {
        // Stepped frames pass faster than real transfers, so the loop waits for the network before
        // each step. A transfer still in flight when the wait ends gives up at once.
        if (!client.waitUntilNoTransferInFlight(5.0)) return false;
        pf::test::step(kFrame);
    }
    // Asking once more catches a request that arrived during the last step.
    return got();
}

} // namespace gametest
