/*
 * Plays a whole session of the game without a phone: it sets up storage, clock, seed, scripted
 * server and Java side, boots the library, then alternates home, run, results and event screens
 * for the number of runs asked and prints the totals. Simulated time passes in frame(), which
 * renders once and lets the watchers look; stepUntil() repeats it until a condition holds. Steps
 * return false to end the session, and m_exitStatus tells a recorded failure from a wait that ran
 * out. Nodes are looked up again after frames, since a frame may replace the scene.
 */
#include "HostSession.h"

#include "HostAutopilot.h"
#include "HostContent.h"
#include "HostHomeTour.h"
#include "HostOfferPopups.h"
#include "HostShopVisit.h"
#include "HostSocialVisit.h"
#include "HostJavaSide.h"
#include "HostNetwork.h"
#include "HostOptions.h"
#include "HostPickups.h"
#include "HostSaveWatch.h"
#include "HostScreens.h"

#include "App/BGameManager.h"
#include "Run/BTruck.h"
#include "App/BGameSaveDocument.h"
#include "HUD/HUDDefault.h"
#include "HUD/HUDFtu.h"
#include "HUD/HUDPermanent.h"
#include "HUD/PauseButton.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "Scenes/Popup/SecondChance/SecondChancePopup.h"
#include "Scenes/Popup/SecondChance/SecondChancePopupReleaseButton.h"
#include "Scenes/BootScene/BootScene.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/HomeScene/PlayButton.h"
#include "Scenes/LoadingScene/LaunchLoadScene.h"
#include "Scenes/EventScene/EventLayer.h"
#include "pf/base/CachedCast.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/ControlButton.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/ResultsScene/ResultsLayer.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "Scenes/TrailerScene/TrailerScene.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/ModelsLoader.h"
#include "world/Brick.h"

#include "KZPopup.h"
#include "KZSecureJSONDocument.h"
#include "initializer/KZInitializer.h"
#include "pf/events/NotificationCenter.h"
#include "network/KZHTTPClient.h"

#include "pf/audio/AudioEngine.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Application.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"
#include "pf/scene/TransitionFade.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <system_error>
#include <thread>

using vantelo_mzk::GameManager;

