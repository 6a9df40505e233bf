/*
 * Drives the sales-report counters through simulated game runs and checks what goes to the cloud
 * and what stays in the save document. A helper raises the play count, bumps the score and action
 * counters, offers a report, saves and then waits until the network is idle. The counters live in
 * the manager and are copied to the "CRMData" object on save, from where a later init reads them
 * back. Reports are read from the recorded "setCRM" calls, whose "data" parameter is itself JSON
 * text.
 */
#include "Economy/CrmManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/CloudGameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::parseJson;

class CrmManagerTest : public gametest::CloudGameFixture {
protected:
    // What the game rules do at the end of each run.
    void endRun()
    {
        // The play count goes up before sendCRM because it decides whether a report is due. The
        // save comes after sending, so that the restarted counters are the ones stored.
        BGameManager* game = BGameManager::sharedBManager();
        game->setNbPlays(game->getNbPlays() + 1);
        crm->addScoresDelta();
        crm->addActionsDelta();
        crm->sendCRM();
        crm->save();
        ASSERT_TRUE(runUntilIdle());
    }

    const Json::Value& saved() const { return BGameSaveDocument::sharedDocument()->getDocument()["CRMData"]; }

    CrmManager* crm = CrmManager::getInstance();
};

TEST_F(CrmManagerTest, EveryFifthRunReportsTheCountersThenTheyRestart)
{
    BGameManager::sharedBManager()->setMaxDistance(812);
    crm->init();
    for (int run = 1; run <= 4; ++run)
        endRun();
    // Runs 1 to 4 only gather counts: nothing is sent and the save holds nbScore 4.
    EXPECT_TRUE(callsOf("setCRM").empty());
    EXPECT_EQ(saved()["nbScore"].asInt(), 4);

    crm->addItemsDelta();
    crm->addAchievementsDelta();
    endRun();
    std::vector<Json::Value> reports = callsOf("setCRM");
    ASSERT_EQ(reports.size(), 1u);
    // Logged out: no token parameter at all.
    EXPECT_FALSE(reports[0].isMember("fbToken"));
    const std::string text = reports[0]["data"].asString();
    EXPECT_NE(text.find("\n   "), std::string::npos) << "the report is the indented form";
    const Json::Value report = parseJson(text);
    EXPECT_EQ(report, parseJson(R"({"bestscore": 812, "scoreAvg": 0, "nbScore": 5, "items": 1, "achievements": 1,
                                    "actions": 5, "payments": 0, "locale": "fr_FR"})"));
    // endRun saves after the report, so the zeros are already in the document here.
    EXPECT_EQ(saved(), parseJson(R"({"nbScore": 0, "items": 0, "achievements": 0, "actions": 0, "payments": 0})"));

    // A store purchase between the reports shows in the next one.
    endRun();
    crm->addPaymentsDelta();
    crm->save();
    for (int run = 7; run <= 10; ++run)
        endRun();
    reports = callsOf("setCRM");
    ASSERT_EQ(reports.size(), 2u);
    // Runs 6 to 10 make up the second report, hence nbScore 5 again, with the one payment added
    // after run 6.
    EXPECT_EQ(parseJson(reports[1]["data"].asString())["payments"].asInt(), 1);
    EXPECT_EQ(parseJson(reports[1]["data"].asString())["nbScore"].asInt(), 5);
}

TEST_F(CrmManagerTest, ALoggedInPlayersReportCarriesHisToken)
{
    logIn("900", "T5");
    // With four plays already counted, the single endRun is the fifth and triggers the report.
    BGameManager::sharedBManager()->setNbPlays(4);
    endRun();
    const std::vector<Json::Value> reports = callsOf("setCRM");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["fbToken"].asString(), "T5");
}

TEST_F(CrmManagerTest, SavedCountersOfAnotherKindAreLeftAsTheyAre)
{
    struct Case {
        const char* name;
        const char* saved;
        int scores;
        int items;
    };
    // Each counter starts at 9, so a 9 after init means the saved value was refused. 4294967296 is
    // 2^32, one more than 32 unsigned bits can hold.
    const Case cases[] = {
        {"all readable", R"({"nbScore": 3, "items": 2, "achievements": 1, "actions": 3, "payments": 1})", 3, 2},
        {"text and out of range", R"({"nbScore": "7", "items": 4294967296})", 9, 9},
        {"not an object", R"([1, 2])", 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crm->setScoresDelta(9);
        crm->setItemsDelta(9);
        BGameSaveDocument::sharedDocument()->getDocument()["CRMData"] = parseJson(c.saved);
        crm->init();
        EXPECT_EQ(crm->getScoresDelta(), c.scores);
        EXPECT_EQ(crm->getItemsDelta(), c.items);
    }
    EXPECT_TRUE(logged("\"nbScore\" holds a text value"));
    // The next save makes the object again.
    crm->save();
    EXPECT_EQ(saved()["items"].asInt(), 9);
}

} // namespace
