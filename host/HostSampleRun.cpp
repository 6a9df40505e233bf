/*
 * Runs one of two sample scenes as a user would, pressing buttons by their label and printing what
 * came of it. run() sets up a temporary folder, an application of its own and the library, then
 * hands over to runCloud() or runBilling(). Both step through runFrames(), which calls frame():
 * wait for transfers, render, let HostSampleJavaSide answer. In the cloud session a scripted
 * server on this machine stands in for the service, and the addresses are pointed at it before the
 * connector is created. Later presses build on earlier ones, so their order matters.
 */
#include "HostSampleRun.h"

#include "HostOptions.h"
#include "HostSampleJavaSide.h"

#include "adserver/KZAdServerSlot.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "cloud/sample/KZBillingSampleScene.h"
#include "cloud/sample/KZCloudSampleScene.h"
#include "initializer/KZInitializer.h"
#include "network/KZHTTPClient.h"
#include "support/server/CloudService.h"
#include "support/server/ScriptedServer.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/jni/JniHelper.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItem.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Application.h"
#include "pf/scene/Scene.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// The session's own service values: the scripted service is told the same.
const char* const kAppId = "140";
const char* const kApiKey = "host-sample-api-key";
const char* const kSigningConstant = "HostSampleSigningConstant0123456789";
const char* const kSaveFile = "HostSampleSave";
const char* const kSaveKey = "987654321";
// The begin and the end of a touch must carry the same id to make one tap.
constexpr int kTouchId = 1;

// Shared by the sessions of the process and not reset by run(), like the fault below: a value set
// by a test holds until it is set again.
double s_transferWaitLimit = HostSampleRun::kTransferWaitLimit;
bimtest::ServerFault s_serverFault;

// Finds labels by their exact text, line breaks included, and climbs from each to the nearest menu
// item around it. A label outside a menu item adds nothing; an item that holds the text twice is
// listed twice, which press() then refuses.
void collectButtons(pf::Node* node, const std::string& label, std::vector<pf::MenuItem*>& found)
{
    for (pf::Node* child : node->getChildren()) {
        auto* text = dynamic_cast<pf::LabelTTF*>(child);
        if (text && text->getString() == label) {
            for (pf::Node* up = child; up; up = up->getParent()) {
                if (auto* item = dynamic_cast<pf::MenuItem*>(up)) {
                    found.push_back(item);
                    break;
                }
            }
        }
        collectButtons(child, label, found);
    }
}

// Button labels may hold a line break: "Facebook\nLogin" prints as "Facebook Login".
std::string oneLine(const std::string& text)
{
    std::string line;
    for (char c : text)
        line += c == '\n' ? ' ' : c;
    return line;
}

std::string join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    // An empty list reads as "none", so a press without service calls still prints a full line.
    return text.empty() ? "none" : text;
}

const char* stateName(int state)
{
    switch (state) {
    case kz::KZCloudConnector::kSyncStateSynchronizing:
        return "synchronizing";
    case kz::KZCloudConnector::kSyncStateOffline:
        return "offline";
    case kz::KZCloudConnector::kSyncStateIdle:
        return "idle";
    default:
        return "unknown";
    }
}

// The application the sample scenes run under, in place of the game's: the
// director at 60 frames per second, the search paths, an empty first scene.
class SampleApplication : public pf::Application {
public:
    explicit SampleApplication(std::vector<std::string> searchPaths) : m_searchPaths(std::move(searchPaths)) {}

    bool applicationDidFinishLaunching() override
    {
        pf::Director* director = pf::Director::shared();
        director->setOpenGLView(pf::GLView::shared());
        director->setAnimationInterval(1.0 / 60.0);
        pf::FileUtils::shared()->setSearchPaths(m_searchPaths);
        director->runWithScene(pf::Scene::create());
        // Set last, so hasLaunched() tells run() that the set-up above was gone through.
        m_launched = true;
        return true;
    }
    void applicationDidEnterBackground() override { pf::Director::shared()->stopAnimation(); }
    void applicationWillEnterForeground() override { pf::Director::shared()->startAnimation(); }

    bool hasLaunched() const { return m_launched; }

private:
    std::vector<std::string> m_searchPaths;
    bool m_launched = false;
};

