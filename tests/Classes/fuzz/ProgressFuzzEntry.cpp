/*
 * Feeds one byte string to the mission table reader and, when the bytes are also JSON, to the
 * milestone table and to the saved mission, daily challenge and reminder sections.
 * readProgressData first starts the game on a scratch folder. It then plants the parsed JSON in
 * the shared save document before it asks for each manager that works on it, and looks at the
 * three sections once they have all run. The libFuzzer entry aborts when input that parsed leaves
 * one of those sections as something other than an object.
 */
#include "Classes/fuzz/ProgressFuzzEntry.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMissionData.h"
#include "Progression/BimMissionManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Progression/MilestonesManager.h"
#include "Progression/NotificationManager.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <json/reader.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace progressfuzz {

namespace {

struct ScratchFolder {
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "progressfuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer;
        // afterwards pattern holds the real folder name.
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing, and an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& scratchFolder()
{
    // Built on the first call and kept until the process exits, so all inputs share one folder.
    static const ScratchFolder folder;
    return folder.path;
}

void startGame()
{
    pf::test::resetAll();
    pf::FileUtils::shared()->setWritablePath(scratchFolder());
    kz::KZInitializer::initialize();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"fuzz","isJailbroken":false})");
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
    // Both replies are given before this wait, which ends early once the framework reports itself
    // initialized.
    pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, 1.0f / 60.0f);
}

bool parse(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    // Deeply nested input, such as a long run of opening brackets, makes the reader throw near
    // this depth instead of recursing further down the call stack.
    builder["stackLimit"] = 200;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The reader throws past its nesting limit; that is unreadable input.
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

ProgressRead readProgressData(const std::uint8_t* data, std::size_t size)
{
    ProgressRead read;
    startGame();
    const std::string text(reinterpret_cast<const char*>(data), size);
    BimMissionData table(text);
    read.missions = table.getMissions().size();

    Json::Value root;
    read.json = parse(text, root);
    if (read.json) {
        MilestonesManager* milestones = MilestonesManager::sharedManager();
        milestones->load(root);
        milestones->update(1.0f / 60.0f);

        BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
        Json::Value& userData = document->getDocument()[kz::KZCloudUserDataDocument::kUserDataKey];
        // Starting from an empty object leaves only the two keys planted next, each holding a copy
        // of the whole input.
        userData = Json::Value(Json::objectValue);
        userData[BimMissionManager::kMissionsSaveKey] = root;
        userData[DailyChallengeManager::kDailyChallengeDataKey] = root;
        BGameManager::sharedBManager()->setLevel(2);
        BimMissionManager* missions = BimMissionManager::getInstance();
        // getMemberNames does not accept arrays or scalars, so those shapes skip the loop.
        if (root.isObject())
            for (const std::string& key : root.getMemberNames()) {
                // The names are a separate list taken from root, so removing a value from the
                // manager cannot upset the iteration.
                missions->getIntValue(key);
                missions->removeValue(key);
            }
        missions->save();
        // An empty catalogue: a section that held no challenge is rewritten.
        document->setDailyChallenges(Json::Value(Json::arrayValue));
        DailyChallengeManager* challenge = DailyChallengeManager::sharedDailyChallengeManager();
        challenge->updateData();
        for (int kind = 0; kind < 4; ++kind)
            pf::NotificationCenter::shared()->postNotification(
                DailyChallengeManager::kDailyChallengeIncrementNotification, pf::Integer::create(kind));
        challenge->rewardPlayer();
        document->getDocument()[NotificationManager::kSaveKey] = root;
        NotificationManager::getInstance()->shouldScheduleNotification();
        const Json::Value& saved = document->getDocument()[kz::KZCloudUserDataDocument::kUserDataKey];
        // Through the const reference a missing key reads as null instead of being inserted, and
        // null is not an object, so a lost section gives false.
        read.sectionsWritten = saved[BimMissionManager::kMissionsSaveKey].isObject() &&
                               saved[DailyChallengeManager::kDailyChallengeDataKey].isObject() &&
                               document->getDocument()[NotificationManager::kSaveKey].isObject();
    }
    pf::test::resetAll();
    pf::LogCapture::clear();
    return read;
}

} // namespace progressfuzz

#ifdef BIM_PROGRESS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // sectionsWritten keeps its default of false for bytes that are not JSON, so the check below
    // has to look at json first.
    const progressfuzz::ProgressRead read = progressfuzz::readProgressData(data, size);
    // JSON of any shape leaves both saved sections as objects.
    if (read.json && !read.sectionsWritten) std::abort();
    return 0;
}
#endif