namespace {

using WallClock = std::chrono::steady_clock;

// Real time, for the stall limits and the speed figures; the steady clock is not moved when the
// system's time is set.
double secondsSince(WallClock::time_point start)
{
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

// Mixed into the seed for the store's script and the shop visit's choices,
// so each draws apart from the session's other choices.
constexpr unsigned int kStoreScriptSalt = 0x53544f52u;
constexpr unsigned int kShopChoicesSalt = 0x53484f50u;

// The device's GPU: the launch step picks the asset tier from it.
constexpr int kMaxTextureSize = 2048;
// The monotonic clock's reading at power-on; any fixed value repeats.
constexpr std::int64_t kMonotonicStartMs = 1000000;
// The tutorial's lessons are its steps up to this one; the one-shot tips follow.
constexpr int kLastLesson = 6;

// What a player reads off the screen: a popup over the run, the countdown,
// else the hero's state.
std::string stateText(GameManager* game, vantelo_mzk::Player* player)
{
    // The checks go from what covers the screen down to what lies beneath, so an offer opened
    // during a car ride reads "revive offer" and not "car".
    if (!game) return "-";
    GameLayer* layer = HostScreens::gameLayer();
    if (layer && pf::cachedCast<SecondChancePopup>(layer->getChildByTag(GameLayer::kTagSecondChance)))
        return "revive offer";
    if (pf::Scene* scene = pf::Director::shared()->getRunningScene()) {
        for (pf::Node* child : scene->getChildren())
            if (pf::cachedCast<PauseMenu>(child)) return "paused";
    }
    HUDDefault* hud = layer ? layer->getDefaultHud() : nullptr;
    if (hud && hud->getCountdownNumber() > 0) return "countdown " + std::to_string(hud->getCountdownNumber());
    // Only before the go signal: a game that stops running later, as when the hero is caught, goes
    // on to the states below.
    if (!game->getGameRunning() && hud && !hud->hasSaidGo()) return "waiting";
    std::string text;
    switch (game->getSpecialState()) {
    case GameManager::kSpecialStateOnFoot:
        text = "on foot";
        break;
    case GameManager::kSpecialStateCar:
        text = "car";
        break;
    case GameManager::kSpecialStatePlane:
        text = "plane";
        break;
    case GameManager::kSpecialStateSubmarine:
        text = "submarine";
        break;
    case GameManager::kSpecialStateCatched:
        text = "caught";
        break;
    case GameManager::kSpecialStateEnded:
        text = "dead";
        break;
    case GameManager::kSpecialStateMushroom:
        text = "mushroom";
        break;
    default:
        text = "vehicle";
        break;
    }
    // The extras are appended in a fixed order, so a super hero in a car with a magnet reads "car,
    // super, magnet".
    if (player && player->isUber()) text += ", super";
    switch (player ? player->getItem() : vantelo_mzk::Player::kPlayerItemNone) {
    case vantelo_mzk::Player::kPlayerItemSoap:
        text += ", soap";
        break;
    case vantelo_mzk::Player::kPlayerItemMagnet:
        text += ", magnet";
        break;
    case vantelo_mzk::Player::kPlayerItemCoinDoubler:
        text += ", coin doubler";
        break;
    default:
        break;
    }
    return text;
}

int intOf(const Json::Value& object, const char* key)
{
    // Looking up a key in a jsoncpp value that is neither an object nor null is an error in
    // itself, so the type is tested first and the null value stands in.
    const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
    return value.isInt() ? value.asInt() : 0;
}

} // namespace

HostSession::HostSession(const HostOptions& options, std::ostream& out, std::ostream& err, bool outIsTerminal)
    : m_options(options), m_out(out), m_err(err), m_terminal(outIsTerminal)
{
}

HostSession::~HostSession()
{
    // The session holds one reference from prepare(). After run() the pointer is null, so it is
    // not given up twice.
    if (m_pickups) m_pickups->release();
    // The server outlives whatever the client still has out.
    if (m_network) kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(kWallLimit);
}

int HostSession::run()
{
    const int status = play();
    m_out.flush();
    m_err.flush();
    // The phone's process just ends; here the library is taken down in its
    // own order, unless a load or a transfer is still running on its thread.
    m_autopilot.reset();
    // Goes after the autopilot; the callback it holds tests for a null autopilot, so the order
    // does no harm.
    m_offerPopups.reset();
    if (m_pickups) {
        // The reference is given up before the library is reset below, and the null keeps the
        // destructor from releasing it again.
        m_pickups->release();
        m_pickups = nullptr;
    }
    // A worker still running would touch data the teardown frees, so the process leaves at once.
    // _Exit runs no destructors and flushes no C++ streams, hence the two flushes at the top.
    if (LaunchLoadScene::getLoadsInFlight() != 0 ||
        !kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(kWallLimit))
        std::_Exit(status);
    // The library goes first and the server after it, so the client never outlives the server it
    // talks to.
    pf::test::resetAll();
    m_network.reset();
    if (!m_temporaryFolder.empty()) {
        // The error code form does not throw: a folder that cannot be removed leaves the session's
        // exit status as it was.
        std::error_code ignored;
        std::filesystem::remove_all(m_temporaryFolder, ignored);
    }
    return status;
}

int HostSession::play()
{
    if (!start()) return m_exitStatus;
    // start() has already made the first home visit and tapped play. home() raises m_run, so with
    // two runs asked the first pass sees 1 and goes on through the results and home, and the
    // second sees 2 and stops on the results screen.
    for (;;) {
        if (!playRun()) return m_exitStatus;
        if (m_run >= m_options.runs) break;
        if (!leaveResults() || !home()) return m_exitStatus;
    }
    return finish();
}

bool HostSession::start()
{
    m_start = WallClock::now();
    if (!prepare() || !bootToGame()) return false;
    // After the boot, when the loader's log lines have been written, and before home lets the game
    // go on.
    reportSaveLoad();
    return home();
}

// Returns false in every case, so a step can end with "return fail(...)". The status line does not
// exist until prepare() has made it, hence the test.
bool HostSession::fail(const std::string& line)
{
    if (m_status) m_status->interrupt();
    m_err << "bimhost: " << line << std::endl;
    m_exitStatus = kExitFailure;
    return false;
}

void HostSession::phase(const std::string& name)
{
    // A phase named twice in a row is told and traced once. The status line must exist by the
    // first new name.
    if (m_phase == name) return;
    m_phase = name;
    m_status->phase(name);
    // Where a rise of the balance comes from, by where the session is.
    if (name == "home") m_ledger.setSource(HostLedger::kGifts);
    if (name == "results") m_ledger.setSource(HostLedger::kRuns);
    // A search from position 0 matches only at the start, as in "event level up". A name that fits
    // none of the three, such as "boot" or "trailer", leaves the ledger's source as it was.
    if (name.rfind("event ", 0) == 0) m_ledger.setSource(HostLedger::kRewards);
    if (m_trace.is_open()) m_trace << "frame " << m_frames << ' ' << name << '\n';
}

bool HostSession::prepare()
{
    // The same seed repeats the session's choices. Without one the time of day is taken, and the
    // summaries are given the number so that the session can be played again.
    m_seed = m_options.seedGiven ? m_options.seed : static_cast<long>(std::time(nullptr));
    m_choices.seed(static_cast<std::mt19937::result_type>(m_seed));
    // The callbacks reach back into this session, so the object must not be used once the session
    // is gone.
    m_offerPopups = std::make_unique<HostOfferPopups>(
        m_seed, m_options.runs, m_options.seconds, [this](pf::Node* node) { return tapNode(node); },
        [this] {
            // home() makes the autopilot anew for each run, so there is none before the first.
            if (m_autopilot) m_autopilot->releaseAll();
        });
    HostContent content(m_options);
    std::string error;
    // Checked before the writable folder is prepared, so bad content leaves no new folder or save
    // behind.
    if (!content.check(error)) {
        m_err << "bimhost: " << error << std::endl;
        m_exitStatus = kExitFailure;
        return false;
    }
    m_expectedUnits = content.expectedLoadUnits();
    m_status = std::make_unique<HostStatusLine>(m_out, m_terminal && !m_options.quiet, m_options.quiet);

    std::string writable;
    if (!prepareWritable(writable)) return false;

    // The phone's storage and its installed files.
    pf::FileUtils* files = pf::FileUtils::shared();
    files->setResourceRoot(content.getContentDir());
    files->setWritablePath(writable + "/");
    // Its clock, moved by simulated frames only, and one seed for every draw.
    // The phone's zone: the library's local times follow it.
    setenv("TZ", m_options.timeZone.c_str(), 1);
    tzset();
    std::time_t start = 0;
    HostOptions::parseStartTime(m_options.startTime, m_options.timeZone, start);
    // Set before the library starts, so its first reading of either clock already gives the
    // session's time.
    pf::test::Clock::set(start);
    pf::test::Clock::setMonotonicMs(kMonotonicStartMs);
    // The library's draws come from here and the host's own from m_choices, a generator apart: one
    // more choice by the host does not shift what the game draws.
    pf::test::Rng::setSessionSeed(m_seed);
    // Its screen, GPU and language, then its Java side.
    pf::GLView::shared()->setMaxTextureSize(kMaxTextureSize);
    pf::Application::setLanguage("en");
    m_network = std::make_unique<HostNetwork>();
    std::string why;
    // The server must be listening before the native calls below, which may bring the library's
    // first request.
    if (!m_network->start(why)) return fail(why);
    m_javaSide = std::make_unique<HostJavaSide>();
    m_javaSide->setConnected(true);
    m_pickups = new HostPickups();
    if (!m_options.traceFile.empty()) {
        m_trace.open(m_options.traceFile);
        // Tested at once, so a bad path ends the session here and not after the runs have been
        // played.
        if (!m_trace) return fail(m_options.traceFile + ": the trace file cannot be written");
    }

    // Set up after prepareWritable(), so writing the sample save is not counted by the kill and
    // fail options. The folder is spelled as it was given to setWritablePath(), slash included,
    // because the watch compares whole paths.
    m_saveWatch = std::make_unique<HostSaveWatch>(m_options, writable + "/", m_err, [this] { return moment(); });

    // The maker's service sends the catalogues with the configuration and the
    // game takes them as sent: an answer without them would empty the shops.
    // The session's service sends the ones the game ships, read once the
    // framework is up and before the game asks.
    pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
        // The spy sees the notifications of the whole library; it lets the others pass and waits
        // for this one.
        if (name != kz::KZInitializer::kFrameworkInitializedNotification) return;
        BGameSaveDocument* shipped = BGameSaveDocument::sharedDocument();
        shipped->loadItemsFromLocalData();
        shipped->loadPacksFromLocalData();
        shipped->loadDailyChallengesFromLocalData();
        Json::Value config(Json::objectValue);
        config["items"] = shipped->getItems();
        config["packs"] = shipped->getPacks();
        config["dailyChallenges"] = shipped->getDailyChallenges();
        // The server and the scripted store are fed from the same object, so a pack the shop shows
        // can also be bought.
        m_network->setConfig(config);
        // The store lists the same packs, and refuses as the seed's script says.
        m_javaSide->setStore(config["packs"], static_cast<unsigned int>(m_seed) ^ kStoreScriptSalt);
        // Must stay the last statement: it may let go of the function that is running, and nothing
        // captured can be used after that. It also makes the spy work once only.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
    });
    phase("boot");
    // Android calls JNI_OnLoad when it loads a library and the renderer's init when the surface is
    // ready; the same order is kept here, with storage, clocks, network and Java side set up
    // beforehand.
    JNI_OnLoad(nullptr, nullptr);
    Java_org_bimhophop_engine_EngineRenderer_nativeInit(nullptr, nullptr, m_options.windowWidth,
                                                        m_options.windowHeight);
    if (!pf::Director::shared()->getRunningScene())
        return fail("the library made no application on the first surface (no application factory)");
    // Read once, after the application has started. Each frame() adds this much simulated time, so
    // a later change of the interval would not be followed.
    m_interval = pf::Director::shared()->getAnimationInterval();
    return true;
}

void HostSession::reportSaveLoad()
{
    // A save the loader could not read (all of it or some): its own lines,
    // so the session is seen playing on with what it recovered.
    const std::string savePath = pf::FileUtils::shared()->getWritablePath() + BGameSaveDocument::kDataDocumentFilename;
    // Failed writes have their own lines, from the save watch.
    const std::string writeLine = "saving " + savePath + " failed";
    // Only lines that name the save's full path are passed on, which keeps other documents'
    // troubles out of the report.
    for (const pf::AndroidLogLine& line : pf::LogCapture::androidLines()) {
        if (line.text.find(savePath) == std::string::npos || line.text.find(writeLine) != std::string::npos) continue;
        m_err << "bimhost: the save: " << line.text << std::endl;
    }
}

std::string HostSession::moment() const
{
    char text[64];
    // At 60 frames a second, frame 412 is told as "frame 412 (6.9 s)".
    std::snprintf(text, sizeof text, "frame %ld (%.1f s)", m_frames, m_simulated);
    return text;
}

