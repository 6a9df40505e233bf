/*
 * Plays the platform side of the utilities through BridgePeer, which records the messages sent and
 * delivers replies by callback name. A confirmation goes from dialog() to showConfirmDialog, which
 * sends it and keeps it pending; answer() then replies and steps one frame, so that the chosen
 * callback runs and adds a line to `answers`. Shared tokens held by the callbacks reveal when a
 * dialog has been deleted.
 */
#include "KZUtils.h"

#include "ConfirmDialog.h"
#include "LoadIndicator.h"
#include "pf/scene/Director.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;
// Replies are matched by these exact texts, so they must equal the names the utilities register.
const char* const kYes = "KZUtils::showConfirmDialogCallbackYes";
const char* const kNo = "KZUtils::showConfirmDialogCallbackNo";

class KZUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        utils = kz::KZUtils::sharedManager();
    }

    // A dialog whose callbacks note their answers; the token tells whether
    // the dialog (which holds copies of it) is still alive.
    kz::ConfirmDialog* dialog(const std::string& title, bool withYes = true)
    {
        // Ownership passes to showConfirmDialog, even when it refuses the dialog, so the tests
        // never delete one themselves.
        auto* d = new kz::ConfirmDialog();
        d->title = title;
        d->description = title + " ?";
        d->yesText = "Yes";
        d->noText = "No";
        auto token = tokens.emplace_back(std::make_shared<int>(0));
        if (withYes) d->yesCallback = [this, title, token] { answers.push_back(title + ":yes"); };
        // Set in every case, so the dialog holds a token copy even when it has no yes callback.
        d->noCallback = [this, title, token] { answers.push_back(title + ":no"); };
        return d;
    }
    // The index is the order of the dialog() calls. The vector itself accounts for one use; a
    // higher count means that a callback, and so its dialog, still exists.
    bool alive(std::size_t i) const { return tokens[i].use_count() > 1; }
    // The reply is only queued, so the frame step is needed before its effect can be checked.
    void answer(const char* name)
    {
        peer->reply(name, "{}");
        pf::test::step(kFrame);
    }

    BridgePeer* peer = nullptr;
    kz::KZUtils* utils = nullptr;
    std::vector<std::shared_ptr<int>> tokens;
    std::vector<std::string> answers;
};

} // namespace

TEST_F(KZUtilsTest, RegistersItsTwoAnswersUnderItsGroup)
{
    EXPECT_EQ(utils, kz::KZUtils::sharedManager());
    const auto registered = peer->registered();
    const std::vector<std::pair<std::string, std::string>> expected = {{"KZUtils", kYes}, {"KZUtils", kNo}};
    // The whole list is compared, so a missing, repeated or reordered registration fails.
    EXPECT_EQ(registered, expected);
}

TEST_F(KZUtilsTest, AlertsAndIndicatorsAreSentAsTheJavaSideExpects)
{
    kz::showAlert("Oops", "No network", "OK");
    kz::LoadIndicator indicator("shop");
    kz::showLoadIndicator(indicator);
    // The same record is used for hiding, now with the flag off, to show that the current value is
    // sent and not the default.
    indicator.animated = false;
    kz::hideLoadIndicator(indicator);

    ASSERT_EQ(peer->sent("utils").size(), 3u);
    const Json::Value alert = peer->sent("utils", "showAlert").at(0).params;
    EXPECT_EQ(alert["title"].asString(), "Oops");
    EXPECT_EQ(alert["description"].asString(), "No network");
    EXPECT_EQ(alert["buttonTitle"].asString(), "OK");
    // One entry more than the three checked by name. The other two messages are counted the same
    // way, 14 against 13 and 3 against 2, so an added or dropped key fails.
    EXPECT_EQ(alert.size(), 4u);

    // A record built only from an id sends the defaults.
    const Json::Value show = peer->sent("utils", "showLoadIndicator").at(0).params;
    EXPECT_EQ(show["indicatorId"].asString(), "shop");
    EXPECT_TRUE(show["animated"].isBool() && show["animated"].asBool());
    struct Number {
        const char* key;
        float value;
    } numbers[] = {{"opacity", 0.8f},          {"scale", 1.0f},           {"xOffset", 0.0f},
                   {"yOffset", 0.0f},          {"margin", 20.0f},         {"color.r", 0.0f},
                   {"color.g", 0.0f},          {"color.b", 0.0f},         {"indicatorColor.r", 1.0f},
                   {"indicatorColor.g", 1.0f}, {"indicatorColor.b", 1.0f}};
    for (const Number& n : numbers) {
        ASSERT_TRUE(show[n.key].isNumeric()) << n.key;
        EXPECT_FLOAT_EQ(show[n.key].asFloat(), n.value) << n.key;
    }
    EXPECT_EQ(show.size(), 14u);

    const Json::Value hide = peer->sent("utils", "hideLoadIndicator").at(0).params;
    EXPECT_EQ(hide["indicatorId"].asString(), "shop");
    EXPECT_FALSE(hide["animated"].asBool());
    EXPECT_EQ(hide.size(), 3u);
}

