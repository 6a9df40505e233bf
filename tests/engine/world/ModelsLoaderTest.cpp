// The content loader: the sample container on a detached worker thread
// (progress reaches the total, completion seen with acquire), a second load
// while one runs, and damaged containers logged and skipped.

#include "engine/world/WorldFixture.h"

#include "BrickDistributionManager.h"
#include "FileDecrypt.h"
#include "objects/ObjectTypesManager.h"
#include "support/TempDir.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/ModelsLoader.h"
#include "world/ParticleManager.h"
#include "world/SkinManager.h"
#include "world/TileReferencesManager.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <set>
#include <thread>

using namespace vantelo_mzk;

namespace {

// Completion signal for a load that may run on another thread. The counter is raised before the
// release store, so a thread that sees done through an acquire load also sees that call counted.
class CompletionFlag : public ModelsLoader::Listener {
public:
    void ModelsLoader_loadCompleteCallback() override
    {
        calls.fetch_add(1, std::memory_order_relaxed);
        done.store(true, std::memory_order_release);
    }
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
};

class ModelsLoaderTest : public worldtest::WorldFixture {
protected:
    // The loader keeps listeners beyond one test, so flag must be unregistered before the fixture
    // goes. This covers tests that stop early, for example when loadOnWorker times out and returns
    // with flag still registered.
    void TearDown() override { ModelsLoader::removeListener(&flag); }

    void installSample()
    {
        const std::string path = bimtest::binaryDir() + "/content/data_01";
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is built by the content_data target";
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Registers the bytes under the name the loader opens, so the load and expectedSampleTotal
        // read the same container.
        FileDecrypt::setInstanceData(ModelsLoader::kContainerName, std::move(bytes));
    }

    // The total the sample should reach, counted from the files themselves.
    int expectedSampleTotal()
    {
        std::string text;
        FileDecrypt::decryptFile(ModelsLoader::kContainerName, "environments.json", text);
        const Json::Value root = parse(text);
        // The fixed share is 8. The damaged cases below confirm two parts of it: a parsed
        // environments.json is worth 4 and a parsed distribution.json 2.
        int total = 4 + 2 + 2;
        for (const char* type : {"standard", "transitional", "special"}) {
            for (const std::string& name : root[type].getMemberNames()) {
                std::string bricks;
                FileDecrypt::decryptFile(ModelsLoader::kContainerName,
                                         ("environments/" + name + "/bricks.json").c_str(), bricks);
                // A set, because a name listed twice counts once: a, b, a gives 2 names, not 3.
                std::set<std::string> names;
                const Json::Value list = parse(bricks);
                for (const Json::Value& entry : list["bricks"])
                    names.insert(entry["name"].asString());
                // An environment adds 3 and each distinct brick name 2, so one with 4 names brings
                // 3 + 8 = 11 and lifts the fixed 8 to 19.
                total += 3 + 2 * static_cast<int>(names.size());
            }
        }
        return total;
    }

    // Starts the load on a detached thread and waits (bounded) for the flag.
    bool loadOnWorker(std::vector<int>* progress = nullptr)
    {
        // Registered before the thread starts, or a quick load could finish before flag is
        // listening. A detached thread can't be joined, so the wait rests on flag; after 60
        // seconds it gives up with false.
        ModelsLoader::addListener(&flag);
        std::thread(ModelsLoader::loadAll).detach();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!flag.done.load(std::memory_order_acquire)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (progress) progress->push_back(ModelsLoader::getProgress());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Under the loader's lock: returns once its completion loop is over.
        ModelsLoader::removeListener(&flag);
        return true;
    }

    static Environment* environment(int type, const std::string& name)
    {
        const auto& all = EnvironmentManager::sharedManager()->getEnvironmentDistributions();
        auto byType = all.find(type);
        if (byType == all.end()) return nullptr;
        auto entry = byType->second.find(name);
        return entry == byType->second.end() ? nullptr : entry->second.environment;
    }