// Chooses the folder and sees to the save in it. A new player without a folder gets a temporary
// one; an existing save is kept as it is, but is a usage error for a new player; an empty folder
// stays empty for a new player and otherwise gets the named sample save.
bool HostSession::prepareWritable(std::string& folder)
{
    std::error_code failed;
    if (m_options.newPlayer && m_options.writableDir.empty()) {
        // mkdtemp() writes the real name over the six X in place, so the string holds the folder's
        // path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path(failed) / "bimhost-new-player-XXXXXX").string();
        if (failed || !mkdtemp(&pattern[0])) return fail("no temporary folder for the new player can be made");
        // Remembering the folder is what makes run() delete it. A folder the user named is not
        // recorded and stays.
        m_temporaryFolder = folder = pattern;
        return true;
    }
    folder = m_options.writableDir.empty() ? HostOptions::defaultWritableDir() : m_options.writableDir;
    std::filesystem::create_directories(folder, failed);
    if (failed || !std::filesystem::is_directory(folder))
        return fail(folder + ": the writable folder cannot be made: " +
                    (failed ? failed.message() : std::string("not a folder")));
    const std::string savePath = folder + "/" + BGameSaveDocument::kDataDocumentFilename;
    if (std::filesystem::exists(savePath, failed)) {
        if (m_options.newPlayer) {
            // Set by hand and not through fail(), which would turn a usage error into a plain
            // failure.
            m_exitStatus = kExitUsage;
            m_err << "bimhost: --new-player: " << folder << " already holds a save" << std::endl
                  << HostOptions::usage();
            return false;
        }
        // The session plays on with the save found here; the sample named by the options is not
        // even opened.
        return true;
    }
    if (m_options.newPlayer) return true;

    // The sample save, signed as the game signs its own, before the library starts.
    const std::string samplePath = HostOptions::savesDir() + "/" + m_options.saveName + ".json";
    std::ifstream in(samplePath, std::ios::binary);
    if (!in) {
        m_exitStatus = kExitUsage;
        m_err << "bimhost: --save: no sample save " << samplePath << std::endl << HostOptions::usage();
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string why;
    bool parsed = false;
    // The reader can throw on some input instead of returning false. Both count as damaged; after
    // a throw the reason may be empty, and the line then ends without one.
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &why) && root.isObject();
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed) return fail(samplePath + ": damaged: not a JSON object" + (why.empty() ? "" : ": " + why));
    // The file name, the folder and the key must be those the game loads with, or the signature
    // would not fit; HostSaveWatch::diskTotals() opens the save with the same name and key.
    kz::KZSecureJSONDocument document(BGameSaveDocument::kDataDocumentFilename, folder + "/",
                                      BGameSaveDocument::kDataDocumentHashkey);
    document.setIsDataSavedAsBinary(true);
    document.setDocument(root);
    if (!document.save()) return fail(savePath + ": the sample save cannot be written");
    return true;
}

// Results and events are told by the scene's own class, the others by a direct child of the scene.
// A fade is itself the running scene while it lasts, so it hides the screens on both sides of it.
// A scene that fits nothing gives kNone.
HostSession::Screen HostSession::screen() const
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!scene) return Screen::kNone;
    if (pf::cachedCast<pf::TransitionFade>(scene)) return Screen::kTransition;
    if (pf::cachedCast<ResultsScene>(scene)) return Screen::kResults;
    if (pf::cachedCast<EventScene>(scene)) return Screen::kEvent;
    for (pf::Node* child : scene->getChildren()) {
        if (pf::cachedCast<BootScene>(child)) return Screen::kBoot;
        if (pf::cachedCast<LaunchLoadScene>(child)) return Screen::kLoading;
        if (pf::cachedCast<TrailerScene>(child)) return Screen::kTrailer;
        if (pf::cachedCast<GameLayer>(child)) return Screen::kGame;
    }
    return Screen::kNone;
}

// Renders one frame and moves the session's simulated time by one interval. False means that a
// failure has been printed and m_exitStatus set, so a caller has only to return.
bool HostSession::frame()
{
    // Replies land on the same frame every session: no frame starts while
    // a transfer to the scripted server is out.
    if (!kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(kWallLimit))
        return fail("a transfer to the scripted server was still in flight after 30 s");
    // Every call of the last frame has reached the server now, so each is
    // stamped with the frame that made it whatever the worker's pace.
    traceReplies();
    // The frame about to be rendered is m_frames + 1, so a killAtFrame of 1 dies before the first
    // render. The output is flushed by hand because nothing runs after SIGKILL.
    if (m_options.killAtFrame > 0 && m_frames + 1 == m_options.killAtFrame) {
        m_out.flush();
        std::raise(SIGKILL);
    }
    // The store's answers of the last frame reach the library in this one:
    // a rise of the balance now is the store's credit.
    const std::vector<std::string>& storeLines = m_javaSide->getStoreLines();
    // Holds for this frame alone. Only the store lines added since the last frame are read, so an
    // old success does not claim a later rise.
    m_storeCreditFrame = false;
    for (std::size_t i = m_ledgerStoreLines; i < storeLines.size(); ++i)
        if (storeLines[i].rfind("purchase succeeded", 0) == 0 || storeLines[i].rfind("consume succeeded", 0) == 0)
            m_storeCreditFrame = true;
    m_ledgerStoreLines = storeLines.size();
    Java_org_bimhophop_engine_EngineRenderer_nativeRender(nullptr, nullptr);
    ++m_frames;
    // The frame count and the time move together, and before the watchers below run, so what they
    // trace bears the number of the frame just rendered.
    m_simulated += m_interval;
    pf::test::Clock::advance(m_interval);
    m_javaSide->afterFrame(m_simulated);
    readAudio();
    watchTopPopup();
    sampleLedger();
    return waitForLoads();
}

// Writes what has been added since the last call. The lists keep the whole session, so the
// m_traced members remember how far each was written; the plain counts get a line only when they
// change. It runs before the frame counter moves, so m_frames is still the frame that made the
// calls.
void HostSession::traceReplies()
{
    if (!m_trace.is_open()) return;
    if (m_network) {
        const std::vector<std::string> calls = m_network->cloudMethods();
        for (std::size_t i = m_tracedCloudCalls; i < calls.size(); ++i)
            m_trace << "frame " << m_frames << " cloud " << calls[i] << '\n';
        m_tracedCloudCalls = calls.size();
    }
    if (m_javaSide) {
        if (m_javaSide->getSocialReplies() != m_tracedSocialReplies)
            m_trace << "frame " << m_frames << " social replies " << m_javaSide->getSocialReplies() << '\n';
        if (m_javaSide->getInvitationsSent() != m_tracedInvitations)
            m_trace << "frame " << m_frames << " invitations " << m_javaSide->getInvitationsSent() << '\n';
        m_tracedSocialReplies = m_javaSide->getSocialReplies();
        m_tracedInvitations = m_javaSide->getInvitationsSent();
        traceShops();
    }
}

void HostSession::sampleLedger()
{
    BGameManager* game = BGameManager::sharedBManager();
    if (!game) return;
    // The store's source is set for one sample and then put back. A pack credited while the
    // results are shown goes to the store, and the next rise counts for the runs again.
    const HostLedger::Source where = m_ledger.getSource();
    if (m_storeCreditFrame) m_ledger.setSource(HostLedger::kStore);
    m_ledger.sample(game->getCoinCount(), game->getBoneCount());
    m_ledger.setSource(where);
}

