/*
 * Puts the game's shared managers into the state an end-of-run screen reads, opens the screen and
 * tells which scene came of it. SetUp places the test's temporary directory in front of the search
 * paths, so the tables and texts written there are the ones loaded. The helpers for missions,
 * daily challenge, friend and translations are called before showEvent, because an event takes its
 * data while it is built. TearDown clears the beaten friend and gives back the hold on the stage
 * scene.
 */
#include "EndOfRunFixture.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMissionManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Social/UserData.h"

#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <json/value.h>

#include <fstream>
#include <vector>

namespace gametest {

namespace {

// Only the stars vary; the goal stays at a distance of at least 200.
std::string missionsTable(int stars)
{
    return "id;description;stars;type;comparison;target;level\n1;Run 200 m;" + std::to_string(stars) +
           ";MISSION_DISTANCE;gte;200;1\n";
}

} // namespace

void EndOfRunFixture::SetUp()
{
    SocialFixture::SetUp();
    // The tests replace the stage scene; the base's teardown still reads it.
    if (scene) scene->retain();
    answer("getFriends", "[]");
    answer("getRanking", "[]");
    std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
    // First place matters: the first directory that has the file wins.
    paths.insert(paths.begin(), dir.slashPath());
    pf::FileUtils::shared()->setSearchPaths(paths);
}

void EndOfRunFixture::TearDown()
{
    // The manager outlives the test, so a friend left here would show up in the next one.
    BGameManager::sharedBManager()->setFriendsBeaten(nullptr);
    // The pointer is copied first, so the release that balances SetUp's retain does not depend on
    // what the base leaves in the member.
    pf::Scene* stage = scene;
    SocialFixture::TearDown();
    if (stage) stage->release();
}

void EndOfRunFixture::missions(bool done, int stars)
{
    std::ofstream(dir.file("missions.csv")) << missionsTable(stars);
    BimMissionManager* manager = BimMissionManager::getInstance();
    manager->load();
    // 250 is past the target of 200. It is saved after the load and before the objectives are
    // updated, so that the check sees it.
    if (done) manager->saveIntValue("MISSION_DISTANCE", 250);
    manager->updateAllObjectives();
    manager->checkMissions();
    // In a helper a failed ASSERT leaves only the helper; the calling test is marked failed but
    // goes on.
    ASSERT_EQ(manager->hasSuccessfulMissions(), done);
}

void EndOfRunFixture::dailyChallenge(bool won, int c1, int c2, int puzzle)
{
    Json::Value row(Json::objectValue);
    row["id"] = 0;
    row["active"] = 1;
    row["type"] = "standard";
    // Each day gets the same entries, so the rewards do not depend on the streak: c1 = 50 is
    // written "100-50" and the goal "100-3".
    for (const char* day : {"day1", "day2", "day3", "day4", "day5", "day5+"}) {
        const std::string d(day);
        row[d] = 10;
        row[d + "_c1"] = "100-" + std::to_string(c1);
        row[d + "_c2"] = "100-" + std::to_string(c2);
        row[d + "_puzzle"] = "100-" + std::to_string(puzzle);
        row[d + "_goalvalue"] = "100-3";
    }
    Json::Value table(Json::arrayValue);
    table.append(row);
    // This changes the player's level; a test that needs another one must set it after this call.
    BGameManager::sharedBManager()->setLevel(2);
    BGameSaveDocument::sharedDocument()->setDailyChallenges(table);
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    daily->updateData();
    ASSERT_TRUE(daily->hasDailyChallenge());
    // Three notifications reach the goal of 3, each carrying 0, the id of the row above.
    if (won)
        for (int i = 0; i < 3; ++i)
            pf::NotificationCenter::shared()->postNotification(
                DailyChallengeManager::kDailyChallengeIncrementNotification, pf::Integer::create(0));
    ASSERT_EQ(daily->isCompleted(), won);
}

void EndOfRunFixture::beatenFriend(const std::string& name, const std::string& socialId)
{
    auto user = std::make_shared<UserData>();
    user->setName(name);
    user->setFacebookId(socialId);
    user->setAuid(77);
    BGameManager::sharedBManager()->setFriendsBeaten(user);
}

void EndOfRunFixture::translations(const std::map<std::string, std::string>& texts)
{
    installTranslations(dir, texts);
}

// Returns null if the scene cannot be created, or if another scene is running after the frame in
// which the replacement takes place.
EventLayer* EndOfRunFixture::showEvent(int type, int from)
{
    EventScene* scene = EventScene::create(type, from);
    if (!scene) return nullptr;
    pf::Director::shared()->replaceScene(scene);
    pf::test::step(kFrame);
    return runningEvent() == scene ? scene->getEventLayer() : nullptr;
}

EventScene* EndOfRunFixture::runningEvent()
{
    return dynamic_cast<EventScene*>(pf::Director::shared()->getRunningScene());
}

// Looks only at the running scene's direct children for a GameLayer.
bool EndOfRunFixture::runningGame()
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!scene) return false;
    for (pf::Node* child : scene->getChildren())
        if (dynamic_cast<GameLayer*>(child)) return true;
    return false;
}

void EndOfRunFixture::tapOn(pf::Node* node)
{
    const pf::Size size = node->getContentSize();
    const pf::Point centre = node->convertToWorldSpace(pf::Point(size.width / 2.0f, size.height / 2.0f));
    pf::test::Touch::tap(centre.x, centre.y);
}

} // namespace gametest
