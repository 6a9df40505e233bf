/*
 * Plays the Java side of the social-network connector and checks three outputs: the messages it
 * sends, the notifications it posts and the answers it hands on to callbacks named by the caller.
 * An answer first changes the connector's session, token or id, and may post notices in the same
 * step; the caller's follow-up hears of it one tick later. FollowUps stands in for that caller,
 * while a spy on the notification centre fills the list of posts. The framework must be started
 * before the connector is first asked for.
 */
#include "facebook/KZFacebookConnector.h"

#include "cloud/KZCloudConnector.h"
#include "framework/cloud/CloudTestSupport.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"
#include "support/ConsistencyGuard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using kz::KZFacebookConnector;
using pf::test::BridgePeer;

using Lines = std::vector<std::string>;

// "key=value" of a dictionary's text and flag entries, in order.
std::string describe(const pf::Dictionary* dict)
{
    // A missing dictionary gives "(null)" and an empty one gives an empty text, so the two stay
    // distinct in comparisons. A text and a flag give, for example, "callback=Game::done
    // posted=true"; entries of another kind show as "=?".
    if (!dict) return "(null)";
    std::string text;
    for (const pf::Dictionary::Element& e : *dict) {
        if (!text.empty()) text += " ";
        if (const auto* s = dynamic_cast<const pf::String*>(e.object))
            text += e.strKey + "=" + s->getString();
        else if (const auto* b = dynamic_cast<const pf::Bool*>(e.object))
            text += e.strKey + "=" + (b->getValue() ? "true" : "false");
        else
            text += e.strKey + "=?";
    }
    return text;
}

// The caller's side: follow-up callbacks of its own, as the game's
// social-network manager registers them.
class FollowUps : public pf::Node {
public:
    FollowUps()
    {
        // The three names share one handler, so the recorded answers do not tell which of them was
        // called. Tests see that only from the callback names carried inside the answer.
        for (const char* name : {"Game::onSuccess", "Game::onFail", "Game::done"})
            pf::JavaBridge::shared()->registerCallback(name, "FollowUps", this, bridge_selector(FollowUps::heard));
    }
    // Removes the registrations along with the object, since the bridge would otherwise go on
    // calling a deleted node.
    ~FollowUps() override { pf::JavaBridge::shared()->removeGroup("FollowUps"); }
    void heard(pf::Node*, void* data)
    {
        auto* dict = static_cast<pf::Dictionary*>(data);
        answers.push_back(describe(dict));
        // The handler owns the dictionary it receives and must release it after reading;
        // TearDown() fails on one left over. An answer without parameters arrives as null.
        if (dict) dict->release();
    }
    Lines answers;
};