    CompletionFlag flag;
};

TEST_F(ModelsLoaderTest, SampleContainerLoadsOnAWorkerThread)
{
    installSample();
    const int total = expectedSampleTotal();
    // Tells the loader the true total; a different value would make it log the mismatch that is
    // ruled out below.
    ModelsLoader::nbFileToLoad = total;
    std::vector<int> seen;
    ASSERT_TRUE(loadOnWorker(&seen)) << "the load did not complete";
    EXPECT_EQ(flag.calls.load(), 1);
    EXPECT_EQ(ModelsLoader::getProgress(), total);
    EXPECT_FALSE(ModelsLoader::getIsRunning());
    EXPECT_FALSE(pf::LogCapture::engineContains("bad ModelsLoader::kNbFileToLoad"));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress only grows";

    const std::pair<int, const char*> expected[] = {
        {0, "beach"}, {0, "forest"}, {1, "bridge"}, {2, "clouds"}, {2, "plane"}};
    for (const auto& e : expected) {
        Environment* env = environment(e.first, e.second);
        ASSERT_NE(env, nullptr) << e.second;
        EXPECT_EQ(env->getType(), e.first);
        EXPECT_GT(env->getBrickModels()->count(), 3u) << e.second;
        EXPECT_GT(env->getMinBrickCount(), 0) << e.second;
        EXPECT_EQ(env->getSpriteFramesInfos()->count(), 1u) << e.second;
    }
    Environment* beach = environment(0, "beach");
    // dynamic_cast gives null for a null pointer and for an object of another class alike, so the
    // assert below catches both.
    auto* flat = dynamic_cast<BrickModel*>(beach->getBrickModels()->objectForKey("beach_flat"));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(flat->getForceBricks(), nullptr);
    EXPECT_EQ(flat->getForceBricks()->count(), 2u);
    EXPECT_GT(flat->getTileModels()->count(), 0u);
    EXPECT_GT(flat->getObjectModels()->count(), 0u);
    auto* start = dynamic_cast<BrickModel*>(beach->getBrickModels()->objectForKey("beach_start"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getState(), BrickModel::kStateStart);
    EXPECT_GT(TileReferencesManager::sharedManager()->getTileReferences()->count(), 0u);
    ASSERT_NE(ObjectTypesManager::sharedManager()->getObjectTypes(), nullptr);
    EXPECT_NE(ObjectTypesManager::sharedManager()->getObjectType("box"), nullptr);
    EXPECT_EQ(BrickDistributionManager::sharedManager()->getDistributions()->count(), 4u);
    EXPECT_NE(SkinManager::sharedManager()->getSkinModel("coin"), nullptr);
    EXPECT_NE(ParticleManager::sharedManager()->getParticleModel("explode_block"), nullptr);
}

TEST_F(ModelsLoaderTest, ALoadAskedForWhileOneRunsDoesNothing)
{
    installSample();
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    // Holds the worker at its first scale read, so the second load is certain to come while the
    // first is running. exchange lets only the first caller in: a second set_value on the promise
    // would throw.
    game->onWorkerScaleRead = [&] {
        if (first.exchange(false)) {
            entered.set_value();
            released.wait();
        }
    };
    ModelsLoader::addListener(&flag);
    std::thread(ModelsLoader::loadAll).detach();
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(ModelsLoader::getIsRunning());
    // Called on the test thread while the worker is parked. Waiting for the first load here would
    // deadlock, since the release comes only afterwards.
    ModelsLoader::loadAll(); // returns at once
    EXPECT_EQ(flag.calls.load(), 0);
    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!flag.done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ModelsLoader::removeListener(&flag);
    EXPECT_EQ(flag.calls.load(), 1);
    // The hook captures this test's locals by reference, so it is cleared before they go out of
    // scope.
    game->onWorkerScaleRead = nullptr;
}

TEST_F(ModelsLoaderTest, AMismatchedTotalIsLoggedAndListenersAreStillTold)
{
    installSample();
    // A total the sample does not match, which makes the loader log the progress it really
    // counted.
    ModelsLoader::nbFileToLoad = 1050;
    CompletionFlag second;
    ModelsLoader::addListener(&flag);
    ModelsLoader::addListener(&second);
    // The listener list keeps duplicates: flag stands in it twice and second once, giving 2 calls
    // and 1.
    ModelsLoader::addListener(&flag);
    ModelsLoader::loadAll();
    EXPECT_EQ(flag.calls.load(), 2) << "registered twice, told twice";
    EXPECT_EQ(second.calls.load(), 1);
    EXPECT_TRUE(pf::LogCapture::engineContains("bad ModelsLoader::kNbFileToLoad : " +
                                               std::to_string(ModelsLoader::getProgress())));
    ModelsLoader::removeListener(&second);
    // One removal takes out both registrations; a leftover one would raise the count above 2 in
    // the load that follows.
    ModelsLoader::removeListener(&flag);
    ModelsLoader::loadAll();
    EXPECT_EQ(flag.calls.load(), 2) << "every occurrence removed";
}

// One broken container and its expected outcome: files maps a path inside the container to its
// text, placement is set on the game, and logged and notLogged are texts the engine log must and
// must not contain.
struct DamagedCase {
    const char* what;
    std::map<std::string, std::string> files;
    std::string placement;
    // Serves both as the total announced to the loader and as the count it must reach, so skipped
    // bricks are left out of it.
    int progress;
    std::vector<std::string> logged;
    std::vector<std::string> notLogged;
};

// Test listings and failures show the case by what it is, not as raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.what;
}

std::vector<DamagedCase> damagedCases()
{
    const std::string map =
        worldtest::WorldFixture::tinyMap(2, 1, {"{\"type\":\"tilelayer\",\"width\":2,\"height\":1,\"data\":[1,2]}"});
    // Well-formed, but nested 3000 levels deep where jsoncpp's default limit is 1000, so reading
    // stops on depth and not on syntax.
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    // Progress adds up from what could be read: 4 for environments.json, 3 for an environment even
    // if its brick list is missing, 2 for a loaded brick and 2 for a distribution list, bad ranges
    // included. In the bad entries case a and b load, flat is skipped, and the unreadable c ends
    // the list before d, hence 4 + 3 + 2 * 2 = 11. A missing background is reported for the
    // standard environment, while the transitional and special cases forbid that log line.
    return {
        {"an empty container",
         {},
         "",
         0,
         {"objecttypes.xml is NULL", "skins.json can't be loaded.", "environments.json is null",
          "particles.json can't be loaded.", "distribution.json can't be loaded."},
         {"load skins"}},
        {"texts that do not parse",
         {{"skins.json", "{"},
          {"environments.json", "[1"},
          {"particles.json", deep},
          {"distribution.json", "{}"},
          {"objecttypes.xml", "<objecttypes><objecttype><component/></objecttype>"}},
         "",
         0,
         {"skins.json can't be parsed.", "environments.json is null", "particles.json is null.", "JSON reading stopped",
          "distribution.json is null.", "objecttypes.xml is NULL"},
         {}},
        {"wrong kinds in the environments",
         {{"environments.json",
           "{\"standard\":[],\"transitional\":{\"t\":{\"textures\":\"x\",\"minBrickCount\":\"2\"}}}"}},
         "",
         4 + 3,
         {"the environments of type 0 are not an object", "\"textures\" is not a list",
          "\"minBrickCount\" is not an integer", "environments/t/bricks.json can't be loaded."},
         {"background.json is null"}},
        {"a standard environment without a background",
         {{"environments.json", "{\"standard\":{\"s\":{}}}"}, {"environments/s/bricks.json", "{\"bricks\":{}}"}},
         "",
         4 + 3,
         {"environments/s/bricks.json has no \"bricks\" list.", "background.json is null"},
         {}},
        {"brick lists with bad entries",
         {{"environments.json", "{\"special\":{\"sp\":{}}}"},
          {"environments/sp/bricks.json",
           "{\"bricks\":[{\"filename\":\"a.json\",\"name\":\"a\",\"includes\":[\"b\",\"nope\",3],\"state\":\"start\"},"
           "{\"name\":5},{\"filename\":\"b.json\",\"name\":\"b\",\"excludes\":\"b\",\"difficulty\":\"x\"},"
           "{\"filename\":\"flat.json\",\"name\":\"flat\"},"
           "{\"filename\":\"broken.json\",\"name\":\"c\"},{\"filename\":\"a.json\",\"name\":\"d\"}]}"},
          {"environments/sp/a.json", map},
          {"environments/sp/b.json", map},
          {"environments/sp/flat.json", "{\"width\":0,\"height\":1,\"tilewidth\":64,\"tileheight\":64}"},
          {"environments/sp/broken.json", "{oops"}},
         "",
         4 + 3 + 2 * 2,
         {"entry 1: \"filename\" and \"name\" must be texts, skipped", "unknown brick : nope",
          "a listed brick name is not a text", "includes and excludes must be lists of names",
          "\"difficulty\" is not an integer", "brick flat has no usable size, skipped", "brick c is null."},
         {"brick d", "background.json is null"}},
        {"a placement without its skins file",
         {{"skins.json", "{\"skins\":[]}"}},
         "winter",
         0,
         {"load skins : winter", "skins-winter.json can't be loaded."},
         {"skins.json can't"}},
        {"distribution ranges of the wrong kind",
         {{"distribution.json",
           "[{\"min\":\"1\",\"max\":5},{\"min\":1,\"max\":5,\"distribution\":[{\"level\":2,\"counter\":-1},"
           "{\"level\":3,\"counter\":2}]},{\"min\":6,\"max\":9,\"distribution\":7}]"}},
         "",
         2,
         {"range 0: \"min\" and \"max\" must be integers, skipped", "negative counter -1 skipped",
          "range 2: \"distribution\" is not a list"},
         {}},
    };
}

class DamagedContainer : public ModelsLoaderTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedContainer, IsLoggedAndSkipped)
{
    const DamagedCase& c = GetParam();
    installContainer(c.files);
    // The placement picks the skins file: with "winter" the loader asks for skins-winter.json and
    // leaves skins.json alone.
    game->setPlacement(c.placement);
    ModelsLoader::nbFileToLoad = c.progress;
    ModelsLoader::addListener(&flag);
    ModelsLoader::loadAll();
    ModelsLoader::removeListener(&flag);
    EXPECT_EQ(flag.calls.load(), 1);
    EXPECT_EQ(ModelsLoader::getProgress(), c.progress);
    for (const std::string& line : c.logged)
        EXPECT_TRUE(pf::LogCapture::engineContains(line)) << line;
    // Absent lines show steps that were not taken, such as d not being tried after c broke the
    // list.
    for (const std::string& line : c.notLogged)
        EXPECT_FALSE(pf::LogCapture::engineContains(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(ModelsLoader, DamagedContainer, testing::ValuesIn(damagedCases()),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             std::string name;
                             // googletest accepts letters, digits and underscores in these names,
                             // so "an empty container" becomes an_empty_container. The cast
                             // matters because isalnum is undefined for negative char values.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(ModelsLoaderTest, IncludeListsSurviveALaterBrokenFile)
{
    const std::string map = tinyMap(2, 1, {});
    // Brick a names b before b has been read, and c has no file, which ends the list before d. The
    // links must therefore be resolved after reading, and still be resolved when reading stops
    // early.
    installContainer({{"environments.json", "{\"standard\":{\"s\":{}}}"},
                      {"environments/s/bricks.json",
                       "{\"bricks\":[{\"filename\":\"a.json\",\"name\":\"a\",\"includes\":[\"b\",\"nope\"],"
                       "\"excludes\":[\"a\"],\"difficulty\":4,\"state\":\"car\"},"
                       "{\"filename\":\"a.json\",\"name\":\"b\",\"state\":\"elsewhere\"},"
                       "{\"filename\":\"missing.json\",\"name\":\"c\"},{\"filename\":\"a.json\",\"name\":\"d\"}]}"},
                      {"environments/s/a.json", map}});
    // Loads the environments alone, straight on this thread, so no listener or total is set up.
    ModelsLoader::loadEnvironments();
    Environment* s = environment(0, "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getBrickModels()->stringKeys(), (std::vector<std::string>{"a", "b"}));
    auto* a = static_cast<BrickModel*>(s->getBrickModels()->objectForKey("a"));
    auto* b = static_cast<BrickModel*>(s->getBrickModels()->objectForKey("b"));
    EXPECT_EQ(a->getState(), BrickModel::kStateCar);
    EXPECT_EQ(a->getDifficulty(), 4);
    EXPECT_EQ(b->getState(), BrickModel::kStateStandard);
    ASSERT_NE(a->getForceBricks(), nullptr);
    // b is linked and the unknown nope is dropped, leaving 1 of the 2 listed names.
    EXPECT_EQ(a->getForceBricks()->count(), 1u);
    EXPECT_EQ(a->getForceBricks()->objectAtIndex(0), b);
    EXPECT_TRUE(a->getExcludeBricks()->containsObject(a));
    // Without an includes entry the list stays null instead of empty, so code that walks it must
    // check first.
    EXPECT_EQ(b->getForceBricks(), nullptr);
    EXPECT_TRUE(pf::LogCapture::engineContains("brick c is null."));
}

} // namespace
