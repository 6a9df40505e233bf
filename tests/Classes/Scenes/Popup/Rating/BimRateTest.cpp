// The rating prompt's counters in the save document: read at load, written
// by every counted use, restarted when a rated app was updated.
#include "Scenes/Popup/Rating/BimRate.h"

#include "BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <memory>

namespace {

class Rating : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        document->load();
    }

    Json::Value& section() { return document->getDocument()["BimRate"]; }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
};

TEST_F(Rating, CountersComeFromTheSaveAndEachUseIsWrittenBack)
{
    Json::Reader().parse(R"({"usesCount": 4, "eventCount": 7})", section());
    BimRate* rate = BimRate::getInstance();
    rate->load();
    EXPECT_TRUE(rate->getIsLoading());
    EXPECT_EQ(4, rate->getUsesCount());
    EXPECT_EQ(7, rate->getEventCount());
    EXPECT_FALSE(rate->getAppAlreadyRated());

    rate->incEventCount();
    EXPECT_EQ(7, section()["eventCount"].asInt()) << "an event is not saved by itself";
    rate->incUsesCount();
    EXPECT_EQ(5, section()["usesCount"].asInt());
    EXPECT_EQ(8, section()["eventCount"].asInt());
    EXPECT_TRUE(section()["lastVersionRated"].isString());
    EXPECT_TRUE(section()["previousAppVersion"].isString());
}

TEST_F(Rating, ARatedAppThatWasUpdatedCountsAgain)
{
    struct Case {
        const char* saved;
        int uses;
        bool rated;
    };
    // The running version is never "0.9": the previous version differs. A
    // load keeps what a key it lacks left, so the rated case comes last.
    const Case cases[] = {
        {R"({"usesCount": 4, "previousAppVersion": "0.9"})", 4, false},
        {R"({"usesCount": "four", "eventCount": [2]})", 0, false},
        {R"({"usesCount": 4, "lastVersionRated": "0.9", "previousAppVersion": "0.9"})", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        BimRate* rate = BimRate::getInstance();
        rate->setUsesCount(0);
        Json::Reader().parse(c.saved, section());
        rate->load();
        EXPECT_EQ(c.uses, rate->getUsesCount());
        EXPECT_EQ(c.rated, rate->getAppAlreadyRated());
    }
}

TEST(RatingLink, NamesThePackage)
{
    BimRate* rate = BimRate::getInstance();
    rate->setAppPackageName("com.vantelo.tundrabolt");
    EXPECT_EQ("market://details?id=com.vantelo.tundrabolt", rate->getRatingUrl());
}

} // namespace