// Gives each test a started framework, the shared connector, a set of follow-ups and the list of
// posts. SetUp() and TearDown() are also called by restart(), so they must be able to run several
// times on one fixture object.
class KZFacebookConnectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the connector is asked for, because building it earlier is a
        // programming error. The name given here is the device identity that posts fall back to
        // when a session is lost.
        cloudtest::startFramework("device-1");
        facebook = KZFacebookConnector::sharedConnector();
        followUps = new FollowUps();
        // Turns the four notices of interest into short lines, in the order they are posted; other
        // notifications are ignored. Objects are described too, so a notice that should carry none
        // shows up as "with object" and fails the comparison.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            if (name == kz::KZCloudConnector::kCheckForNIDChangeNotification)
                posts.push_back("identity " + describe(dynamic_cast<pf::Dictionary*>(object)));
            else if (name == KZFacebookConnector::kLoginDidSucceedNotification)
                posts.push_back(std::string("login ") + (dynamic_cast<pf::String*>(object)
                                                             ? static_cast<pf::String*>(object)->getString()
                                                             : "(no text)"));
            else if (name == KZFacebookConnector::kLoginDidFailNotification)
                posts.push_back(object ? "login failed with object" : "login failed");
            else if (name == KZFacebookConnector::kDidLogoutNotification)
                posts.push_back(object ? "logout with object" : "logout");
        });
        // Forgets the messages sent during start-up. The callback registrations outlast this call,
        // as the test of the seven answers reads them afterwards.
        BridgePeer::shared()->clear();
    }
    void TearDown() override
    {
        // The spy captures this fixture, so it is taken off first, before the objects it could
        // report on are released.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        followUps->release();
        EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty());
    }

    // The Java side answers; forwarded answers arrive one tick later.
    void answer(const char* callback, const char* json)
    {
        BridgePeer::shared()->reply(std::string("KZFacebookConnector::") + callback, json);
        pf::test::step(cloudtest::kFrame);
    }
    void tick() { pf::test::step(cloudtest::kFrame); }
    // A fresh process for the next case of a table.
    void restart(bool needed)
    {
        // Table tests pass false for the first case, which SetUp() has already prepared.
        if (!needed) return;
        // Ends the old state with its release check before everything is reset. The fixture object
        // itself lives on, so the list of posts has to be emptied by hand, and SetUp() then
        // fetches a new connector and new follow-ups.
        TearDown();
        pf::test::resetAll();
        posts.clear();
        SetUp();
    }
    void openSession(const char* token)
    {
        // A first login posts a notice and sends a request for the identity. Both are wiped below,
        // so a test starts with an open session and empty records. The answer names no follow-up,
        // so nothing is left to arrive on a later tick.
        answer("loginCallback", (std::string(R"({"isSessionOpen":true,"accessToken":")") + token + "\"}").c_str());
        posts.clear();
        BridgePeer::shared()->clear();
    }

    KZFacebookConnector* facebook = nullptr;
    FollowUps* followUps = nullptr;
    Lines posts;
};

} // namespace

TEST(KZFacebookConnectorStart, ConstructionBeforeStartUpIsAProgrammingError)
{
    // A plain TEST is used because the fixture would start the framework. The guard turns the
    // failed consistency check into an exception the test can catch.
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(KZFacebookConnector::sharedConnector(), kz::test::ConsistencyError);
    EXPECT_TRUE(pf::LogCapture::androidContains("Framework does not seems to be initialized"));
}

TEST_F(KZFacebookConnectorTest, RegistersItsSevenAnswersInOrder)
{
    Lines names;
    for (const auto& r : BridgePeer::shared()->registered())
        if (r.first == "KZFacebookConnector") names.push_back(r.second);
    // The whole list is compared, so a new callback or a changed order of registration has to be
    // entered here as well.
    EXPECT_EQ(names, (Lines{"KZFacebookConnector::validateTokenCallback", "KZFacebookConnector::loginCallback",
                            "KZFacebookConnector::logoutCallback", "KZFacebookConnector::shareCallback",
                            "KZFacebookConnector::requestCallback", "KZFacebookConnector::requestMeCallback",
                            "KZFacebookConnector::inviteCallback"}));
    EXPECT_EQ(facebook, KZFacebookConnector::sharedConnector());
    EXPECT_FALSE(facebook->getIsSessionOpen());
    EXPECT_EQ(facebook->getAccessToken(), "");
    EXPECT_EQ(facebook->getFacebookId(), "");
}

