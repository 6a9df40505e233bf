/*
 * Finds what a finger could touch by walking the running scene's node tree from a given root, and
 * plays drags through the renderer's touch entry points. The finders go depth first in child order
 * and give the first match, skipping hidden branches; the ones taking a selector name first have
 * the layout's owner turn it into a handler, then search by that handler. The screen lookups keep
 * nothing between calls, so their results hold only until the host renders again. Drags and list
 * checks work in scene points and convert to pixels only at the touch call.
 */
#include "HostScreens.h"

#include "KZPopup.h"
#include "Scenes/CreditsShopScene/CreditsShopLayer.h"
#include "Scenes/EventScene/EventLayer.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/FriendsScene/FriendsHelpLayer.h"
#include "Scenes/FriendsScene/FriendsLayer.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/MissionsScene/MissionsLayer.h"
#include "Scenes/Popup/AppRatingPopup/AppRatingPopup.h"
#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopup.h"
#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/DailyChallenge/DailyChallengePopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/Popup/ItemPush/ItemPushPopup.h"
#include "Scenes/Popup/PushHome/PushHomePopup.h"
#include "Scenes/Popup/SuitFacebookPopup.h"
#include "Scenes/Popup/UberInfoPopup/UberInfoPopup.h"
#include "Scenes/RankingView/RankingView.h"
#include "Scenes/ResultsScene/ResultsLayer.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "Scenes/SettingsScene/SettingsLayer.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"

#include "pf/base/CachedCast.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableView.h"
#include "pf/nodes/MenuItem.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"

#include <algorithm>