TEST_F(KZUtilsTest, AnAnswerRunsTheDialogsCallbackAndDeletesIt)
{
    ASSERT_TRUE(utils->showConfirmDialog(dialog("buy")));
    const Json::Value sent = peer->sent("utils", "showConfirm").at(0).params;
    EXPECT_EQ(sent["TITLE"].asString(), "buy");
    EXPECT_EQ(sent["DESCRIPTION"].asString(), "buy ?");
    EXPECT_EQ(sent["YES"].asString(), "Yes");
    EXPECT_EQ(sent["NO"].asString(), "No");

    // Answers come at the next frame, never inside the reply call.
    peer->reply(kYes, "{}");
    EXPECT_TRUE(answers.empty());
    pf::test::step(kFrame);
    EXPECT_EQ(answers, std::vector<std::string>{"buy:yes"});
    // The token count is back to one: the dialog and its callbacks were deleted once the answer
    // had been handled.
    EXPECT_FALSE(alive(0));
    EXPECT_EQ(utils->getPendingConfirmDialog(), nullptr);
    // The dictionary that carried the reply must have been released as well.
    EXPECT_TRUE(peer->unreleasedDictionaries().empty());

    // A second round shows that the pending place is free again and that the no answer reaches the
    // other callback.
    ASSERT_TRUE(utils->showConfirmDialog(dialog("quit")));
    answer(kNo);
    EXPECT_EQ(answers, (std::vector<std::string>{"buy:yes", "quit:no"}));
}

TEST_F(KZUtilsTest, AnswersWithoutADialogOrACallbackAreHarmless)
{
    // No dialog is pending, so the reply must simply be dropped.
    answer(kYes);
    EXPECT_TRUE(answers.empty());

    ASSERT_TRUE(utils->showConfirmDialog(dialog("rate", false)));
    // Neither a null payload nor a missing yes callback may keep the dialog from being deleted and
    // the pending place from being cleared.
    peer->reply(kYes, nullptr);
    pf::test::step(kFrame);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(alive(0));
    EXPECT_EQ(utils->getPendingConfirmDialog(), nullptr);
}

TEST_F(KZUtilsTest, ASecondConfirmationWhileOneIsPendingIsRefusedNotLeaked)
{
    ASSERT_TRUE(utils->showConfirmDialog(dialog("overwrite save")));
    EXPECT_FALSE(utils->showConfirmDialog(dialog("buy coins")));
    // The refused dialog is deleted at once, and the count below shows that nothing was sent for
    // it.
    EXPECT_FALSE(alive(1));
    EXPECT_EQ(peer->sent("utils", "showConfirm").size(), 1u);

    // The answer the player gave to the first dialog runs the first dialog's callback only.
    answer(kYes);
    EXPECT_EQ(answers, std::vector<std::string>{"overwrite save:yes"});
    EXPECT_FALSE(alive(0));
    // Once the first question is answered, a new one is accepted again.
    EXPECT_TRUE(utils->showConfirmDialog(dialog("buy coins")));
}

TEST_F(KZUtilsTest, ACallbackMayAskTheNextQuestion)
{
    auto* first = dialog("first");
    // Replaces the callback made by dialog(), so "first" adds nothing to `answers`. The pending
    // place has to be free before this runs, or the second question would be refused; it must not
    // be cleared afterwards either, or "second" would be lost.
    first->yesCallback = [this] { utils->showConfirmDialog(dialog("second")); };
    ASSERT_TRUE(utils->showConfirmDialog(first));
    answer(kYes);
    ASSERT_NE(utils->getPendingConfirmDialog(), nullptr);
    EXPECT_EQ(utils->getPendingConfirmDialog()->title, "second");
    EXPECT_EQ(peer->sent("utils", "showConfirm").size(), 2u);
    // This answer must reach the dialog opened from inside the callback.
    answer(kNo);
    EXPECT_EQ(answers, std::vector<std::string>{"second:no"});
}