TEST_F(KZFacebookConnectorTest, EveryMessageCarriesExactlyItsKeys)
{
    facebook->setActiveSession("1234", "lite", {"email", "user_friends"});
    // A null scheme suffix leaves its key out of the message, whereas an empty permission list is
    // still sent as an empty array.
    facebook->setActiveSession("1234", nullptr, {});
    facebook->loginWithUI(true, "Game::onSuccess", "Game::onFail");
    facebook->loginWithUI(false);
    facebook->logout("Game::done");
    facebook->validateToken(nullptr);
    facebook->share("http://l", "http://p", "Bim", "cap", "desc", "Game::done");
    // This form of share() takes no caption, and the message then carries a single space in its
    // place, not an empty text or a missing key.
    facebook->share("http://l", "http://p", "Bim", "desc", "Game::done");
    facebook->invite("Join", "Run with me", "11,22", "Game::done");
    facebook->request("me/friends", {{"fields", "id,name"}, {"limit", "50"}}, "GET", "Game::done");
    // Empty parameters and a null callback both drop their keys, so the message is down to the
    // path and the method.
    facebook->request("me/scores", {}, "POST", nullptr);
    // Asks for the user's own record and names the connector's own callback, so the answer comes
    // back to the connector and not to the game.
    facebook->requestMe();

    const Lines expected = {
        R"({"method":"setActiveSession","appId":"1234","schemeSuffix":"lite","permissions":["email","user_friends"]})",
        R"({"method":"setActiveSession","appId":"1234","permissions":[]})",
        R"({"method":"loginWithUI","isWithUI":true,"successCallback":"Game::onSuccess","failcallback":"Game::onFail"})",
        R"({"method":"loginWithUI","isWithUI":false})",
        R"({"method":"logout","callback":"Game::done"})",
        R"({"method":"validateToken"})",
        R"({"method":"share","link":"http://l","picture":"http://p","name":"Bim","caption":"cap","description":"desc","callback":"Game::done"})",
        R"({"method":"share","link":"http://l","picture":"http://p","name":"Bim","caption":" ","description":"desc","callback":"Game::done"})",
        R"({"method":"invite","title":"Join","message":"Run with me","to":"11,22","callback":"Game::done"})",
        R"({"method":"request","graphPath":"me/friends","parameters":{"fields":"id,name","limit":"50"},"httpMethod":"GET","callback":"Game::done"})",
        R"({"method":"request","graphPath":"me/scores","httpMethod":"POST"})",
        R"({"method":"request","graphPath":"me","httpMethod":"GET","callback":"KZFacebookConnector::requestMeCallback"})",
    };
    const auto sent = BridgePeer::shared()->sent("facebook");
    ASSERT_EQ(sent.size(), expected.size());
    // Raw texts are compared, so the order of the keys, extra keys and the types of the values
    // count too.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent[i].raw, expected[i]) << i;
}

TEST_F(KZFacebookConnectorTest, ALoginOpensTheSessionAndTheIdentityFollows)
{
    answer("loginCallback", R"({"isSessionOpen":true,"accessToken":"T1","successCallback":"Game::onSuccess",
                                "failCallback":"Game::onFail"})");
    EXPECT_TRUE(facebook->getIsSessionOpen());
    EXPECT_EQ(facebook->getAccessToken(), "T1");
    EXPECT_EQ(posts, Lines{"login T1"});
    // Opening the session makes the connector ask for the identity by itself; the test sent no
    // such request.
    const auto me = BridgePeer::shared()->sent("facebook", "request");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].params["graphPath"].asString(), "me");
    // The caller hears at the next tick, never inside the connector's answer.
    EXPECT_TRUE(followUps->answers.empty());
    tick();
    EXPECT_EQ(followUps->answers,
              Lines{"isSessionOpen=true accessToken=T1 successCallback=Game::onSuccess failCallback=Game::onFail"});

    // The Java side answers the graph request; the identity answer is handed
    // on to the connector's own follow-up.
    answer("requestCallback", R"({"callback":"KZFacebookConnector::requestMeCallback",
                                  "result":"{\"id\":\"1000123\",\"name\":\"Bim Dog\"}"})");
    // The graph answer takes two hops. The first tick only hands it on to the callback it names,
    // and the next one reads the id out of the result, which is JSON text inside a JSON string.
    EXPECT_EQ(facebook->getFacebookId(), "");
    tick();
    EXPECT_EQ(facebook->getFacebookId(), "1000123");
    EXPECT_EQ(posts, (Lines{"login T1", "identity id=1000123 name=Bim Dog device=facebook"}));
}

