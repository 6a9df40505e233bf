/*
 * Puts the input bytes on disk as the save file, loads and saves them through the game's save
 * document, then starts again and loads what was written. Both starts of one loadSaveFile call use
 * the same scratch folder, which is how the second load finds the first one's file. The two roots
 * are compared as parsed trees, and the file is deleted at the end so that one input does not leak
 * into the next. The libFuzzer entry aborts when the save failed or the roots differ.
 */
#include "Classes/fuzz/SaveLoadFuzzEntry.h"

#include "App/BGameSaveDocument.h"
#include "ContainerPacker.h"
#include "FileDecrypt.h"
#include "KZSecureJSONDocument.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace savefuzz {

namespace {

// mkdtemp gives each process a folder of its own, so fuzzers running side by side do not overwrite
// each other's save file.
struct ScratchFolder {
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "savefuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& scratchFolder()
{
    // The path must stay the same across both starts of a call; a new folder for the second start
    // would hide the saved file.
    static const ScratchFolder folder;
    return folder.path;
}

// A start like the boot's: the framework up, then the default data.
void startGame()
{
    pf::test::resetAll();
    pf::FileUtils::shared()->setWritablePath(scratchFolder());
    kz::KZInitializer::initialize();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"fuzz","isJailbroken":false})");
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
    pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, 1.0f / 60.0f);

    std::vector<vantelo_mzk::ContainerPacker::Entry> files = {
        {"init/items.csv", "h\n1;3;magnet;1;0;0;400;0;1200;0;3500;0;8000;0;0;0;0;0;1;2;3;5;0;0;item;1;0;0;0"},
        {"init/packs.csv", "h\nx;1;com.vantelo.pack.coindoubler;0;0;0;2.99;1;0;1;d.png;0"},
        {"init/dailyChallenges.csv", "id;active;type\n0;1;standard"},
        {"init/milestones.json", R"([{"id":1,"distance":500,"reward":[]}])"},
        {"init/achievement.json", R"({"tundrabolt_hit_01":{"active":true,"counterName":"hit"}})"},
    };
    std::vector<unsigned char> bytes;
    std::string error;
    // A failed pack says nothing about the input, so it stops the process instead of showing up in
    // SaveRead.
    if (!vantelo_mzk::ContainerPacker::pack(files, bytes, error)) std::abort();
    vantelo_mzk::FileDecrypt::setInstanceData(BGameSaveDocument::kDefaultDataContainer, std::move(bytes));
}

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // Empty input skips fwrite and still gives an empty file, because opening with "wb" has
    // already created or truncated it.
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail only when they are flushed.
    return std::fclose(file) == 0 && ok;
}

Json::Value treeOf(const std::string& text)
{
    Json::Value tree;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string errors;
    // Unreadable text becomes a string value, which never equals an object or array, so a root
    // that is readable on one side only compares as different.
    if (!reader->parse(text.data(), text.data() + text.size(), &tree, &errors)) return Json::Value("unreadable");
    return tree;
}

std::string rootText()
{
    std::string text;
    kz::KZSecureJSONDocument::getValueAsString(BGameSaveDocument::sharedDocument()->getDocument(), text, false);
    return text;
}

} // namespace

SaveRead loadSaveFile(const std::uint8_t* data, std::size_t size)
{
    SaveRead read;
    startGame();
    const std::string path = scratchFolder() + BGameSaveDocument::kDataDocumentFilename;
    if (!writeFile(path, data, size)) std::abort();
    // Reported but not required: the fuzz entry leaves this flag out of its check, so input the
    // document refuses is no failure by itself.
    read.fileLoaded = BGameSaveDocument::sharedDocument()->load();
    // The rating counters read whatever the save holds and write themselves back.
    BimRate::getInstance()->load();
    BimRate::getInstance()->save();
    // Comes after the rating counters' own save, so what they put into the document is part of the
    // file and of the comparison.
    read.saved = BGameSaveDocument::sharedDocument()->save();
    // The root as the file holds it, compared as a tree: the writer puts a
    // key that is not UTF-8 down with replacement characters, which can sort
    // it elsewhere among its neighbours when it is read again.
    const Json::Value written = treeOf(rootText());

    // Without a second start the comparison could be met by the document still in memory instead
    // of by the file.
    startGame();
    BGameSaveDocument::sharedDocument()->load();
    read.roundTrips = treeOf(rootText()) == written;

    std::remove(path.c_str());
    pf::test::resetAll();
    pf::LogCapture::clear();
    return read;
}

} // namespace savefuzz

#ifdef BIM_SAVE_LOAD_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const savefuzz::SaveRead read = savefuzz::loadSaveFile(data, size);
    // Whatever the bytes, the document writes itself back whole.
    if (!read.saved || !read.roundTrips) std::abort();
    return 0;
}
#endif