// Called from traceReplies() alone, which has made sure of the open trace and the Java side.
void HostSession::traceShops()
{
    const std::vector<std::string>& store = m_javaSide->getStoreLines();
    for (std::size_t i = m_tracedStoreLines; i < store.size(); ++i)
        m_trace << "frame " << m_frames << " store " << store[i] << '\n';
    m_tracedStoreLines = store.size();
    // The shop visit comes between the first and second runs, so before that there are no
    // purchases to write.
    if (!m_shops) return;
    const auto& bought = m_shops->getPurchases();
    for (std::size_t i = m_tracedPurchases; i < bought.size(); ++i)
        m_trace << "frame " << m_frames << " purchase " << bought[i].what << " for " << bought[i].price << ' '
                << bought[i].currency << '\n';
    m_tracedPurchases = bought.size();
    const auto& packs = m_shops->getStorePurchases();
    for (std::size_t i = m_tracedStorePurchases; i < packs.size(); ++i)
        m_trace << "frame " << m_frames << " purchase " << packs[i].pack << " for " << packs[i].price << ", credited "
                << packs[i].credited << ' ' << packs[i].currency << '\n';
    m_tracedStorePurchases = packs.size();
}

// Told only when the poll reports something to tell. An empty name stands for no popup on top and
// is written as "popup closed".
void HostSession::watchTopPopup()
{
    if (!m_popups.poll(pf::Director::shared()->getRunningScene())) return;
    const std::string& name = m_popups.getTop();
    const std::string line = name.empty() ? "popup closed" : "popup " + name;
    if (m_status) m_status->phase(line);
    if (m_trace.is_open()) m_trace << "frame " << m_frames << ' ' << line << '\n';
}

