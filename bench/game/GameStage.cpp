/*
 * Builds the game's surroundings once per process and steps them frame by frame. The constructor
 * works in order of dependence: folders and search paths, the framework, the data container, the
 * save document and managers, then a scene and the first analytics batch. A step that can't be met
 * ends the program with a message, so no benchmark runs on half a stage.
 */
#include "GameStage.h"

#include "AnalyticsFrames.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "FileDecrypt.h"
#include "Economy/ItemsManager.h"
#include "TivGettext.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/lists/TableView.h"
#include "pf/lists/TableViewCell.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace benchgame {

namespace {
void fail(const char* what)
{
    std::fprintf(stderr, "bench_game: %s\n", what);
    std::exit(1);
}
} // namespace

void frame()
{
    pf::test::step(1.0f / 60.0f);
}

GameStage& stage()
{
    // Built on the first call and destroyed at normal exit, which removes the folder. Code run
    // from the constructor must not call stage(), since this static would still be under
    // construction.
    static GameStage instance;
    return instance;
}

std::set<Row> shownRows(pf::TableView* table)
{
    // Recycled cells stay in the container with no index; a row built and
    // recycled within one frame still shows up as a new cell.
    std::set<Row> rows;
    // The pair holds the cell's address only as an identity. If the cell that showed row 3 now
    // shows row 7, comparing the sets before and after finds one new entry.
    for (pf::Node* child : table->getContainer()->getChildren())
        if (auto* cell = dynamic_cast<pf::TableViewCell*>(child)) rows.insert(Row(cell->getIdx(), cell));
    return rows;
}

GameStage::GameStage()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "bimbench-XXXXXX").string();
    // mkdtemp() writes the unique name over the X's in place, so `pattern` then holds the real
    // path. The slash added next lets callers append a bare file name to folder().
    if (!mkdtemp(pattern.data())) fail("no temporary folder");
    m_folder = pattern + "/";

    pf::FileUtils* files = pf::FileUtils::shared();
    files->setWritablePath(m_folder);
    files->setResourceRoot(std::string(BIM_SOURCE_DIR) + "/content");
    files->setSearchPaths({"layouts", "layouts/images", "assets", "assets/data/ld/skeletons/", "assets/data/ld/",
                           std::string(BIM_BINARY_DIR) + "/content"});
    TivGettext::instance()->setCatalogueName("bimhophop");
    TivGettext::instance()->setCatalogueLocation("trads");
    TivGettext::instance()->setLocale("en_EN");

    kz::KZInitializer::initialize();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"device-1","isJailbroken":false})");
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":true})");
    // Start-up needs frames to finish, so it is stepped until the framework reports itself ready,
    // within a limit of 600.
    if (!pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 600))
        fail("the framework never started");

    const std::string container = std::string(BIM_BINARY_DIR) + "/content/data_01";
    std::ifstream in(container, std::ios::binary);
    if (!in) fail("no sample container (build content_data first)");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are registered under the document's default container name before load() runs
    // below.
    vantelo_mzk::FileDecrypt::setInstanceData(BGameSaveDocument::kDefaultDataContainer, std::move(bytes));

    BGameSaveDocument::sharedDocument()->load();
    BGameManager::sharedBManager();
    ItemsManager::sharedItemsManager()->init();

    pf::Director* director = pf::Director::shared();
    director->setWinSizeOverride(pf::Size(480.0f, 320.0f));
    m_scene = pf::Scene::create();
    director->runWithScene(m_scene);
    frame();
    // Comes last because it steps frames and needs the framework's connector and a running scene.
    sendFirstAnalyticsBatch();
}

GameStage::~GameStage()
{
    // With an error code passed in, remove_all() reports a failed removal there instead of
    // throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace benchgame
