/*
 * Registers logging delegates with the shared KeypadDispatcher and injects back and menu presses.
 * A handler may add or remove delegates during a press: one removed gets no more of it, one added
 * waits for the next, and the dispatcher's reference to a removed delegate lasts until the press
 * is over.
 */
#include "pf/input/KeypadDelegate.h"
#include "pf/base/Ref.h"
#include "pf/input/KeypadDispatcher.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pf::KeypadDispatcher;
using Strings = std::vector<std::string>;

struct Keys : pf::KeypadDelegate {
    Keys(std::string name, Strings* log) : name(std::move(name)), log(log) {}
    void keyBackClicked() override
    {
        log->push_back(name + ":back");
        if (onBack) onBack();
    }
    void keyMenuClicked() override { log->push_back(name + ":menu"); }
    std::string name;
    Strings* log;
    std::function<void()> onBack;
};

// Plain Keys has no reference count; this one does, so the dispatcher's hold on it can be
// measured.
struct RefKeys : pf::Ref, Keys {
    using Keys::Keys;
};

} // namespace

TEST(KeypadDispatcher, DeliversInRegistrationOrderWithDeferredChanges)
{
    Strings log;
    KeypadDispatcher* keypad = KeypadDispatcher::shared();
    Keys game("game", &log), pause("pause", &log), dialog("dialog", &log);
    keypad->addDelegate(&game);
    keypad->addDelegate(&pause);
    keypad->addDelegate(&game); // ignored
    // The game's back handler opens a dialog and drops the pause layer.
    game.onBack = [&] {
        keypad->addDelegate(&dialog);
        keypad->removeDelegate(&pause);
        game.onBack = nullptr;
    };
    pf::test::Touch::pressBack();
    EXPECT_EQ(log, (Strings{"game:back"}));
    log.clear();
    pf::test::Touch::pressBack();
    pf::test::Touch::pressMenu();
    EXPECT_EQ(log, (Strings{"game:back", "dialog:back", "game:menu", "dialog:menu"}));
    EXPECT_EQ(keypad->delegateCount(), 2u);
    keypad->removeAllDelegates();
    EXPECT_FALSE(keypad->isRegistered(&game));
}

TEST(KeypadDispatcher, RetainsRefDelegatesUntilTheRemovalApplies)
{
    Strings log;
    KeypadDispatcher* keypad = KeypadDispatcher::shared();
    auto* layer = new RefKeys("layer", &log);
    keypad->addDelegate(layer);
    EXPECT_EQ(layer->retainCount(), 2u);
    unsigned int countInHandler = 0;
    layer->onBack = [&] {
        keypad->removeDelegate(layer);
        countInHandler = layer->retainCount();
    };
    pf::test::Touch::pressBack();
    // The creator and the dispatcher hold one reference each, even after the removal call. The
    // count falls to 1 when the press ends.
    EXPECT_EQ(countInHandler, 2u);
    EXPECT_EQ(layer->retainCount(), 1u);
    layer->release();
}