// Holds the session in real time while simulated time stands still, so a slow disk does not change
// which frame sees the load done. The phase name is set directly, so a phase() that repeats the
// name from before the load is told again.
bool HostSession::waitForLoads()
{
    if (LaunchLoadScene::getLoadsInFlight() == 0) return true;
    // The next frame waits for the whole load: the scene then sees it done
    // on the same frame every time, whatever the worker's pace.
    m_phase = "loading";
    // The limit has to be real time: no frame runs in this loop, so a simulated limit would not be
    // reached.
    const auto start = WallClock::now();
    while (LaunchLoadScene::getLoadsInFlight() > 0) {
        m_status->loadingProgress(vantelo_mzk::ModelsLoader::getProgress(), m_expectedUnits);
        if (secondsSince(start) > kWallLimit)
            return fail("the level data never finished loading (" +
                        std::to_string(vantelo_mzk::ModelsLoader::getProgress()) + " of " +
                        std::to_string(m_expectedUnits) + " units after 30 s)");
        // A short sleep leaves the processor to the loading thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The load may end between two looks, so the final progress is shown once more after the loop.
    m_status->loadingProgress(vantelo_mzk::ModelsLoader::getProgress(), m_expectedUnits);
    m_status->loadingFinished();
    return true;
}

// Runs frames until the condition holds. It is tested before the first frame, so one that already
// holds costs no time. False means either that the limit passed or that a frame failed; callers
// look at m_exitStatus to tell which. A condition that is always false turns this into a plain
// wait.
bool HostSession::stepUntil(const std::function<bool()>& done, double limit)
{
    const double until = m_simulated + limit;
    while (!done()) {
        if (m_simulated >= until) return false;
        if (!frame()) return false;
    }
    return true;
}

void HostSession::readAudio()
{
    pf::AudioEngine* audio = pf::AudioEngine::shared();
    if (audio->callCount() == 0) return;
    for (std::size_t i = 0; i < audio->callCount(); ++i) {
        const pf::AudioEngine::Call& call = audio->callAt(i);
        if (call.op == "playEffect") {
            ++m_effects;
        } else if (call.op == "playBackgroundMusic") {
            // A theme started again right after itself is noted once: A, A, B, A is kept as A, B,
            // A.
            if (m_themes.empty() || m_themes.back() != call.name) m_themes.push_back(call.name);
        }
    }
    // Read once: the log is bounded, and the session counts it all.
    audio->clearCalls();
}

bool HostSession::bootToGame()
{
    // The later screens are accepted too, so a loading scene that came and went between two looks
    // is not waited for in vain.
    const bool loading = stepUntil(
        [this] {
            const Screen now = screen();
            return now == Screen::kLoading || now == Screen::kTrailer || now == Screen::kGame;
        },
        kBootLimit);
    // A failed frame has already printed its reason; going on would add a second and wrong one.
    // The same test follows the other waits.
    if (m_exitStatus != kExitOk) return false;
    if (!loading) {
        // Tells a library still waiting for its start from a boot scene that has stalled, since
        // the two have different causes.
        if (!kz::KZInitializer::getIsFrameworkInitialized())
            return fail("the framework never started: no device facts or network status reached it in 30 s");
        return fail("the boot scene never handed over to the loading scene in 30 s");
    }
    const bool loaded = stepUntil(
        [this] {
            const Screen now = screen();
            return now == Screen::kTrailer || now == Screen::kGame;
        },
        kLoadedLimit + kBootLimit);
    if (m_exitStatus != kExitOk) return false;
    if (!loaded) return fail("the loading scene never handed over to the trailer or the game");

    if (screen() == Screen::kTrailer) {
        // Only remembered for the session's report; a save that skips the trailer comes straight
        // to the game.
        m_sawTrailer = true;
        phase("trailer");
        if (!stepUntil([this] { return screen() == Screen::kGame; }, kTrailerLimit)) {
            if (m_exitStatus != kExitOk) return false;
            return fail(m_javaSide->getVideosPlayed() == 0 ? "the trailer never ended: it played no video"
                                                           : "the trailer never ended after its video");
        }
    }
    return true;
}

// Waits for the play area, tours home, plays any events that came up, then clears the run's state
// and taps play. True means the tap was sent, not that the run has begun: runFrame() sets
// m_started once the game runs.
bool HostSession::home()
{
    PlayButton* play = nullptr;
    const bool found = stepUntil(
        [this, &play] {
            if (screen() != Screen::kGame) return false;
            play = HostScreens::findNode<PlayButton>(HostScreens::runningScene());
            return HostScreens::touchable(play);
        },
        kHomeLimit);
    if (m_exitStatus != kExitOk) return false;
    if (!found) return fail("the home overlay cannot be read: no play area on the game scene");
    phase("home");
    if (m_run == 0) {
        // From the balance the loaded save gives, before anything on home changes it.
        m_before = readTotals();
        BGameManager* game = BGameManager::sharedBManager();
        m_ledger.start(game->getCoinCount(), game->getBoneCount());
    }
    // The tour comes first because its frames can bring a level-up event over home, which the
    // second call then plays.
    if (!homeTour() || !eventsOverHome()) return false;
    // The first pointer is stale after the tour's frames. No frame runs between this lookup and
    // the tap, so the new one holds.
    if (!stepUntil(
            [this, &play] {
                if (screen() != Screen::kGame) return false;
                play = HostScreens::findNode<PlayButton>(HostScreens::runningScene());
                return HostScreens::touchable(play);
            },
            kHomeLimit)) {
        if (m_exitStatus != kExitOk) return false;
        return fail("the home tour left no play area on screen");
    }
    // Taken after the tour, so coins spent in the shops are not charged to the run.
    m_runBefore = readTotals();
    // From here on m_run is the number of the run being played, counted from 1; during the tour
    // above it was still the number of runs finished.
    ++m_run;
    m_pickups->clear();
    // A new monitor for each run, so the transitions that give the end reason are this run's
    // alone.
    m_monitor = std::make_unique<HostRunMonitor>();
    m_runFrames = 0;
    m_heldUntil = 0.0;
    const GameManager* game = GameManager::sharedManager();
    // Asked before the run, because the tutorial may be completed in the middle of it and its
    // summary is still wanted.
    m_tutorialRun = game && !game->getFtuIsCompleted();
    m_lessons.clear();
    // A negative time means "not set", here and in the pause and offer fields, since 0 could be a
    // real moment.
    m_tutorialOverAt = -1.0;
    m_started = false;
    m_pastLimit = false;
    m_lettingGo = false;
    m_runOver = false;
    m_pauses = 0;
    for (int& count : m_offers)
        count = 0;
    m_offerSeen = nullptr;
    m_offerAnswerAt = -1.0;
    // Stands unless the monitor has seen a scripted transition; playRun() then puts that one's
    // name here.
    m_endReason = "the run ended";
    m_snapshot = HostStatusLine::Snapshot();

    // Tap the middle of the play area, as a finger would.
    const pf::Size size = play->getContentSize();
    const pf::Point centre = play->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
    tap(centre.x, centre.y);
    // Coins gained from the tap on belong to the run and no longer to home's gifts.
    m_ledger.setSource(HostLedger::kRuns);
    // The run's elapsed time is counted from this moment, in the limits, the pause and the status
    // line alike.
    m_tapAt = m_simulated;
    // A pause somewhere in the run's first part, if it is long enough for one.
    m_resumeAt = -1.0;
    m_pauseAt = -1.0;
    // The pause keeps the margin from both ends. A margin of 5 s in a run of 30 s would place it 5
    // to 25 s after the tap; at twice the margin or less the range would be empty or reversed, so
    // there is no pause.
    if (m_options.seconds > 2.0 * kPauseEarliest) {
        std::uniform_real_distribution<double> when(kPauseEarliest, m_options.seconds - kPauseEarliest);
        m_pauseAt = m_tapAt + when(m_choices);
    }
    // Made anew for each run, so the jumps, slides and swipes in the summary are this run's own.
    m_autopilot = std::make_unique<HostAutopilot>(static_cast<float>(m_options.windowWidth),
                                                  static_cast<float>(m_options.windowHeight));
    m_offerPopups->beginRun(m_run);
    return true;
}

// m_run still counts the finished runs here: 0 on the first visit, 1 between the first and second
// runs. The social screens and the shops are visited in that second case only, so a session of one
// run has neither.
bool HostSession::homeTour()
{
    if (!m_tour)
        m_tour = std::make_unique<HostHomeTour>(
            [this](const std::function<bool()>& done, double limit) { return stepUntil(done, limit); },
            [this](pf::Node* node) { return tapNode(node); }, [this] { return m_exitStatus != kExitOk; });
    m_status->phase(HostHomeTour::statusLine(readTotals().bestDistance));
    if (!m_tour->arrive(m_run == 0)) return false;
    // Between runs, the social screens; none once a level-up took home away.
    if (m_run != 1 || HostHomeTour::leftHome()) return true;
    if (!m_social) m_social = std::make_unique<HostSocialVisit>();
    if (!m_social->visit(*m_tour)) return false;
    // Asked again because the social visit ran frames, and a level-up may have come in one of
    // them.
    if (HostHomeTour::leftHome()) return true;
    if (!m_shops)
        m_shops = std::make_unique<HostShopVisit>(*m_javaSide, static_cast<unsigned int>(m_seed) ^ kShopChoicesSalt);
    return m_shops->visit(*m_tour);
}

// Called on each frame of the run. The first frame that shows an offer draws the answer; a later
// one, a simulated second on, taps it. Past the time limit the answer is to let it run out, so
// that the run can end.
void HostSession::answerReviveOffer(bool beforeLimit)
{
    GameLayer* layer = HostScreens::gameLayer();
    auto* offer = layer ? pf::cachedCast<SecondChancePopup>(layer->getChildByTag(GameLayer::kTagSecondChance)) : nullptr;
    if (!offer) {
        // Forgotten as soon as the offer is gone, so a later offer made at the same address still
        // counts as new.
        m_offerSeen = nullptr;
        return;
    }
    enum { kShown, kContinued, kClosed, kRanOut };
    if (offer != m_offerSeen) {
        m_offerSeen = offer;
        ++m_offers[kShown];
        // The bounds are both included: continue, close and run out are equally likely.
        std::uniform_int_distribution<int> choice(kContinued, kRanOut);
        m_offerChoice = beforeLimit ? choice(m_choices) : kRanOut;
        // A moment to read it, as a player would.
        m_offerAnswerAt = m_simulated + 1.0;
        if (m_offerChoice == kRanOut) {
            // Letting it run out needs no tap, so it is counted at once, and the negative time
            // below makes the later frames return early.
            ++m_offers[kRanOut];
            m_offerAnswerAt = -1.0;
        }
        return;
    }
    if (m_offerAnswerAt < 0.0 || m_simulated < m_offerAnswerAt) return;
    // Cleared before the tap, so one offer is answered at most once, even if the button cannot be
    // touched.
    m_offerAnswerAt = -1.0;
    if (m_offerChoice == kClosed && tapNode(offer->getCloseItem())) {
        ++m_offers[kClosed];
        return;
    }
    if (m_offerChoice == kContinued) {
        pf::Node* standard = offer->getStandardNode();
        for (pf::Node* child : standard ? standard->getChildren() : std::vector<pf::Node*>()) {
            // The first release button that takes the tap ends the search; one that is hidden is
            // passed over.
            if (pf::cachedCast<SecondChancePopupReleaseButton>(child) && tapNode(child)) {
                ++m_offers[kContinued];
                return;
            }
        }
    }
    // Nothing to tap: the countdown runs out.
    ++m_offers[kRanOut];
}

// Pauses a run at most once, over several calls. While m_resumeAt is set the pause menu is open
// and the call waits for its time; otherwise it waits for m_pauseAt.
void HostSession::pauseOnce()
{
    if (m_resumeAt >= 0.0) {
        if (m_simulated < m_resumeAt) return;
        // Cleared before the menu is looked for, so resuming is tried once.
        m_resumeAt = -1.0;
        pf::Scene* scene = pf::Director::shared()->getRunningScene();
        for (pf::Node* child : scene ? scene->getChildren() : std::vector<pf::Node*>()) {
            auto* menu = pf::cachedCast<PauseMenu>(child);
            // Resume is the menu's first item.
            if (menu && menu->getMenu() && !menu->getMenu()->getChildren().empty())
                tapNode(menu->getMenu()->getChildren().front());
        }
        return;
    }
    // A run that has not started yet keeps the pause waiting and does not lose it.
    if (m_pauseAt < 0.0 || m_simulated < m_pauseAt || !m_started) return;
    GameManager* game = GameManager::sharedManager();
    GameLayer* layer = HostScreens::gameLayer();
    HUDPermanent* hud = layer ? layer->getPermanentHud() : nullptr;
    // On foot and in play only: no pause while a script holds the run.
    if (!game || !game->getTouchSensitive() || !hud) return;
    // Reached only when the game takes touches. Until then the time stays set and the next frame
    // tries again; from here on the run's one pause is used up, whether or not the button takes
    // the tap.
    m_pauseAt = -1.0;
    // The autopilot's fingers are lifted first, so none is still down while the menu is open.
    m_autopilot->releaseAll();
    if (tapNode(hud->getPauseButton())) {
        ++m_pauses;
        m_resumeAt = m_simulated + kPauseHeld;
    }
}

// Tells whether the autopilot may stop steering and leave the run to end by itself. False wherever
// stopping would not end it, so runFrame() goes on dodging past the time limit.
bool HostSession::safeToLetGo()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    vantelo_mzk::Environment* environment = vantelo_mzk::EnvironmentManager::sharedManager()->getCurrentEnvironment();
    // With no hero or no environment there is nothing to steer through.
    if (!player || !environment) return true;
    // A milestone holds the truck back until its sign is passed and the
    // celebration is over: stuck before the sign, nothing would end the run.
    auto* truck = pf::cachedCast<BTruck>(world->getTruck());
    // The distance freeze and a limit on the truck's position are both signs of a milestone still
    // under way.
    if (game->isDistanceFreeze() || (truck && truck->getMaxPosition() != 0)) return false;
    if (tutorialHolds()) return false;
    const std::string& name = environment->getName();
    return name != "clouds" && name != "plane" && game->getSpecialState() == GameManager::kSpecialStateOnFoot;
}