// A writable folder of the session's own, removed at the end.
class SessionFolder {
public:
    SessionFolder()
    {
        // mkdtemp() replaces the X's in place, so it needs a writable buffer and leaves the real
        // name in pattern. On failure m_path stays empty, which ok() reports.
        std::string pattern = (std::filesystem::temp_directory_path() / "bimhost-sample-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~SessionFolder()
    {
        // With an error code remove_all() reports a failure there instead of throwing, which in a
        // destructor would end the process.
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    bool ok() const { return !m_path.empty(); }
    std::string slashPath() const { return m_path + "/"; }

private:
    std::string m_path;
};

} // namespace

// Options and streams are kept by reference and must outlive the session.
HostSampleRun::HostSampleRun(const HostOptions& options, std::ostream& out, std::ostream& err)
    : m_options(options), m_out(out), m_err(err)
{
}

void HostSampleRun::setTransferWaitLimitForTesting(double seconds)
{
    s_transferWaitLimit = seconds;
}

void HostSampleRun::setServerFaultForTesting(const bimtest::ServerFault& fault)
{
    s_serverFault = fault;
}

int HostSampleRun::run()
{
    // Lives until run() returns, so the folder is still there while the scene is swapped out and
    // the pool drained at the end.
    SessionFolder folder;
    if (!folder.ok()) {
        m_err << "bimhost: no temporary writable folder" << std::endl;
        return kExitFailed;
    }

    SampleApplication* application = nullptr;
    const std::vector<std::string> searchPaths = {std::string(BIM_SOURCE_DIR) + "/content/assets",
                                                  std::string(BIM_BINARY_DIR) + "/content"};
    pf::JniHelper::setApplicationFactory([&application, searchPaths] {
        application = new SampleApplication(searchPaths);
        return application;
    });
    JNI_OnLoad(nullptr, nullptr);
    Java_org_bimhophop_engine_EngineRenderer_nativeInit(nullptr, nullptr, m_options.windowWidth,
                                                        m_options.windowHeight);
    if (!application || !application->hasLaunched()) {
        m_err << "bimhost: the application did not start" << std::endl;
        return kExitFailed;
    }
    // Set ahead of the session, so that files written under the writable path go away with the
    // folder.
    pf::FileUtils::shared()->setWritablePath(folder.slashPath());

    // Any scene name other than the cloud one runs the billing session.
    const int status = m_options.scene == HostOptions::kCloudSampleScene ? runCloud() : runBilling();
    // Done after a failed session too: an empty scene takes over, one frame runs on it, and the
    // pool lets go of what the session left.
    pf::Director::shared()->replaceScene(pf::Scene::create());
    Java_org_bimhophop_engine_EngineRenderer_nativeRender(nullptr, nullptr);
    pf::AutoreleasePool::shared().drain();
    return status;
}

bool HostSampleRun::frame(HostSampleJavaSide& javaSide)
{
    // Replies land on the same frame every session: no frame starts while a
    // transfer is still out.
    if (!kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(s_transferWaitLimit)) {
        m_err << "bimhost: a transfer was still in flight after " << s_transferWaitLimit << " s; session ended"
              << std::endl;
        // runFrames() passes this on, so a stuck transfer ends the session instead of holding it
        // up frame after frame.
        return false;
    }
    Java_org_bimhophop_engine_EngineRenderer_nativeRender(nullptr, nullptr);
    // After the frame, so that what it sent is answered before the next one starts.
    javaSide.answerNewMessages();
    ++m_frames;
    return true;
}

// Renders until done() holds or the time is used up, and returns true in both cases; false means
// only that a frame could not run. A caller that needs the condition must test it again. done() is
// asked after each frame, so at least one is rendered even if it held from the start. At 60 frames
// per second, 0.5 s gives 30 frames.
template <class Done> bool HostSampleRun::runFrames(HostSampleJavaSide& javaSide, float seconds, Done done)
{
    const double interval = pf::Director::shared()->getAnimationInterval();
    const long frames = static_cast<long>(seconds / interval);
    for (long i = 0; i < frames; ++i) {
        if (!frame(javaSide)) return false;
        if (done()) return true;
    }
    return true;
}

bool HostSampleRun::press(const std::string& label)
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    std::vector<pf::MenuItem*> found;
    if (scene) collectButtons(scene, label, found);
    // With no match or several it is not clear which button is meant, so nothing is touched.
    if (found.size() != 1) {
        m_err << "bimhost: no single button \"" << oneLine(label) << "\" on the screen" << std::endl;
        return false;
    }
    // The tap aims at the middle of the item, worked out in the item's own coordinates and then
    // converted to the world's.
    const pf::Size& size = found[0]->getContentSize();
    const pf::Point gl = found[0]->convertToWorldSpace(pf::Point(size.width / 2.0f, size.height / 2.0f));
    // The Java side reports touches in window pixels, y down.
    const pf::Point ui = pf::Director::shared()->convertToUI(gl);
    const pf::Size frameSize = pf::GLView::shared()->getFrameSize();
    const pf::Size win = pf::Director::shared()->getWinSize();
    // Scales from the director's units to window pixels: with a win width of 480 and a frame width
    // of 960, an x of 100 becomes 200. A size of zero leaves the value as it is instead of
    // dividing by it.
    const float x = ui.x * (win.width > 0 ? frameSize.width / win.width : 1.0f);
    const float y = ui.y * (win.height > 0 ? frameSize.height / win.height : 1.0f);
    // Begin and end come at the same point with no frame between them, so they make a tap and not
    // a drag.
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesBegin(nullptr, nullptr, kTouchId, x, y);
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesEnd(nullptr, nullptr, kTouchId, x, y);
    return true;
}

void HostSampleRun::printNewLogLines()
{
    const std::vector<pf::AndroidLogLine> lines = pf::LogCapture::androidLines();
    // Fewer lines than were already seen means the capture was started afresh, so reading begins
    // again at the first line.
    if (m_logSeen > lines.size()) m_logSeen = 0;
    // m_logSeen moves on in quiet mode too; only the printing is left out.
    for (; m_logSeen < lines.size(); ++m_logSeen)
        if (!m_options.quiet) m_out << "    " << oneLine(lines[m_logSeen].text) << "\n";
}

int HostSampleRun::runCloud()
{
    bimtest::ScriptedServer server;
    bimtest::CloudService cloud(kSigningConstant, kApiKey);
    cloud.addRoutes(server);
    if (!server.start()) {
        m_err << "bimhost: the scripted cloud service could not listen on 127.0.0.1" << std::endl;
        return kExitFailed;
    }
    // Set before the framework starts, so a fault chosen by a test is in place from the session's
    // first request.
    if (s_serverFault.kind != bimtest::ServerFault::kNone) server.misbehaveAll(s_serverFault);
    // Every maker host of the session is the scripted server.
    for (int arch : {kz::KZCloudConnector::kArchDevelopment, kz::KZCloudConnector::kArchPreProduction,
                     kz::KZCloudConnector::kArchProduction})
        kz::KZCloudConnectorSettings::setBaseAddress(arch, server.baseUrl());
    kz::KZAdServerSlot::setDevelopmentBaseAddress(server.baseUrl());
    kz::KZAdServerSlot::setProductionBaseAddress(server.baseUrl());
    kz::KZCloudConnectorSettings::setSigningConstant(kSigningConstant);

    HostSampleJavaSide javaSide;
    kz::KZInitializer::initialize();
    // Called by hand, because frame() only has Facebook and billing messages answered.
    javaSide.answerStartUp();
    if (!runFrames(javaSide, 5.0f, [] { return kz::KZInitializer::getIsFrameworkInitialized(); })) return kExitFailed;
    // Running out of time also makes runFrames() return true, so the flag has to be asked once
    // more.
    if (!kz::KZInitializer::getIsFrameworkInitialized()) {
        m_err << "bimhost: the framework did not start" << std::endl;
        return kExitFailed;
    }

    // Made with new and let go by release() at the end of this function.
    auto* connector = new kz::KZCloudConnector(kAppId, kApiKey, "2", kz::KZCloudConnector::kArchProduction,
                                               kz::KZCloudConnector::kDefaultAppPath,
                                               kz::KZCloudConnector::kDefaultQueueFileName, "1234567890", false);
    auto* document = new kz::KZCloudUserDataDocument(kSaveFile, kSaveKey);
    // Loaded before it is handed over, so the connector gets the document with its contents in
    // place.
    document->load();
    connector->setUserDataDocument(document);

    m_out << "scene cloud-sample: the scripted cloud service on 127.0.0.1" << std::endl;
    pf::Director::shared()->replaceScene(kz::KZCloudSampleScene::scene(connector));

    // Both counts are needed: a request may have left the queue while its transfer is still
    // pending, or wait in the queue with no transfer started.
    auto idle = [connector] {
        return connector->getqueue()->getSize() == 0 && kz::KZHTTPClient::getInstance().getPendingCount() == 0;
    };
    // From here on a failure is kept in status and not returned at once, so that the connector's
    // release() at the end is still reached.
    int status = kExitOk;
    // A scene that is still busy after two seconds is no failure; only a frame that could not run
    // is.
    if (!runFrames(javaSide, 2.0f, idle)) status = kExitFailed;
    printNewLogLines();

    // The order counts: the login comes before the friends, share and invite presses that use the
    // session, and the logout after them. The line breaks belong to the labels and must match them
    // exactly.
    const char* const presses[] = {"Save Game",        "Sync",          "Force Push", "Facebook\nLogin",
                                   "Get Friends",      "Perform Tests", "Share",      "Invite",
                                   "Facebook\nLogout", "Reset Cloud",   "Force Pull"};
    for (const char* label : presses) {
        if (status != kExitOk) break;
        // Emptied before each press, so the calls listed afterwards belong to this press alone.
        cloud.clearLog();
        if (!press(label)) {
            status = kExitFailed;
            break;
        }
        // Half a second for the Java side's answers and what they start, then
        // until the queue is through (each call request waits a second
        // behind the one before).
        if (!runFrames(javaSide, 0.5f, [] { return false; }) || !runFrames(javaSide, 30.0f, idle)) {
            status = kExitFailed;
            break;
        }
        // The "auth" calls are left out, so a press that led to nothing else is printed with
        // "none".
        std::vector<std::string> calls;
        for (const std::string& method : cloud.methods())
            if (method != "auth") calls.push_back(method);
        if (!m_options.quiet)
            m_out << "pressed \"" << oneLine(label) << "\": service calls " << join(calls) << "; sync "
                  << stateName(connector->getSyncState()) << "; cloud version " << document->getCloudVersion()
                  << std::endl;
        printNewLogLines();
    }

    // Prints the document's version beside the one the service holds for its NID, so a save that
    // did not arrive shows as a difference.
    if (status == kExitOk)
        m_out << "cloud-sample done: " << m_frames << " frames, save version " << document->getCloudVersion()
              << " held by the service at version " << cloud.save(document->getNID()).version << std::endl;
    // The connector goes before the server it talks to; a request still out
    // keeps it until its answer or failure lands.
    pf::Director::shared()->replaceScene(pf::Scene::create());
    // Six frames at 60 per second for the empty scene to take over. Their result is ignored, since
    // the session's work is done; after a failure they are skipped, so a stuck transfer is not
    // waited for again.
    if (status == kExitOk) runFrames(javaSide, 0.1f, [] { return false; });
    connector->release();
    return status;
}

// Takes its answers from HostSampleJavaSide alone, with no server and no connector. Nothing has to
// be released by hand, so a failure can return at once.
int HostSampleRun::runBilling()
{
    HostSampleJavaSide javaSide;
    kz::KZInitializer::initialize();
    javaSide.answerStartUp();
    if (!runFrames(javaSide, 5.0f, [] { return kz::KZInitializer::getIsFrameworkInitialized(); })) return kExitFailed;
    if (!kz::KZInitializer::getIsFrameworkInitialized()) {
        m_err << "bimhost: the framework did not start" << std::endl;
        return kExitFailed;
    }

    m_out << "scene billing-sample" << std::endl;
    pf::Director::shared()->replaceScene(kz::KZBillingSampleScene::scene());
    // Half a second for the scene to open, send its first billing messages and get the answers,
    // before a button is looked for.
    if (!runFrames(javaSide, 0.5f, [] { return false; })) return kExitFailed;
    printNewLogLines();

    // The first three are product titles from the scripted product list. "Doubler" has to come
    // before "Restore", which hands back only that product and would otherwise get no answer.
    const char* const presses[] = {"Coins", "Doubler", "Bones", "Restore"};
    for (const char* label : presses) {
        if (!press(label)) return kExitFailed;
        // The purchase and what the scene sends after it are answered within these 30 frames, so
        // the log lines printed below belong to this press.
        if (!runFrames(javaSide, 0.5f, [] { return false; })) return kExitFailed;
        if (!m_options.quiet) m_out << "pressed \"" << label << "\"" << std::endl;
        printNewLogLines();
    }
    // m_frames includes the frames spent on starting the framework, not only those after the
    // presses.
    m_out << "billing-sample done: " << m_frames << " frames" << std::endl;
    return kExitOk;
}