TEST_F(KZFacebookConnectorTest, LoginAnswersThatChangeNoSessionPostNothing)
{
    openSession("T1");
    // Open again with a new token: stored, nothing else.
    answer("loginCallback", R"({"isSessionOpen":true,"accessToken":"T2","successCallback":"Game::onSuccess"})");
    // No session key: only the token changes.
    answer("loginCallback", R"({"accessToken":"T3","failCallback":"Game::onFail"})");
    // A session flag of another kind changes nothing.
    answer("loginCallback", R"({"isSessionOpen":"false","failCallback":"Game::onFail"})");
    // A wrongly forwarded answer would arrive only one tick later, so the extra tick is needed
    // before the follow-ups can be called silent.
    tick();
    EXPECT_TRUE(facebook->getIsSessionOpen());
    // The second answer stored T2 and the third T3. The last one carries no token and leaves T3 in
    // place.
    EXPECT_EQ(facebook->getAccessToken(), "T3");
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(followUps->answers.empty());
    EXPECT_TRUE(BridgePeer::shared()->sent("facebook").empty());
}

TEST_F(KZFacebookConnectorTest, LoginFailuresFallBackToTheDeviceIdentity)
{
    // In the second case nothing is stored and the answer brings no token, so both are empty and
    // count as the same. Opening a closed session with an unchanged token is treated as a failure,
    // even though the flag says open.
    struct Case {
        const char* name;
        const char* before; // token stored before, or null for a closed session
        const char* answer;
    } cases[] = {
        {"session closed by the answer", "T1", R"({"isSessionOpen":false,"failCallback":"Game::onFail"})"},
        {"opened with the token already stored", nullptr,
         R"({"isSessionOpen":true,"failCallback":"Game::onFail","successCallback":"Game::onSuccess"})"},
    };
    for (const Case& c : cases) {
        // The address comparison is false for the first element only, so each later case gets a
        // fresh process and no token carries over.
        restart(&c != cases);
        if (c.before) openSession(c.before);
        answer("loginCallback", c.answer);
        tick();
        // The failure notice comes first, then the device's own identity takes the place of the
        // social one.
        EXPECT_EQ(posts, (Lines{"login failed", "identity id=device-1 device=android"})) << c.name;
        ASSERT_EQ(followUps->answers.size(), 1u) << c.name;
        // Just a part is compared, since the two answers carry different keys. It shows which
        // callback names were handed on.
        EXPECT_NE(followUps->answers[0].find("failCallback=Game::onFail"), std::string::npos) << c.name;
        EXPECT_TRUE(BridgePeer::shared()->sent("facebook", "request").empty()) << c.name;
    }
}

TEST_F(KZFacebookConnectorTest, TokenValidationAnswers)
{
    // The token in an answer is stored once the validation counts as done, even when the verdict
    // is invalid: that case closes the session and still ends with "X". A validation that is not
    // done leaves both the session and the token alone.
    struct Case {
        const char* name;
        bool openBefore;
        const char* answer;
        bool openAfter;
        const char* token;
        Lines posts;
    } cases[] = {
        // Missing answers count as done and valid (kept as the Java side reads them).
        {"nothing said opens", false, R"({"callback":"Game::done"})", true, "", {}},
        {"done and valid",
         false,
         R"({"isValidationDone":true,"isValid":true,"accessToken":"V","callback":"Game::done"})",
         true,
         "V",
         {}},
        {"invalid closes",
         true,
         R"({"isValidationDone":true,"isValid":false,"accessToken":"X","callback":"Game::done"})",
         false,
         "X",
         {"identity id=device-1"}},
        {"not done changes nothing",
         true,
         R"({"isValidationDone":false,"isValid":false,"accessToken":"Y",
                                              "callback":"Game::done"})",
         true,
         "T",
         {}},
        {"a done flag of another kind is not done",
         false,
         R"({"isValidationDone":"yes","callback":"Game::done"})",
         false,
         "",
         {}},
    };
    for (const Case& c : cases) {
        restart(&c != cases);
        if (c.openBefore) openSession("T");
        answer("validateTokenCallback", c.answer);
        tick();
        EXPECT_EQ(facebook->getIsSessionOpen(), c.openAfter) << c.name;
        EXPECT_EQ(facebook->getAccessToken(), c.token) << c.name;
        // Opening by validation posts none of the watched notices, unlike a login. Closing posts
        // the device identity without the device key that login failures and logouts add.
        EXPECT_EQ(posts, c.posts) << c.name;
        // The caller hears in each case, including those where the validation is not done.
        ASSERT_EQ(followUps->answers.size(), 1u) << c.name;
    }
}