// A position limit other than 0 is the milestone's hold, the same sign safeToLetGo() reads; here
// it is only passed on to the autopilot.
bool HostSession::truckHeld()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    auto* truck = world ? pf::cachedCast<BTruck>(world->getTruck()) : nullptr;
    return truck && truck->getMaxPosition() != 0;
}

bool HostSession::tutorialHolds()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    auto* truck = world ? pf::cachedCast<BTruck>(world->getTruck()) : nullptr;
    // The tutorial's truck stands still from its end until 200 m on.
    return game && (!game->getFtuIsCompleted() || (truck && !truck->getCanRunFTU()));
}

// Gives the tutorial step now shown, or 0 for none, which is also what the autopilot is told while
// the run winds down.
int HostSession::lessonOnScreen() const
{
    GameLayer* layer = HostScreens::gameLayer();
    auto* overlay = layer ? pf::cachedCast<HUDFtu>(layer->getChildByTag(GameLayer::kTagFtu)) : nullptr;
    if (!overlay || !HostScreens::visibleOnScreen(overlay)) return 0;
    // The end step's last panel shows nothing and stays up until the next
    // run is built: once the tutorial is over no lesson is on screen.
    const int step = overlay->getFtuState();
    GameManager* game = GameManager::sharedManager();
    // The condition is taken as a whole before the question mark. Once the tutorial is over, step
    // 5 gives 0 while step 7, a tip, is still given as 7.
    return game && game->getFtuIsCompleted() && step <= kLastLesson ? 0 : step;
}

void HostSession::tap(float x, float y)
{
    // Points (y up) to the view's pixels (y down).
    const pf::Size frameSize = pf::GLView::shared()->getFrameSize();
    const pf::Size win = pf::Director::shared()->getWinSize();
    const float sx = win.width > 0 ? frameSize.width / win.width : 1.0f;
    const float sy = win.height > 0 ? frameSize.height / win.height : 1.0f;
    const float px = x * sx;
    // The bottom edge, y 0, becomes the frame's full pixel height, and the top edge becomes 0.
    const float py = (win.height - y) * sy;
    // Not the finger number HostScreens::drag() uses, so the two gestures do not mix. The press
    // and the lift are sent together, with no frame between them.
    constexpr int kTapFinger = 9;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesBegin(nullptr, nullptr, kTapFinger, px, py);
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesEnd(nullptr, nullptr, kTapFinger, px, py);
}

// Reads the run's figures for the status line and the summary. Whatever part of the game is not
// there is given as 0 or "-", so it can be called at any point of the session.
void HostSession::takeSnapshot()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    m_snapshot.distance = game ? game->getDistance() : 0;
    m_snapshot.coins = game ? game->getCurrentCoinCount() : 0;
    m_snapshot.bones = game ? game->getBoneCount() : 0;
    m_snapshot.sausages = game ? game->getCurrentSausageCount() : 0;
    m_snapshot.environment = m_monitor ? m_monitor->getCurrentEnvironment() : "-";
    m_snapshot.state = stateText(game, player);
    m_snapshot.ticks = m_runFrames;
    // Counted from the tap on play, not from the session's start.
    m_snapshot.simulatedSeconds = m_simulated - m_tapAt;
}

void HostSession::traceFrame()
{
    if (!m_trace.is_open()) return;
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    char line[256];
    vantelo_mzk::Environment* environment = vantelo_mzk::EnvironmentManager::sharedManager()->getCurrentEnvironment();
    // The columns are the run's frame, distance, coins, state number, sausages, the hero's x and
    // y, the environment and the state in words. Without a game the state number is -1. snprintf
    // cuts a line that outgrows the buffer.
    std::snprintf(line, sizeof line, "%ld %d %d %d %d %.3f %.3f %s %s\n", m_runFrames, game ? game->getDistance() : 0,
                  game ? game->getCurrentCoinCount() : 0, game ? game->getSpecialState() : -1,
                  game ? game->getCurrentSausageCount() : 0, player ? player->getPositionX() : 0.0f,
                  player ? player->getPositionY() : 0.0f, environment ? environment->getName().c_str() : "-",
                  stateText(game, player).c_str());
    m_trace << line;
}

// Plays one frame of the run: decides what the fingers do, renders, then lets the monitor and the
// trace look. False means the run is over or the session failed, and playRun() tells them apart by
// m_exitStatus.
bool HostSession::runFrame()
{
    if (m_runOver || m_exitStatus != kExitOk) return false;
    // The fade towards the results already counts as the end, since the game scene no longer runs
    // by itself.
    if (screen() == Screen::kResults || screen() == Screen::kTransition) {
        m_runOver = true;
        return false;
    }
    GameManager* game = GameManager::sharedManager();
    if (!m_started) {
        // Once true it stays true for the run, so a game stopped later by a popup or by the run's
        // end is not taken for one that did not start.
        m_started = game && game->getGameRunning();
        if (!m_started && m_simulated - m_tapAt >= kPlayLimit)
            return fail("play never started the run: the tap on the play area left the game waiting");
    }
    // Past the limit the autopilot stops dodging, so the run ends the game's
    // way; it steers on where that would not end it: over the clouds, in
    // the plane's sky and while a milestone holds the truck back.
    const bool beforeLimit = m_simulated - m_tapAt < m_options.seconds;
    // Kept for the summary, which then begins the end reason with "time limit, then".
    if (!beforeLimit) m_pastLimit = true;
    // An offer open over the run pauses it: no pause button, no fingers.
    const bool offerOpen = m_offerPopups->step(m_simulated - m_tapAt, beforeLimit);
    if (beforeLimit && !offerOpen) pauseOnce();
    answerReviveOffer(beforeLimit);
    const bool windingDown = !beforeLimit && safeToLetGo();
    // Acts on a change only: fingers held down in one way of playing must not stay down in the
    // other, while lifting them on each frame would break up every gesture.
    if (windingDown != m_lettingGo) {
        m_lettingGo = windingDown;
        m_autopilot->releaseAll();
    }
    m_autopilot->setWindingDown(windingDown);
    // A milestone's stop or the tutorial's stretch holds the truck back.
    m_autopilot->setTruckHeld(truckHeld() || tutorialHolds());
    // No lesson while letting go, so the autopilot does not make the moves the tutorial asks for.
    m_autopilot->setLesson(windingDown ? 0 : lessonOnScreen());
    if (offerOpen)
        m_autopilot->releaseAll();
    else
        m_autopilot->step();
    // The touches above are sent before this render, so the frame already answers them, and the
    // monitor and the trace below see the result.
    if (!frame()) return false;
    ++m_runFrames;
    m_monitor->poll();
    traceFrame();
    // The line goes on past the limit: the wind-down is still the run.
    if (m_status->due(m_simulated - m_tapAt)) {
        takeSnapshot();
        m_status->update(m_snapshot);
    }
    return true;
}