namespace HostScreens {

namespace {

// A node is added before its children are walked, which gives popups() its outermost-first order;
// a popup nested in another is listed as well.
void collectPopups(pf::Node* node, std::vector<kz::KZPopup*>& out)
{
    if (!node) return;
    if (auto* popup = pf::cachedCast<kz::KZPopup>(node)) out.push_back(popup);
    for (pf::Node* child : node->getChildren())
        collectPopups(child, out);
}

} // namespace

pf::Node* runningScene()
{
    return pf::Director::shared()->getRunningScene();
}

GameLayer* gameLayer()
{
    // Only the scene's direct children are looked at, unlike findNode(), which goes all the way
    // down.
    pf::Node* scene = runningScene();
    if (!scene) return nullptr;
    for (pf::Node* child : scene->getChildren())
        if (auto* layer = pf::cachedCast<GameLayer>(child)) return layer;
    return nullptr;
}

HomeLayer* homeLayer()
{
    // The overlay sits on the game scene beside the game layer.
    pf::Node* scene = runningScene();
    // Without a game layer the scene is not the game's, and no overlay is looked for.
    if (!scene || !gameLayer()) return nullptr;
    for (pf::Node* child : scene->getChildren())
        if (auto* home = pf::cachedCast<HomeLayer>(child)) return home;
    return nullptr;
}

ResultsLayer* resultsLayer()
{
    // While a fade is the running scene the cast finds no results scene, so the answer is null
    // until the fade is over.
    auto* results = pf::cachedCast<ResultsScene>(runningScene());
    return results ? results->getResultsLayer() : nullptr;
}

EventLayer* eventLayer()
{
    auto* event = pf::cachedCast<EventScene>(runningScene());
    return event ? event->getEventLayer() : nullptr;
}

bool visibleOnScreen(pf::Node* node)
{
    // One hidden ancestor hides the node. A null node falls through to true, which is why
    // touchable() tests for null first.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool touchable(pf::Node* node)
{
    // The visible flags alone would pass a node that has been taken off the scene; isRunning()
    // rules that out.
    return node && node->isRunning() && visibleOnScreen(node);
}

pf::MenuItem* findMenuItem(pf::Node* root, pf::SEL_MenuHandler selector)
{
    // A hidden root ends the search of its whole branch. The touchable() test below is still
    // needed, because the first root may itself sit under a hidden parent.
    if (!root || !root->isVisible()) return nullptr;
    auto* item = pf::cachedCast<pf::MenuItem>(root);
    // A match that is disabled does not end the search: its children and the later siblings are
    // still tried.
    if (item && item->getSelector() == selector && item->isEnabled() && touchable(item)) return item;
    for (pf::Node* child : root->getChildren())
        if (pf::MenuItem* found = findMenuItem(child, selector)) return found;
    return nullptr;
}

pf::Control* findControl(pf::Node* root, pf::SEL_ControlHandler action)
{
    if (!root || !root->isVisible()) return nullptr;
    if (auto* control = pf::cachedCast<pf::Control>(root)) {
        // A control may carry several handlers; one that matches is enough.
        if (control->isEnabled() && touchable(control))
            for (const pf::Control::Handler& handler : control->handlers())
                if (handler.action == action) return control;
    }
    for (pf::Node* child : root->getChildren())
        if (pf::Control* found = findControl(child, action)) return found;
    return nullptr;
}

pf::MenuItem* findMenuItem(pf::Node* root, pf::SelectorResolver* owner, const char* selectorName)
{
    if (!owner) return nullptr;
    // The owner gives the handler it would bind for this name. A null answer must stop here, since
    // searching for a null selector would match an item that has no handler.
    const pf::SEL_MenuHandler selector = owner->onResolveMenuSelector(pf::cachedCast<pf::Ref>(owner), selectorName);
    return selector ? findMenuItem(root, selector) : nullptr;
}

pf::Control* findControl(pf::Node* root, pf::SelectorResolver* owner, const char* selectorName)
{
    if (!owner) return nullptr;
    const pf::SEL_ControlHandler action = owner->onResolveControlSelector(pf::cachedCast<pf::Ref>(owner), selectorName);
    // As with menu items, an action the owner does not know ends in null, not in a search.
    return action ? findControl(root, action) : nullptr;
}

void drag(const pf::Point& from, const pf::Point& to)
{
    // Points (y up) to the view's pixels (y down).
    const pf::Size frameSize = pf::GLView::shared()->getFrameSize();
    const pf::Size win = pf::Director::shared()->getWinSize();
    // A 480-point window on a 960-pixel frame gives a scale of 2. A window without a size would
    // divide by zero, so the scale is then 1.
    const float sx = win.width > 0 ? frameSize.width / win.width : 1.0f;
    const float sy = win.height > 0 ? frameSize.height / win.height : 1.0f;
    auto px = [sx](float x) { return x * sx; };
    // In a window 320 points high at scale 2, y 300 lies 20 points below the top and becomes pixel
    // 40.
    auto py = [sy, &win](float y) { return (win.height - y) * sy; };
    constexpr int kDragFinger = 8;
    constexpr int kSteps = 8;
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesBegin(nullptr, nullptr, kDragFinger, px(from.x), py(from.y));
    // The steps run from 1/8 to 8/8, so the last move already lies on the end point and the lift
    // adds no distance. No frame is rendered in between: the library gets the whole gesture at
    // once.
    for (int step = 1; step <= kSteps; ++step) {
        const float t = static_cast<float>(step) / kSteps;
        Java_org_bimhophop_engine_EngineRenderer_nativeTouchesMove(
            nullptr, nullptr, kDragFinger, px(from.x + (to.x - from.x) * t), py(from.y + (to.y - from.y) * t));
    }
    Java_org_bimhophop_engine_EngineRenderer_nativeTouchesEnd(nullptr, nullptr, kDragFinger, px(to.x), py(to.y));
}

void scrollList(pf::TableView* table, float part)
{
    // With a view 400 points high and a part of 0.5 the finger goes from y 100 to y 300, half the
    // window, centred on its middle.
    const pf::Size view = table->getViewSize();
    drag(table->convertToWorldSpace(pf::Point(view.width / 2, view.height * (0.5f - part / 2))),
         table->convertToWorldSpace(pf::Point(view.width / 2, view.height * (0.5f + part / 2))));
}

bool inListWindow(pf::TableView* table, pf::Node* node)
{
    if (!table) return true;
    const pf::Size view = table->getViewSize();
    const pf::Point low = table->convertToWorldSpace(pf::Point(0, 0));
    // The corners are ordered by min and max below, so the test also holds when a flipped
    // transform swaps them. A centre exactly on the edge counts as inside.
    const pf::Point high = table->convertToWorldSpace(pf::Point(view.width, view.height));
    const pf::Size size = node->getContentSize();
    const pf::Point centre = node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
    return centre.x >= std::min(low.x, high.x) && centre.x <= std::max(low.x, high.x) &&
           centre.y >= std::min(low.y, high.y) && centre.y <= std::max(low.y, high.y);
}

std::vector<kz::KZPopup*> popups()
{
    std::vector<kz::KZPopup*> found;
    collectPopups(runningScene(), found);
    return found;
}

std::string popupName(kz::KZPopup* popup)
{
    // The first class that fits gives the name, so a class derived from another in this list has
    // to be tested before its base.
    if (pf::cachedCast<MissionsLayer>(popup)) return "missions popup";
    if (pf::cachedCast<SettingsLayer>(popup)) return "settings";
    if (pf::cachedCast<RankingView>(popup)) return "ranking popup";
    if (pf::cachedCast<FriendsLayer>(popup)) return "invitation list";
    if (pf::cachedCast<FriendsHelpLayer>(popup)) return "help request list";
    if (pf::cachedCast<DailyChallengePopup>(popup)) return "daily popup";
    if (auto* gift = pf::cachedCast<ChristmasRewardPushPopup>(popup)) {
        switch (gift->getPopup()) {
        case 1:
            return "first-run reward";
        case 3:
            return "new outfits";
        default:
            return "seasonal gift";
        }
    }
    if (auto* suit = pf::cachedCast<SuitFacebookPopup>(popup))
        return suit->getTypeEvent() == SuitFacebookPopup::kTypeConnect ? "social costume (log in)"
                                                                       : "social costume (obtained)";
    if (pf::cachedCast<AppRatingPopup>(popup)) return "rating prompt";
    if (pf::cachedCast<PushHomePopup>(popup)) return "offer";
    if (pf::cachedCast<CoinsDoublerPushPopup>(popup)) return "coins doubler offer";
    if (pf::cachedCast<CreditsPushPopup>(popup)) return "credits offer";
    if (pf::cachedCast<ItemPushPopup>(popup)) return "item offer";
    if (pf::cachedCast<UberInfoPopup>(popup)) return "super state info";
    if (pf::cachedCast<InAppSuccessPopup>(popup)) return "purchase success";
    if (pf::cachedCast<ItemsShopLayer>(popup)) return "items shop";
    if (pf::cachedCast<CreditsShopLayer>(popup)) return "credits shop";
    if (pf::cachedCast<SuitShopLayer>(popup)) return "costume shop";
    // A popup of a class not listed above still gets a name, though not one of its own.
    return "popup";
}

} // namespace HostScreens
