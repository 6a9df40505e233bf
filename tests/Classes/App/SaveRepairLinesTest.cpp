// Every repair made while the managers read a loaded save names the save's
// file: the host shows the lines that do, and only those.

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Economy/CrmManager.h"
#include "Economy/ItemsManager.h"
#include "Economy/PushHomeManager.h"
#include "Progression/BimMissionManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Progression/NotificationManager.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "Services/AdServerManager.h"
#include "Social/GameCenterManager.h"
#include "Social/InviteFriendsManager.h"
#include "Social/UsersManager.h"
#include "pf/base/Log.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The line that tells of the repair, or an empty text.
std::string lineNaming(const std::string& path, const std::string& what)
{
    // Both texts must be in the same line: a repair that is logged without the path, or a path in
    // some other message, doesn't count. The first match wins.
    for (const pf::AndroidLogLine& line : pf::LogCapture::androidLines())
        if (line.text.find(path) != std::string::npos && line.text.find(what) != std::string::npos) return line.text;
    return std::string();
}

} // namespace

TEST(SaveRepairLines, EachManagersRepairOfALoadedSaveNamesTheFile)
{
    // One damaged save and the repair it should cause. The table covers one bad field or section
    // per row, so the expected line can be tied to a single cause.
    struct Case {
        const char* name;
        const char* json; // beside a current "userData" version
        // Runs after the document has loaded and makes one manager read it. The cloud version row
        // leaves this empty because the document checks that field itself while loading.
        std::function<void()> read;
        // The start of the expected message, with %s where the save's path belongs. It is matched
        // as part of a line, so the wording after it may change freely. A row without %s would
        // make the replace below throw, as find would return npos.
        const char* repair;
    };
    const Case cases[] = {
        {"a text coin count", R"({"userData":{"coinCount":"5000"}})",
         [] { BGameManager::sharedBManager()->load(); }, "BGameManager: %s: \"coinCount\" holds a text value"},
        {"milestones not a list", R"({"userData":{"milestonesID":{"a":1}}})",
         [] { BGameManager::sharedBManager()->load(); }, "BGameManager: %s: \"milestonesID\" is not a list"},
        {"a first save time below 0", R"({"userData":{"firstTimeSave":-5}})",
         [] { BGameManager::sharedBManager()->load(); }, "BGameManager: %s: \"firstTimeSave\" is not an unsigned"},
        {"an item count as a list", R"({"userData":{"items":{"mushroom2":[3]}}})",
         [] { ItemsManager::sharedItemsManager()->load(); }, "ItemsManager: %s: \"mushroom2\" holds a array value"},
        {"costumes not a list", R"({"userData":{"unlockedSuits":7}})",
         [] { ItemsManager::sharedItemsManager()->load(); }, "ItemsManager: %s: the saved \"unlockedSuits\""},
        {"a friend's best as a text", R"({"users":{"friends":[{"name":"Ann","maxDistance":"900"}]}})",
         [] { UsersManager::sharedManager(); }, "UsersManager: %s: \"maxDistance\" is not a 32-bit integer"},
        {"the users cache as a list", R"({"users":[1]})", [] { UsersManager::sharedManager(); },
         "UsersManager: %s: the cached \"users\" is not an object"},
        {"a CRM counter as a text", R"({"CRMData":{"nbScore":"4"}})", [] { CrmManager::getInstance()->init(); },
         "CrmManager: %s: \"nbScore\" holds a text value"},
        {"mission counters as a list", R"({"userData":{"missionsSave":[1]}})",
         [] { BimMissionManager::getInstance(); }, "BimMissionManager: %s: \"missionsSave\" is not an object"},
        {"a challenge flag as a number", R"({"userData":{"DailyChallengeData":{"completed":"yes"}}})",
         [] { DailyChallengeManager::sharedDailyChallengeManager(); },
         "DailyChallengeManager: %s: \"completed\" holds a text value"},
        {"a notification time below 0", R"({"NotificationManager":{"dateNotifBorne":-1}})",
         [] { NotificationManager::getInstance(); }, "NotificationManager: %s: \"dateNotifBorne\" holds a integer"},
        {"the rating uses as a text", R"({"BimRate":{"usesCount":"3"}})", [] { BimRate::getInstance()->load(); },
         "BimRate: %s: \"usesCount\" holds a text value"},
        {"an invitation without its time", R"({"userData":{"inviteFriends":[{"id":"f1","ts":"now"}]}})",
         [] { InviteFriendsManager::sharedManager()->init(); }, "InviteFriendsManager: %s: \"ts\" holds a text value"},
        {"the home push count as a text", R"({"PushHome":{"displayCount":"2"}})",
         [] { PushHomeManager::getInstance(); }, "PushHomeManager: %s: the saved \"displayCount\" is of the wrong"},
        {"the ad count as a flag", R"({"AdServerData":{"displayDelta":true}})",
         [] { AdServerManager::sharedManager(); }, "AdServerManager: %s: the saved \"displayDelta\" is of the wrong"},
        {"the cloud version as a text", R"({"cloudVersion":"3"})", [] {},
         "KZCloudUserDataDocument: %s: \"cloudVersion\" is of the wrong kind"},
        {"achievements as a list", R"({"userData":{"AchievementData":[1]}})",
         [] {
             // This manager is given the document by hand, and that has to come before the fetch
             // that reads from it.
             GameCenterManager* manager = GameCenterManager::sharedGameCenterManager();
             manager->setCloudUserDocument(BGameSaveDocument::sharedDocument());
             manager->fetchGameSaveDocument();
         },
         "[GameCenter] %s: \"AchievementData\" is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share managers and need a fresh read each time. Two of them only call
        // UsersManager::sharedManager(), so the second depends on the first row's manager not
        // being kept.
        pf::test::resetAll();
        // Built after the reset and destroyed at the end of each pass, so no two cases have their
        // environments alive together.
        auto environment = std::make_unique<gametest::GameEnvironment>();
        Json::Value root = gametest::parse(c.json);
        // Also creates "userData" in rows that lack it, such as the one with only "users", so
        // every save carries the current version and the damaged field is what sets the rows
        // apart.
        root["userData"]["version"] = BGameManager::kSaveVersion;
        gametest::writeSave(environment->savePath(), root.toStyledString());
        // Cleared after the save is written but before it is loaded: lines from the setup must not
        // count, while lines from the load must, as the cloud version row is repaired there.
        pf::LogCapture::clear();
        BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
        // Loading has to succeed in spite of the bad field, since these repairs are about values
        // and not about an unreadable file. A failure here ends the whole test, not just this row.
        ASSERT_TRUE(document->load());
        c.read();
        const std::string path = environment->savePath();
        std::string expected = c.repair;
        // With a save at /tmp/a/save, "BimRate: %s: ..." becomes "BimRate: /tmp/a/save: ...". The
        // path must therefore stand right after the manager's name, not just somewhere in the
        // line.
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_NE(lineNaming(path, expected), "") << "no line \"" << expected << "\" among:\n"
                                                   << [] {
                                                          // Collects the whole log for the failure message.
                                                          // The expectation evaluates what is streamed into it
                                                          // only when it fails, so passing rows don't pay for
                                                          // this.
                                                          std::string all;
                                                          for (const auto& line : pf::LogCapture::androidLines())
                                                              all += line.text + "\n";
                                                          return all;
                                                      }();
    }
}