// Plays frames until the run is over, guards against one that does not end, then waits for the
// results screen and prints the run's summary.
bool HostSession::playRun()
{
    m_status->begin(0);
    const auto realStart = WallClock::now();
    while (runFrame()) {
        if (m_options.realtime) {
            // In real time mode the lead of simulated time is slept off: 2.0 s simulated after 1.5
            // s real sleeps 0.5 s. A host that is too slow has a negative lead and does not wait.
            const double behind = (m_simulated - m_tapAt) - secondsSince(realStart);
            if (behind > 0) std::this_thread::sleep_for(std::chrono::duration<double>(behind));
        }
        // The minute for the run's end counts from the later of its limit
        // and the tutorial's hold, which no time limit shortens.
        const double elapsed = m_simulated - m_tapAt;
        if (m_tutorialRun) noteTutorial(elapsed);
        if (tutorialHolds()) {
            // Moves along with each held frame, so it ends up as the last moment of the hold; the
            // tutorial's summary prints it too.
            m_heldUntil = elapsed;
            if (elapsed >= kTutorialLimit) {
                m_status->interrupt();
                return fail("the tutorial still held the run back after ten simulated minutes");
            }
        }
        // With a limit of 30 s and a hold until 95 s, the minute runs from 95 and the failure
        // comes at 155 s. The later moment counts, not the sum of the two.
        if (m_pastLimit && elapsed >= std::max(m_options.seconds, m_heldUntil) + kRunEndLimit) {
            m_status->interrupt();
            return fail("the run did not end within a simulated minute of its time limit");
        }
    }
    if (m_exitStatus != kExitOk) return false;
    m_offerPopups->endRun();
    // The status line refreshes the snapshot only when it is due, so the closing figures are read
    // once more for the summary.
    takeSnapshot();
    m_autopilot->releaseAll();
    // How it ended, as the track's last scripted transition tells.
    const std::vector<int>& transitions = m_monitor->getTransitions();
    // Only the last transition tells the end; with none seen, the words set in home() stay.
    if (!transitions.empty()) m_endReason = HostRunMonitor::transitionName(transitions.back());
    if (!stepUntil([this] { return screen() == Screen::kResults; }, kHomeLimit)) {
        if (m_exitStatus != kExitOk) return false;
        return fail("the run ended but the results screen never came");
    }
    phase("results");
    // The settlement has saved by now; a second for the screen to settle.
    if (!stepUntil([] { return false; }, kResultsSettle) && m_exitStatus != kExitOk) return false;
    runSummary(secondsSince(realStart));
    return true;
}

void HostSession::noteTutorial(double elapsed)
{
    const int lesson = lessonOnScreen();
    // A lesson stays up for many frames and is noted when it changes: 1, 1, 3, 3, 4 is kept as 1,
    // 3, 4. Tips above the last lesson are left out.
    if (lesson != 0 && lesson <= kLastLesson && (m_lessons.empty() || m_lessons.back() != lesson))
        m_lessons.push_back(lesson);
    GameManager* game = GameManager::sharedManager();
    // Written the first time only, so it stays the moment the tutorial ended.
    if (m_tutorialOverAt < 0.0 && game && game->getFtuIsCompleted()) m_tutorialOverAt = elapsed;
}

void HostSession::tutorialSummary()
{
    // A run that began with the tutorial already done prints nothing here.
    if (!m_tutorialRun) return;
    std::string shown;
    for (int lesson : m_lessons) {
        if (!shown.empty()) shown += " > ";
        // The names follow the overlay's step numbers. One without a name here, such as 2, is
        // printed as "step 2".
        switch (lesson) {
        case 1:
            shown += "jump";
            break;
        case 3:
            shown += "slide";
            break;
        case 4:
            shown += "double jump";
            break;
        case 5:
            shown += "end";
            break;
        case 6:
            shown += "super state";
            break;
        default:
            shown += "step " + std::to_string(lesson);
            break;
        }
    }
    char when[96];
    if (m_tutorialOverAt < 0.0)
        std::snprintf(when, sizeof when, "not over when the run ended");
    else
        std::snprintf(when, sizeof when, "over after %.1f s, the truck chasing again after %.1f s", m_tutorialOverAt,
                      m_heldUntil);
    m_out << "  tutorial      " << (shown.empty() ? std::string("no lesson shown") : shown) << "; " << when << '\n';
}

// Taps the middle of the node. False, with no touch sent, when the node is null, hidden or off the
// scene, so callers can try one button after another.
bool HostSession::tapNode(pf::Node* node)
{
    if (!HostScreens::touchable(node)) return false;
    const pf::Size size = node->getContentSize();
    const pf::Point centre = node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
    tap(centre.x, centre.y);
    return true;
}

// Goes from the results to the next home: waits for the screen, lets an offer be visited, presses
// play and plays the events that follow.
bool HostSession::leaveResults()
{
    // The entering transition and the strip's slide, then play.
    if (!stepUntil([] { return false; }, kResultsWait) && m_exitStatus != kExitOk) return false;
    if (m_tour && !m_offerPopups->atResults(*m_tour, HostScreens::resultsLayer(), m_run)) return false;
    // The offer's visit let frames run: the screen is looked up again.
    ResultsLayer* layer = HostScreens::resultsLayer();
    if (!layer || !tapNode(layer->item("btPlay")))
        return fail("the results screen shows no play button to go on to the next run");
    // Both are ruled out, because the fade that follows the results is no longer the results but
    // not yet the next screen.
    if (!stepUntil([this] { return screen() != Screen::kResults && screen() != Screen::kTransition; }, kHomeLimit)) {
        if (m_exitStatus != kExitOk) return false;
        return fail("the results screen's play button led nowhere");
    }
    if (!playEvents()) return false;
    // playEvents() also returns true when there was no event to play, so where the session has
    // landed is tested here.
    if (screen() != Screen::kGame) return fail("the screens after the run did not lead back home");
    return true;
}

// Plays the event screens that follow one another until another screen is up. Each turn of the
// loop counts towards kMaxEvents, also one whose event was replaced, so a chain that leads in
// circles ends in a failure.
bool HostSession::playEvents()
{
    for (int shown = 0; screen() == Screen::kEvent; ++shown) {
        if (shown >= kMaxEvents) return fail("the events never led back home");
        auto* event = pf::cachedCast<EventScene>(pf::Director::shared()->getRunningScene());
        const int kind = event ? event->getEventType() : -1;
        phase("event " + eventName(kind));
        m_events.push_back(eventName(kind));
        // Its content first: the rewards and animations play out. The
        // missions event's view may level up meanwhile and put the level-up
        // event in its place; the scene is only compared, never read, after
        // the frames: whatever replaced it was made while it still lived.
        const pf::Scene* const shownScene = event;
        if (!stepUntil([] { return false; }, kEventWait) && m_exitStatus != kExitOk) return false;
        // The event gave way by itself, so there is nothing to tap: once the fade is over the loop
        // looks at whatever came in its place.
        if (pf::Director::shared()->getRunningScene() != shownScene) {
            if (!stepUntil([this] { return screen() != Screen::kTransition; }, kEventLimit)) {
                if (m_exitStatus != kExitOk) return false;
                return fail("the " + eventName(kind) + " event never led on");
            }
            continue;
        }
        EventLayer* layer = HostScreens::eventLayer();
        pf::Node* share = layer ? layer->getBtShare() : nullptr;
        // Share is tried first and leads on as well. Without it the play button is tried, then the
        // close button, and the first that takes the tap ends the search.
        const bool shared = tapNode(share);
        if (shared) ++m_shares;
        if (!shared && !(layer && (tapNode(layer->getBtPlay()) || tapNode(layer->getBtCloseNext()))))
            return fail("the " + eventName(kind) + " event shows neither Share nor Continue");
        // Both conditions are needed: the fade is already another scene, but the next screen is
        // not there until it is over.
        if (!stepUntil(
                [this, shownScene] {
                    return pf::Director::shared()->getRunningScene() != shownScene && screen() != Screen::kTransition;
                },
                kEventLimit)) {
            if (m_exitStatus != kExitOk) return false;
            return fail("the " + eventName(kind) + " event never led on");
        }
    }
    return true;
}