TEST_F(KZFacebookConnectorTest, LogoutClosesTheSessionButKeepsTheId)
{
    openSession("T1");
    answer("requestMeCallback", R"({"result":"{\"id\":\"42\",\"name\":\"Bim\"}"})");
    posts.clear();
    answer("logoutCallback", R"({"callback":"Game::done"})");
    EXPECT_FALSE(facebook->getIsSessionOpen());
    EXPECT_EQ(facebook->getAccessToken(), "");
    // The id outlives the session, while the token is emptied. Code that reads the id must not
    // take it as a sign of an open session.
    EXPECT_EQ(facebook->getFacebookId(), "42");
    // The order matters: the identity has already gone back to the device when the logout notice
    // is heard.
    EXPECT_EQ(posts, (Lines{"identity id=device-1 device=android", "logout"}));
    tick();
    EXPECT_EQ(followUps->answers, Lines{"callback=Game::done"});

    // An answer without parameters logs out all the same, with nothing to hand on.
    posts.clear();
    answer("logoutCallback", nullptr);
    tick();
    // The session was closed already, yet both notices are posted again. The count of follow-up
    // answers stays at 1, because a null answer names no one to call.
    EXPECT_EQ(posts, (Lines{"identity id=device-1 device=android", "logout"}));
    EXPECT_EQ(followUps->answers.size(), 1u);
}

TEST_F(KZFacebookConnectorTest, OtherAnswersAreOnlyHandedOnWhenTheyNameAFollowUp)
{
    answer("shareCallback", R"({"callback":"Game::done","posted":true})");
    answer("inviteCallback", R"({"callback":"Game::done","to":"11,22"})");
    answer("requestCallback", R"({"callback":"Game::done","result":"{}"})");
    answer("shareCallback", R"({"posted":true})");
    answer("inviteCallback", nullptr);
    // The callback entry has to be a text. An object in its place is treated like a missing name,
    // so just the first three of these six answers are handed on.
    answer("requestCallback", R"({"callback":{"not":"a name"}})");
    tick();
    EXPECT_EQ(followUps->answers, (Lines{"callback=Game::done posted=true", "callback=Game::done to=11,22",
                                         "callback=Game::done result={}"}));
    EXPECT_TRUE(posts.empty());
}

TEST_F(KZFacebookConnectorTest, IdentityAnswersThatCannotBeReadChangeNothing)
{
    // Nested past what the JSON reader takes.
    const std::string deep = R"({"result":")" + std::string(5000, '[') + std::string(5000, ']') + R"("})";
    struct Case {
        const char* answer;
        const char* id;
        Lines posts;
    } cases[] = {
        {R"({})", "", {}},
        {R"({"result":"not json"})", "", {}},
        {R"({"result":"[1,2]"})", "", {}},
        {deep.c_str(), "", {}},
        {R"({"result":"{\"id\":12345,\"name\":\"Bim\"}"})", "", {}},
        // An id without a name is kept, but announces nothing.
        {R"({"result":"{\"id\":\"777\",\"name\":5}"})", "777", {}},
        {R"({"result":"{\"id\":\"888\",\"name\":\"Bim\"}"})", "888", {"identity id=888 name=Bim device=facebook"}},
    };
    // The cases share one connector without a restart, so their order counts: those expecting an
    // empty id must come before 777 is stored. An id given as a number, like 12345, is refused and
    // not turned into text.
    for (const Case& c : cases) {
        // Emptied for each case, so a notice is charged to the answer that caused it.
        posts.clear();
        answer("requestMeCallback", c.answer);
        if (*c.id)
            EXPECT_EQ(facebook->getFacebookId(), c.id) << c.answer;
        else
            EXPECT_EQ(facebook->getFacebookId(), "") << c.answer;
        EXPECT_EQ(posts, c.posts) << c.answer;
    }
}