// Plays the events that came up over home and goes back to it. Arriving home runs frames that can
// bring up the next event, hence the loop and its limit.
bool HostSession::eventsOverHome()
{
    for (int round = 0; screen() == Screen::kEvent; ++round) {
        if (round >= kMaxEvents) return fail("the events over home never led back to it");
        if (!playEvents()) return false;
        // The play button has to be touchable, not just present, before the tour goes on.
        if (!stepUntil(
                [this] {
                    HomeLayer* home = screen() == Screen::kGame ? HostScreens::homeLayer() : nullptr;
                    return home && HostScreens::touchable(home->getPlayButton());
                },
                kHomeLimit)) {
            if (m_exitStatus != kExitOk) return false;
            return fail("the event over home did not lead back to it");
        }
        phase("home");
        if (!m_tour->arrive(false)) return false;
    }
    return true;
}

// The names also serve as keys: sessionTotals() counts the beaten friends by this text, so a name
// changed here must be changed there. A kind without a name, such as 2, reads "kind 2".
std::string HostSession::eventName(int kind)
{
    switch (kind) {
    case 0:
        return "level up";
    case 1:
        return "friend beaten";
    case 3:
        return "best distance";
    case 4:
        return "missions";
    case 5:
        return "daily challenge";
    case 6:
        return "milestone";
    default:
        return "kind " + std::to_string(kind);
    }
}

void HostSession::runSummary(double realSeconds)
{
    HostStatusLine::Summary summary;
    summary.run = m_run;
    summary.last = m_snapshot;
    // A run stopped after its limit with no transition seen reads "time limit, then the run
    // ended".
    summary.endReason = m_pastLimit ? "time limit, then " + m_endReason : m_endReason;
    summary.coinsPicked = m_pickups->getCoins();
    summary.bonesPicked = m_pickups->getBones();
    summary.sausagesPicked = m_pickups->getSausages();
    summary.starsPicked = m_pickups->getStars();
    summary.boxesPicked = m_pickups->getBoxes();
    summary.itemsPicked = m_pickups->getItems();
    summary.jumps = m_autopilot->getJumps();
    summary.slides = m_autopilot->getSlides();
    summary.swipes = m_autopilot->getSwipes();
    summary.pauses = m_pauses;
    // The four counts keep the order of the enum in answerReviveOffer(): shown, continued, closed,
    // ran out.
    for (int i = 0; i < 4; ++i)
        summary.offers[i] = m_offers[i];
    summary.realSeconds = realSeconds;
    summary.seed = m_seed;
    m_status->summary(summary, *m_monitor);
    m_runResults.push_back(std::to_string(m_snapshot.distance) + " m (" + summary.endReason + ")");
    tutorialSummary();
    // Read after the results screen has settled, when the run's gains are in the save document.
    // The settlement is a difference: 1200 coins before and 1350 after are told as 150, while the
    // average distance is given as it stands.
    const Totals after = readTotals();
    m_status->settlement(after.coins - m_runBefore.coins, after.bestDistance > m_runBefore.bestDistance,
                         after.plays - m_runBefore.plays, after.averageDistance);
    m_status->totals("save now", after.coins, after.bones, after.bestDistance, after.plays);
}

// Prints the lines that cover the whole session. The differences are taken from m_before, read on
// the first visit to home.
void HostSession::sessionTotals(const Totals& after)
{
    std::string runs;
    for (const std::string& result : m_runResults)
        runs += (runs.empty() ? "" : ", ") + result;
    m_out << "  runs          " << (runs.empty() ? "none" : runs) << "; best " << after.bestDistance << " m\n";
    m_ledger.summary(m_out);
    // A level that rose from 3 to 4 is printed as "3 -> 4", an unchanged one as "3 kept".
    m_out << "  missions      " << after.missionsDone - m_before.missionsDone << " done, level " << m_before.level
          << (after.level != m_before.level ? " -> " + std::to_string(after.level) : std::string(" kept")) << '\n';
    const long beaten = std::count(m_events.begin(), m_events.end(), std::string("friend beaten"));
    m_out << "  friends       " << beaten << " beaten, " << m_javaSide->getInvitationsSent() << " invitation"
          << (m_javaSide->getInvitationsSent() == 1 ? "" : "s") << " sent\n";
    const double real = secondsSince(m_start);
    char speed[160];
    // A session with no measurable real time gives a speed of 0 and no division by zero.
    std::snprintf(speed, sizeof speed, "  ticks         %ld simulated (%.1f s) in %.2f s real time: %.1fx real time\n",
                  m_frames, m_simulated, real, real > 0.0 ? m_simulated / real : 0.0);
    m_out << speed;
}

// Reads the game's save document as it stands in memory; what the file holds is told apart from it
// by the save watch. A field that is absent or not an integer counts as 0.
HostSession::Totals HostSession::readTotals()
{
    const Json::Value& userData = BGameSaveDocument::sharedDocument()->getDocument()["userData"];
    Totals totals;
    totals.coins = intOf(userData, "coinCount");
    totals.bones = intOf(userData, "boneCount");
    totals.bestDistance = intOf(userData, "maxDistance");
    totals.plays = intOf(userData, "nbPlay");
    totals.averageDistance = intOf(userData, "avgDistance");
    totals.level = intOf(userData, "currentLevel");
    const Json::Value& missions = userData["completedMissions"];
    if (missions.isString() && !missions.asString().empty()) {
        const std::string list = missions.asString();
        // The list is text parted by commas, so "3,7,12" has two commas and stands for three
        // missions. An empty text is kept out above, as it would count as one.
        totals.missionsDone = 1 + static_cast<int>(std::count(list.begin(), list.end(), ','));
    }
    return totals;
}

// Prints the closing report and gives the exit status. The autopilot, the network and the library
// are still up here; run() takes them down afterwards.
int HostSession::finish()
{
    const Totals after = readTotals();
    HostStatusLine::Session session;
    session.runs = m_run;
    session.seed = m_seed;
    session.trailer = m_sawTrailer;
    session.events = m_events;
    session.shares = m_shares;
    session.themes = m_themes;
    session.effects = m_effects;
    session.unanswered = m_javaSide->getUnanswered();
    for (const HostJavaSide::Reminder& reminder : m_javaSide->getReminders()) {
        session.reminderTimes.push_back(reminder.at);
        session.reminderIds.push_back(reminder.id);
    }
    m_status->session(session);
    sessionTotals(after);
    // The tour, the social visit and the shops are made when first needed, so a short session may
    // lack some of them.
    if (m_tour) m_tour->summary(m_out);
    if (m_social) m_social->summary(m_out);
    if (m_shops) m_shops->summary(m_out);
    m_offerPopups->summary(m_out);
    m_popups.summary(m_out);
    // Counts three of the service's methods and leaves the rest out. The map keeps them in
    // alphabetical order, so the line reads the same whatever order the calls came in.
    std::map<std::string, int> calls;
    for (const std::string& method : m_network->cloudMethods())
        if (method == "getFriends" || method == "getRanking" || method == "setMyScore") ++calls[method];
    m_out << "social replies: java side " << m_javaSide->getSocialReplies() << ", cloud";
    for (const auto& call : calls)
        m_out << ' ' << call.first << " × " << call.second;
    m_out << (calls.empty() ? " none" : "") << "; invitations sent " << m_javaSide->getInvitationsSent() << '\n';
    m_status->totals("save before", m_before.coins, m_before.bones, m_before.bestDistance, m_before.plays);
    // The watch adds its words only after a failed write, so an ordinary session ends with the
    // plain totals.
    m_status->totals("save after", after.coins, after.bones, after.bestDistance, after.plays, m_saveWatch->summary());
    pf::AutoreleasePool::shared().drain();
    // A session that played to its end still fails when the last write of the save did not reach
    // the disk.
    return m_saveWatch->checkDiskHoldsLastSave() ? kExitOk : kExitFailure;
}
