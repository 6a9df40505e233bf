/*
 * Shows the end of a run: distance, coins earned, a promoted item and a small ranking strip, with
 * the ways on to shop or next scene. init fetches the item and the lists and registers for
 * callbacks; onEnter lays the screen out once and starts the animations;
 * onEnterTransitionDidFinish fills in the coin and bone counts. The strip and the item panel share
 * one place, and switchAnim slides one in while the other leaves. Layout nodes are looked up by
 * name in m_bound, and a missing one is skipped. Purchases, closing popups and ranking replies
 * arrive later and refresh their own part.
 */
#include "Scenes/ResultsScene/ResultsLayer.h"

#include "Services/BCloudConnector.h"
#include "Services/BCloudSyncStateIndicator.h"
#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Progression/BimMissionManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "KZPopup.h"
#include "KZTranslation.h"
#include "KZUtils.h"
#include "MessageString.h"
#include "Economy/PushItemManager.h"
#include "Scenes/Cells/FacebookConnectionCellMiniLoader.h"
#include "Scenes/Cells/MiniRankingCellLoader.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/FriendsScene/FriendsLayer.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/RankingView/RankingView.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "App/TranslatedFormat.h"
#include "billing/KZBillingProduct.h"
#include "facebook/KZFacebookConnector.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/actions/Actions.h"
#include "pf/base/Dictionary.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/lists/TableView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <algorithm>

namespace {

constexpr std::size_t kTopTen = 10;

// Falls back to the key itself, so a missing translation shows up as its key instead of an empty
// label. The text is copied by its stored length and does not depend on a terminating zero.
std::string tr(const char* key)
{
    const MessageString* text = kz::getTranslation(key);
    return text && text->text ? std::string(text->text, static_cast<std::size_t>(text->length)) : std::string(key);
}

// This helper and the three after it accept a null node, so the layout may leave out a label or
// panel without each caller having to test for it.
void show(pf::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

// The cast skips nodes that have no opacity of their own, such as plain containers.
void fade(pf::Node* node, unsigned char opacity)
{
    if (auto* rgba = dynamic_cast<pf::RGBAProtocol*>(node)) rgba->setOpacity(opacity);
}

void run(pf::Node* node, pf::Action* action)
{
    if (node && action) node->runAction(action);
}

void setText(pf::LabelTTF* label, const std::string& text)
{
    if (label) label->setString(text);
}

std::string number(const char* format, int value)
{
    return TranslatedFormat::withInt(format, value);
}

float gameScale()
{
    return BGameManager::sharedBManager()->getScale();
}

bool sessionOpen()
{
    return kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen();
}

// Without an active connector the event is dropped.
void addEvent(const kz::KZInsightsEvent& event)
{
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector()) connector->addEvent(event);
}

} // namespace

ResultsLayer* ResultsLayer::create()
{
    return pf::createAutoreleased<ResultsLayer>();
}

// Each entry gives a layout name, the kind of node expected and the slot filled by onAssignMember.
// The accessors below look up by the same strings, and the helpers pass over null, so a misspelt
// name does not fail loudly: that part of the screen just stays untouched.
ResultsLayer::ResultsLayer()
    : m_bound{
          {"distanceLblBis", NamedMembers::kLabel, nullptr},
          {"unityDistanceLblBis", NamedMembers::kLabel, nullptr},
          {"txtCoinDoubler", NamedMembers::kLabel, nullptr},
          {"nameItem", NamedMembers::kLabel, nullptr},
          {"titlePush", NamedMembers::kLabel, nullptr},
          {"nbCredits", NamedMembers::kLabel, nullptr},
          {"nbBones", NamedMembers::kLabel, nullptr},
          {"bigCoin", NamedMembers::kSprite, nullptr},
          {"imgItem", NamedMembers::kSprite, nullptr},
          {"imgSecondCoin", NamedMembers::kSprite, nullptr},
          {"backgroundCoins", NamedMembers::kSprite, nullptr},
          {"containerTableView", NamedMembers::kNode, nullptr},
          {"x2TicketBlock", NamedMembers::kNode, nullptr},
          {"containerPushItem", NamedMembers::kNode, nullptr},
          {"coinsTotal", NamedMembers::kNode, nullptr},
          {"containerBoutons", NamedMembers::kNode, nullptr},
          {"btBuy", NamedMembers::kButton, nullptr},
          {"btSwitch", NamedMembers::kButton, nullptr},
          {"btSwitch2", NamedMembers::kButton, nullptr},
          {"btKey", NamedMembers::kButton, nullptr},
          {"btToogleRanking", NamedMembers::kMenu, nullptr},
          {"btRankingFriends", NamedMembers::kMenuItem, nullptr},
          {"btRankingWorld", NamedMembers::kMenuItem, nullptr},
          {"btPlay", NamedMembers::kMenuItem, nullptr},
          {"btShop", NamedMembers::kMenuItem, nullptr},
      }
{
}

ResultsLayer::~ResultsLayer()
{
    // Listeners and observers go first, so no callback can arrive while the members below are
    // being released.
    FacebookManager::removeListener(this);
    if (UsersManager* users = UsersManager::existingManager()) users->removeListener(this);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    if (m_tableView) {
        // Rows a running download keeps alive must not call back into a screen that went.
        if (pf::Node* rows = m_tableView->getContainer())
            for (pf::Node* child : rows->getChildren())
                if (auto* row = dynamic_cast<MiniRankingCell*>(child)) row->setDelegate(nullptr);
        // The table can live on if something else holds it, and it must then not ask a deleted
        // screen for rows.
        m_tableView->setDataSource(nullptr);
    }
    if (m_loginRow) m_loginRow->setDelegate(nullptr);
    pf::safeRelease(m_loginRow);
    pf::safeRelease(m_tableView);
    pf::safeRelease(m_library);
    pf::safeRelease(m_pushedItem);
    pf::safeRelease(m_creditsPush);
    NamedMembers::releaseAll(m_bound);
    pf::safeRelease(distanceLbl);
    pf::safeRelease(creditsGainedLbl);
    pf::safeRelease(unityDistanceLbl);
}

bool ResultsLayer::init()
{
    if (!pf::Layer::init()) return false;
    // The library is kept for the life of the screen, because tableCellAtIndex reads new rows from
    // the layout with it whenever the table has none to reuse.
    m_library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    m_library->retain();
    m_library->registerNodeLoader(MiniRankingCell::kDesignerClass, MiniRankingCellLoader::loader());
    m_library->registerNodeLoader(FacebookConnectionCellMini::kDesignerClass,
                                  FacebookConnectionCellMiniLoader::loader());

    // getPush reports through m_pushFound whether there is an item to promote; showPushedItem
    // wants both the flag and the pointer. The item is retained because it is used again when the
    // player buys.
    m_pushedItem = PushItemManager::sharedPushItemManager()->getPush(m_pushFound, 1);
    if (m_pushedItem) m_pushedItem->retain();

    UsersManager* users = UsersManager::sharedManager();
    // The lists are copied and ranked at once, so the strip has rows from the start. Replies
    // replace the copies through the UsersManager callbacks.
    users->refreshWorld(false);
    m_world = users->getWorldRank();
    sortWorld();
    users->refreshFriends(true);
    m_friends = users->getFriendsRank();
    sortFriends();
    users->refreshPlayer();
    m_player = users->getPlayer();
    users->addListener(this);
    FacebookManager::addListener(this);

    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    // Three handlers share the notifications: a finished purchase, a popup that closed, and
    // changes of the coin or bone count, which need no more than new numbers.
    centre->addObserver(this, notification_selector(ResultsLayer::purchaseSucceeded),
                        InAppManager::kProductPurchaseSucceededNotification);
    centre->addObserver(this, notification_selector(ResultsLayer::refreshLayer),
                        kz::KZPopup::kKZPopupOnCloseNotification);
    for (const char* name :
         {BGameManager::kRefreshGameScreensNotification, vantelo_mzk::GameManager::kCoinCountUpdatedNotification,
          vantelo_mzk::GameManager::kBoneCountUpdatedNotification})
        centre->addObserver(this, notification_selector(ResultsLayer::refreshNode), name);
    m_leaving = false;
    m_itemBought = false;
    m_itemPanelShown = false;
    m_switchEnabled = true;
    return true;
}

// The new label is held by a reference that the destructor gives back; the two setters below work
// the same way.
void ResultsLayer::setDistanceLbl(pf::LabelTTF* label)
{
    pf::assignRetained(distanceLbl, label);
}

void ResultsLayer::setCreditsGainedLbl(pf::LabelTTF* label)
{
    pf::assignRetained(creditsGainedLbl, label);
}

void ResultsLayer::setUnityDistanceLbl(pf::LabelTTF* label)
{
    pf::assignRetained(unityDistanceLbl, label);
}

bool ResultsLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // These three labels have fields of their own and are not in m_bound, which is why label()
    // tests for them by name.
    PF_BIND_MEMBER(this, "distanceLbl", pf::LabelTTF, distanceLbl)
    PF_BIND_MEMBER(this, "creditsGainedLbl", pf::LabelTTF, creditsGainedLbl)
    PF_BIND_MEMBER(this, "unityDistanceLbl", pf::LabelTTF, unityDistanceLbl)
    if (target != this) return false;
    // A null result means the name is not in the table, and false then reports the member as not
    // taken.
    const Bound* bound = NamedMembers::assign(m_bound, memberName, node);
    if (!bound) return false;
    // The name is known but no node was stored for it. This is logged and the name still counts as
    // handled.
    if (!bound->node)
        ::pf::log("Assertion failed: (%s), function %s, file %s, line %d.", bound->name, __func__, __FILE__, __LINE__);
    return true;
}

pf::SEL_MenuHandler ResultsLayer::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "closeEventAction", ResultsLayer::closeEventAction)
    PF_BIND_MENU_SELECTOR(this, "shopEventAction", ResultsLayer::shopEventAction)
    PF_BIND_MENU_SELECTOR(this, "onSwitch", ResultsLayer::onSwitch)
    return nullptr;
}

pf::SEL_ControlHandler ResultsLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "buyItemAction", ResultsLayer::buyItemAction)
    PF_BIND_CONTROL_SELECTOR(this, "buyPermanentCoinsDoubler", ResultsLayer::buyPermanentCoinsDoublerAction)
    PF_BIND_CONTROL_SELECTOR(this, "inviteFriendsAction", ResultsLayer::inviteFriends)
    PF_BIND_CONTROL_SELECTOR(this, "switch", ResultsLayer::switchAction)
    return nullptr;
}

// The three labels with their own fields come first; other names go to m_bound. The lookup asks
// for the label kind, which is what makes the static_cast valid, and the accessors below rely on
// the same rule.
pf::LabelTTF* ResultsLayer::label(const std::string& memberName) const
{
    if (memberName == "distanceLbl") return distanceLbl;
    if (memberName == "creditsGainedLbl") return creditsGainedLbl;
    if (memberName == "unityDistanceLbl") return unityDistanceLbl;
    return static_cast<pf::LabelTTF*>(NamedMembers::find(m_bound, memberName, NamedMembers::kLabel));
}

pf::Sprite* ResultsLayer::sprite(const std::string& memberName) const
{
    return static_cast<pf::Sprite*>(NamedMembers::find(m_bound, memberName, NamedMembers::kSprite));
}

// Takes a node of whatever kind, then falls back on label() so that distanceLbl and its two
// companions can be found by name as well.
pf::Node* ResultsLayer::node(const std::string& memberName) const
{
    if (pf::Node* found = NamedMembers::find(m_bound, memberName, NamedMembers::kAnyKind)) return found;
    return label(memberName);
}

pf::ControlButton* ResultsLayer::button(const std::string& memberName) const
{
    return static_cast<pf::ControlButton*>(NamedMembers::find(m_bound, memberName, NamedMembers::kButton));
}

pf::MenuItemImage* ResultsLayer::item(const std::string& memberName) const
{
    return static_cast<pf::MenuItemImage*>(NamedMembers::find(m_bound, memberName, NamedMembers::kMenuItem));
}

void ResultsLayer::onEnter()
{
    pf::Layer::onEnter();
    // Entering again (a popup over the scene) must not lay the screen out twice.
    if (m_laidOut) return;
    m_laidOut = true;
    const float s = gameScale();
    const pf::Size window = pf::Director::shared()->getWinSize();
    BGameManager* game = BGameManager::sharedBManager();

    for (const char* name :
         {"distanceLbl", "unityDistanceLbl", "creditsGainedLbl", "titlePush", "distanceLblBis", "unityDistanceLblBis"})
        if (pf::LabelTTF* text = label(name)) text->setFontName(kFont);
    setText(label("txtCoinDoubler"), tr("BUTTON_GOLDENTICKET"));

    // The text goes in before anything is placed, because the unit label is put at the right end
    // of the number: with the number centred at x 160 and 90 wide, the unit goes to x 205.
    const std::string distance = number("%i", game->getDistance());
    setText(distanceLbl, distance);
    setText(label("distanceLblBis"), distance);
    if (distanceLbl && unityDistanceLbl)
        unityDistanceLbl->setPosition(
            pf::Point(distanceLbl->getPositionX() + distanceLbl->getContentSize().width / 2.0f,
                      unityDistanceLbl->getPositionY()));
    // The two Bis labels are copies set 2 units lower. They take over the final positions, so this
    // has to follow the move of the unit label.
    for (const auto& shadow :
         {std::make_pair("distanceLblBis", distanceLbl), std::make_pair("unityDistanceLblBis", unityDistanceLbl)})
        if (pf::LabelTTF* bis = label(shadow.first))
            if (shadow.second)
                bis->setPosition(pf::Point(shadow.second->getPositionX(), shadow.second->getPositionY() - 2.0f));
    addEvent(kz::KZInsightsEventFactory::createGameplayEvent(1, number(" %i", game->getDistance())));

    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    // Loaded before showPushedItem, which looks for the item's picture among the cached frames.
    if (!frames->addSpriteFramesWithFile(kItemsSheet)) kz::log("ResultsLayer: %s not loaded", kItemsSheet);
    if (!frames->addSpriteFramesWithFile(kCrownSheet)) kz::log("ResultsLayer: %s not loaded", kCrownSheet);
    for (const char* name : {"btBuy", "btKey"})
        if (pf::ControlButton* buy = button(name)) buy->setTitleTTFForState(kFont, pf::kControlStateNormal);

    // The badge and the conflict popup belong to the game's cloud connector; without it there is neither.
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) {
        if (BCloudSyncStateIndicator* badge = BCloudSyncStateIndicator::create()) {
            const pf::Size size = badge->getContentSize();
            // The badge moves straight up between its two positions. With s = 1 and a badge of 40
            // x 30 it hides at (37, -15) and shows at (37, 15).
            const pf::Point hidden(57.0f * s - size.width / 2.0f, -size.height / 2.0f);
            badge->setPosition(hidden);
            badge->setHiddenPosition(hidden);
            badge->setVisiblePosition(pf::Point(hidden.x, size.height / 2.0f));
            addChild(badge);
        }
        // An empty child node serves as the place for the conflict popup; onExit takes it back
        // from the connector, because the node belongs to this screen.
        pf::Node* conflictTarget = pf::Node::create();
        addChild(conflictTarget);
        cloud->setPopupDisplayTarget(conflictTarget);
        cloud->setCanShowConflictPopup(true);
    }

    // Both panels remember their layout position and are then moved one window width to the left:
    // with a window 640 wide, x 20 becomes -620. The saved positions are where switchAnim slides
    // them back to.
    pf::Node* itemPanel = node("containerPushItem");
    pf::Node* strip = node("containerTableView");
    if (itemPanel) {
        m_itemHome = itemPanel->getPosition();
        itemPanel->setPosition(pf::Point(m_itemHome.x - window.width, m_itemHome.y));
    }
    if (strip) {
        m_tableHome = strip->getPosition();
        strip->setPosition(pf::Point(m_tableHome.x - window.width, m_tableHome.y));
    }
    showPushedItem();

    // These nodes start fully transparent and the two loops below fade them in, the Bis copies to
    // 50 of 255. imgSecondCoin is in neither loop: it appears after the transition, and just for
    // owners of the permanent doubler.
    for (const char* name : {"imgSecondCoin", "distanceLbl", "distanceLblBis", "unityDistanceLbl",
                             "unityDistanceLblBis", "backgroundCoins", "bigCoin", "creditsGainedLbl"})
        fade(node(name), 0);
    for (const char* name : {"distanceLbl", "unityDistanceLbl", "backgroundCoins", "bigCoin", "creditsGainedLbl"})
        run(node(name), pf::FadeIn::create(1.0f));
    for (const char* name : {"distanceLblBis", "unityDistanceLblBis"})
        run(node(name), pf::FadeTo::create(1.0f, 50));

    // The strip comes in by itself, while the item panel stays outside until switchAnim runs.
    run(strip, pf::Sequence::create({pf::DelayTime::create(0.3f), pf::MoveTo::create(0.3f, m_tableHome)}));
    // The second value is the delay in seconds, so the shop button, the play button and the ticket
    // block pop up one after another.
    const std::pair<const char*, float> popIns[] = {{"btShop", 1.1f}, {"btPlay", 1.3f}, {"x2TicketBlock", 1.5f}};
    for (const auto& popIn : popIns) {
        pf::Node* target = node(popIn.first);
        if (!target) continue;
        target->setScale(0.0f);
        target->runAction(pf::Sequence::create(
            {pf::DelayTime::create(popIn.second), pf::EaseElasticOut::create(pf::ScaleTo::create(1.0f, 1.0f), 0.4f)}));
    }
    // The turns add up to zero (5 - 10 + 10 - 10 + 10 - 10 + 10 - 5), so the button ends each
    // round at the angle it started from and does not drift. A round is 2.1 seconds of rest and
    // 0.7 seconds of shaking.
    run(node("btPlay"), pf::RepeatForever::create(pf::Sequence::create({
                            pf::DelayTime::create(2.1f),
                            pf::RotateBy::create(0.05f, 5.0f),
                            pf::RotateBy::create(0.1f, -10.0f),
                            pf::RotateBy::create(0.1f, 10.0f),
                            pf::RotateBy::create(0.1f, -10.0f),
                            pf::RotateBy::create(0.1f, 10.0f),
                            pf::RotateBy::create(0.1f, -10.0f),
                            pf::RotateBy::create(0.1f, 10.0f),
                            pf::RotateBy::create(0.05f, -5.0f),
                        })));
    // With a promoted item the item panel opens once by itself after 2.5 seconds. showPushedItem
    // has hidden btSwitch if there is none, and the strip then stays.
    if (pf::Node* switchButton = button("btSwitch"))
        if (switchButton->isVisible())
            switchButton->runAction(
                pf::Sequence::create({pf::DelayTime::create(2.5f),
                                      pf::CallFunc::create(this, callfunc_selector(ResultsLayer::switchAnim))}));

    // The strip: table, login row over its top slot, the friends tab.
    if (!strip) {
        kz::log("ResultsLayer: no strip area in %s", kDesignerFile);
        return;
    }
    const pf::Size area = strip->getContentSize();
    // A row is as wide as the table, which is 3s narrower than the strip on each side.
    m_cellSize = pf::Size(area.width - 6.0f * s, 37.0f * s);
    m_tableView = pf::TableView::create(this, pf::Size(area.width - 6.0f * s, area.height - 6.0f * s));
    m_tableView->retain();
    m_tableView->setPosition(pf::Point(3.0f * s, 3.0f * s));
    m_tableView->setDirection(pf::kScrollViewDirectionVertical);
    m_tableView->setVerticalFillOrder(pf::kTableViewFillTopDown);
    m_tableView->setBounceable(false);
    strip->addChild(m_tableView);

    auto* reader = new pf::LayoutReader(m_library);
    m_loginRow = dynamic_cast<FacebookConnectionCellMini*>(
        reader->readNodeGraphFromFile(FacebookConnectionCellMini::kDesignerFile, this, m_cellSize));
    reader->release();
    if (m_loginRow) {
        m_loginRow->retain();
        m_loginRow->setVisible(false);
        m_loginRow->setScale(s);
        // The row's y is the table's upper edge less one row height. With s = 1 and a strip 200
        // high the table reaches up to 197 and the login row sits at 160.
        m_loginRow->setPosition(pf::Point(3.0f * s, area.height - 3.0f * s - 37.0f * s));
        m_loginRow->setDelegate(this);
        strip->addChild(m_loginRow);
    } else {
        kz::log("ResultsLayer: %s gave no login row", FacebookConnectionCellMini::kDesignerFile);
    }
    // Comes after the table and the login row, since it fills the one and decides whether the
    // other shows.
    switchRankingView(UserData::kRankingFriends);
}

// Runs when the scene change is over. The counts read here are the starting values; later changes
// come through refreshNode.
void ResultsLayer::onEnterTransitionDidFinish()
{
    pf::Layer::onEnterTransitionDidFinish();
    BGameManager* game = BGameManager::sharedBManager();
    m_gainedCoins = game->getCurrentCoinCount();
    setText(creditsGainedLbl, number("%i", m_gainedCoins));
    // Placed after the text is set, because the coin goes to the left end of the number: a label
    // centred at x 200 and 60 wide puts it at x 170.
    if (pf::Node* coin = node("bigCoin"))
        if (creditsGainedLbl)
            coin->setPosition(
                pf::Point(creditsGainedLbl->getPositionX() - creditsGainedLbl->getContentSize().width / 2.0f,
                          coin->getPositionY()));
    // The ticket block is hidden for players who own the doubler and for those at level 2 or
    // below.
    if (game->getHasPermanentCoinsDoubler() || game->getLevel() <= 2) show(node("x2TicketBlock"), false);
    setText(label("nbBones"), number("%i", game->getBoneCount()));
    m_coinTotal = game->getCoinCount();
    setText(label("nbCredits"), number("%i", m_coinTotal));
    BSoundManager::sharedSoundManager()->startCoinsInc();
    if (game->getHasPermanentCoinsDoubler()) run(node("imgSecondCoin"), pf::FadeIn::create(0.2f));
}

void ResultsLayer::onExit()
{
    // Notifications stop here already, before the destructor, so a screen that was left but is
    // still referenced no longer reacts to them.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kItemsSheet);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kCrownSheet);
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) {
        // The target node is a child of this screen, so the connector must not hold on to it after
        // the screen is gone.
        cloud->setPopupDisplayTarget(nullptr);
        cloud->setCanShowConflictPopup(false);
    }
    pf::Layer::onExit();
}

// Handles the count and refresh notifications. A negative count is shown as 0, while m_coinTotal
// keeps the value as it came.
void ResultsLayer::refreshNode(pf::Ref*)
{
    BGameManager* game = BGameManager::sharedBManager();
    m_coinTotal = game->getCoinCount();
    setText(label("nbCredits"), number(" %i", std::max(0, m_coinTotal)));
    setText(label("nbBones"), number(" %i", std::max(0, game->getBoneCount())));
}

void ResultsLayer::forgetClosedPopups()
{
    // A popup without a parent has left the screen, and our reference is the one buyItemAction
    // took. One that is still on screen is kept, so this may be called at any time.
    if (m_creditsPush && !m_creditsPush->getParent()) pf::safeRelease(m_creditsPush);
}

// Called when a popup closes. It gives back the buttons hidden by shopEventAction and clears
// m_leaving, so the player can leave the screen again.
void ResultsLayer::refreshLayer(pf::Ref*)
{
    m_leaving = false;
    show(node("containerBoutons"), true);
    // A popup closing by itself is told before it leaves its parent: look again next frame.
    if (m_creditsPush) runAction(pf::CallFunc::create(this, callfunc_selector(ResultsLayer::forgetClosedPopups)));
}

// Counterpart of purchaseSucceeded, which hides coinsTotal while the success popup is up. A null
// popup is allowed and still brings the total back.
void ResultsLayer::closePopup(kz::KZPopup* popup)
{
    if (popup) popup->removeFromParentAndCleanup(true);
    show(node("coinsTotal"), true);
}

// ---- The promoted item --------------------------------------------------

void ResultsLayer::showPushedItem()
{
    pf::ControlButton* switchButton = button("btSwitch");
    pf::ControlButton* switchBack = button("btSwitch2");
    // Without an item, showTips ends with both switch buttons hidden, so the item panel cannot be
    // opened.
    if (!m_pushFound || !m_pushedItem) {
        show(switchButton, false);
        show(switchBack, true);
        showTips();
        return;
    }
    show(switchButton, true);
    show(switchBack, false);
    // Picks the picture of the level on sale, at most 4: an item in state 2 uses the name ending
    // in -3.png, and one in state 4 stays at -4.png. An item without numbered pictures falls back
    // to its plain name.
    const int level = std::min(ItemsManager::sharedItemsManager()->getCurrentItemState(m_pushedItem) + 1, 4);
    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    const std::string name = m_pushedItem->getName();
    pf::SpriteFrame* frame = frames->spriteFrameByName(name + "-" + std::to_string(level) + ".png");
    if (!frame) frame = frames->spriteFrameByName(name + ".png");
    pf::Sprite* picture = sprite("imgItem");
    if (picture && frame) picture->setDisplayFrame(frame);
    if (picture) {
        // The scale set in the layout is read first, so the pulse goes 0.2 above it and returns to
        // it exactly.
        const float s0 = picture->getScale();
        picture->runAction(pf::RepeatForever::create(pf::Sequence::create(
            {pf::ScaleTo::create(0.5f, s0 + 0.2f), pf::DelayTime::create(0.1f), pf::ScaleTo::create(0.5f, s0)})));
    }
    setText(label("titlePush"), " " + m_pushedItem->getTitle());
    setText(label("nameItem"), m_pushedItem->getPushDescription());
    ItemState* next = m_pushedItem->getNextState();
    // No further level means no price; the buy buttons then stay as the layout has them, and
    // buyItemAction stops at the same test.
    if (!next) return;
    pf::ControlButton* coins = button("btBuy");
    pf::ControlButton* bones = button("btKey");
    // One of the two buy buttons is shown, and the choice matters later: buyItemAction tells the
    // currency from the button that was pressed.
    if (m_pushedItem->isBuyingWithCredits()) {
        show(bones, false);
        show(coins, true);
        if (coins) coins->setTitleForState(number(" %d", next->getCreditsRequired()), pf::kControlStateNormal);
    } else {
        show(coins, false);
        show(bones, true);
        if (bones) bones->setTitleForState(number(" %d", next->getBonesRequired()), pf::kControlStateNormal);
    }
}

// Puts the promotion away, either because there is no item or because it was just bought.
void ResultsLayer::showTips()
{
    show(button("btSwitch"), false);
    show(button("btSwitch2"), false);
    // A closed panel has nothing to fade or slide back, which is the case when onEnter gets here
    // without an item.
    if (!m_itemPanelShown) return;
    for (const char* name : {"btKey", "btBuy"}) {
        pf::ControlButton* buy = button(name);
        if (!buy) continue;
        buy->runAction(pf::FadeTo::create(0.5f, 0));
        // The title label is faded on its own besides the button.
        run(buy->getTitleLabel(), pf::FadeTo::create(0.5f, 0));
    }
    // The buttons need 0.5 seconds to fade and the panel leaves after 0.9. switchAnim has to find
    // the panel open and m_switchEnabled set, or the call does nothing.
    if (pf::Node* switchButton = button("btSwitch"))
        switchButton->runAction(pf::Sequence::create(
            {pf::DelayTime::create(0.9f), pf::CallFunc::create(this, callfunc_selector(ResultsLayer::switchAnim))}));
    m_switchEnabled = true;
}

void ResultsLayer::switchAction(pf::Ref*, pf::ControlEvent)
{
    // A press always goes through, because it sets the flag that switchAnim tests.
    m_switchEnabled = true;
    switchAnim();
}

void ResultsLayer::slide(pf::Node* container, const pf::Point& to)
{
    if (container) container->runAction(pf::MoveTo::create(0.3f, to));
}

void ResultsLayer::switchAnim()
{
    // One run uses up the flag. If the player presses the switch button before the 2.5 second
    // timer of onEnter fires, the timer finds the flag cleared and does not turn the panels back.
    if (!m_switchEnabled) return;
    m_switchEnabled = false;
    pf::ControlButton* switchButton = button("btSwitch");
    pf::ControlButton* switchBack = button("btSwitch2");
    // The two switch buttons trade places, so one is visible at a time. After a purchase both stay
    // hidden, because there is nothing left to switch to.
    if (!m_itemBought) {
        const bool backShown = switchBack && switchBack->isVisible();
        show(switchButton, backShown);
        show(switchBack, !backShown);
    }
    pf::Node* strip = node("containerTableView");
    pf::Node* itemPanel = node("containerPushItem");
    // A slide still running, such as the strip's entrance, would go on pulling the panel to its
    // old goal.
    if (strip) strip->stopAllActions();
    if (itemPanel) itemPanel->stopAllActions();
    // Negative, so both panels leave to the left. In a window 640 wide it is about -339. The item
    // panel goes further out by its own scaled width: 300 wide at scale 1, it ends near x -639.
    const float away = -0.529f * pf::Director::shared()->getWinSize().width;
    if (m_itemPanelShown) {
        m_itemPanelShown = false;
        slide(strip, m_tableHome);
        if (itemPanel)
            slide(itemPanel,
                  pf::Point(away - itemPanel->getContentSize().width * gameScale(), itemPanel->getPositionY()));
    } else {
        m_itemPanelShown = true;
        slide(itemPanel, m_itemHome);
        if (strip) slide(strip, pf::Point(away, strip->getPositionY()));
    }
}

// Ignores presses once the item is bought, and does nothing if there is no item or no further
// level.
void ResultsLayer::buyItemAction(pf::Ref* sender, pf::ControlEvent)
{
    if (m_itemBought || !m_pushedItem) return;
    ItemState* next = m_pushedItem->getNextState();
    if (!next) return;
    // A sender other than btKey, null included, counts as paying with coins.
    const bool withBones = sender && sender == button("btKey");
    const CreditsShopType type = withBones ? kCreditsShopTypeBones : kCreditsShopTypeCoins;
    BGameManager* game = BGameManager::sharedBManager();
    const int price = withBones ? next->getBonesRequired() : next->getCreditsRequired();
    const int have = withBones ? game->getBoneCount() : game->getCoinCount();
    // Exactly the price is enough. If the player has less, a pack is offered and the purchase ends
    // here: after buying the pack the player has to press again.
    if (have < price) {
        CreditsPushPopup* popup = shopui::offerNearestPack(price, type);
        if (!popup) return;
        addChild(popup, kz::KZPopup::kZOrder);
        // The reference lets purchaseSucceeded close this popup later; forgetClosedPopups drops it
        // if the player closes the popup first.
        pf::assignRetained(m_creditsPush, popup);
        return;
    }
    // Set ahead of buyItem, so the source is in place when the purchase is carried out.
    m_pushedItem->setPurchaseSource("push");
    // Marked first: a second press while the purchase is reported does nothing.
    m_itemBought = true;
    ItemsManager::sharedItemsManager()->buyItem(m_pushedItem, type, nullptr);
    showTips();
}

void ResultsLayer::purchaseSucceeded(pf::Ref* object)
{
    auto* product = dynamic_cast<kz::KZBillingProduct*>(object);
    if (!product) return;
    // The permanent doubler just removes its own offer; no pack popup is closed and no success
    // popup shown.
    if (product->getProductId() == kDoublerProduct) {
        show(node("x2TicketBlock"), false);
        return;
    }
    // The member is emptied before closePopup, so refreshLayer, which listens for closing popups,
    // no longer finds it and schedules no second clean-up. The local pointer still owns the
    // reference until release. A popup without a parent has closed already and is not closed
    // again.
    if (m_creditsPush) {
        CreditsPushPopup* popup = m_creditsPush;
        m_creditsPush = nullptr;
        if (popup->getParent()) popup->closePopup();
        popup->release();
    }
    pf::Dictionary* catalogue = InAppManager::sharedManager()->getInAppDict();
    auto* entry = catalogue ? dynamic_cast<InAppData*>(catalogue->objectForKey(product->getProductId())) : nullptr;
    // A product that is not in the catalogue gets no success popup, nor does one bought while the
    // game reports the coins doubler popup as displayed.
    if (!entry || BGameManager::sharedBManager()->getPopupCoinsDoublerHasDisplayed()) return;
    show(node("coinsTotal"), false);
    // The coin total is hidden behind the success popup and comes back through closePopup, or
    // right here if no popup could be shown.
    if (!shopui::showSuccessPopup(entry, this)) show(node("coinsTotal"), true);
}

void ResultsLayer::closeEventAction(pf::Ref*)
{
    // A second press during the scene change must not replace the scene twice.
    if (m_leaving) return;
    m_leaving = true;
    BSoundManager::sharedSoundManager()->onClick();
    pf::Director::shared()->replaceScene(nextScene());
}

// The tests stand in order of priority and the first that holds wins: a run with both milestone
// rewards and a new best score gets type 6, not 3. A daily challenge counts when it is completed
// and not yet rewarded.
pf::Scene* ResultsLayer::nextScene()
{
    BGameManager* game = BGameManager::sharedBManager();
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    EventLayerType type = -1;
    if (!game->getMilestoneRewards()->empty())
        type = 6;
    else if (game->getIsNewBestScore())
        type = 3;
    else if (game->getFriendsBeaten())
        type = 1;
    else if (BimMissionManager::getInstance()->hasSuccessfulMissions())
        type = 4;
    else if (daily->hasDailyChallenge() && daily->isCompleted() && !daily->hasBeenRewarded())
        type = 5;
    // With no event, or if the event scene cannot be made, the next run starts directly, so a
    // scene is returned either way.
    if (type >= 0)
        if (EventScene* scene = EventScene::create(type, 4)) return scene;
    return GameLayer::scene();
}

void ResultsLayer::shopEventAction(pf::Ref*)
{
    show(node("containerBoutons"), false);
    BSoundManager::sharedSoundManager()->onClick();
    // The conflict popup is held back while the player is in the shop.
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setCanShowConflictPopup(false);
    if (ItemsShopLayer* shop = ItemsShopLayer::createItemsShopLayer())
        shop->appearInView(pf::Director::shared()->getRunningScene());
    shopui::addNavigationEvent(31);
}

void ResultsLayer::buyPermanentCoinsDoublerAction(pf::Ref*, pf::ControlEvent)
{
    if (CoinsDoublerPushPopup* popup = CoinsDoublerPushPopup::createPopup()) popup->appearInView(this);
}

void ResultsLayer::inviteFriends(pf::Ref*, pf::ControlEvent)
{
    // Serves both the screen's own button and the invite rows of the strip, so neither opens the
    // friends layer without a network.
    if (!kz::KZNetworkManager::getIsConnectedToNetwork()) {
        const std::string error = tr("ERROR_NETWORK");
        kz::showAlert(error, error, "OK");
        return;
    }
    if (kz::KZPopup* friends = FriendsLayer::createFriendsLayer())
        friends->appearInView(pf::Director::shared()->getRunningScene());
}

void ResultsLayer::onSwitch(pf::Ref* sender)
{
    auto* tab = dynamic_cast<pf::Node*>(sender);
    if (!tab) return;
    if (tab->getTag() == kWorldTabTag)
        switchRankingView(UserData::kRankingWorld);
    else if (tab->getTag() == kFriendsTabTag)
        switchRankingView(UserData::kRankingFriends);
}

// ---- The strip ----------------------------------------------------------

void ResultsLayer::switchRankingView(UserData::UserDataRankingType type)
{
    // Set before the reload at the end, since the table callbacks choose their list by it.
    m_rankingType = type;
    pf::MenuItemImage* friendsTab = item("btRankingFriends");
    pf::MenuItemImage* worldTab = item("btRankingWorld");
    if (type == UserData::kRankingFriends) {
        if (friendsTab) friendsTab->selected();
        if (worldTab) worldTab->unselected();
    } else {
        if (worldTab) worldTab->selected();
        if (friendsTab) friendsTab->unselected();
    }
    refreshRankingTableView();
}

void ResultsLayer::refreshRankingTableView()
{
    // Ranking replies can come in before onEnter has built the strip, or when the layout has none;
    // the lists are then updated without a table to reload.
    if (!m_tableView) return;
    m_tableView->reloadData();
    m_tableView->setContentOffset(pf::Point(0.0f, -m_tableView->getContentSize().height), false);
    m_tableView->scrollViewDidScroll(m_tableView);
    // Decided anew on each reload, so the row disappears after a login and returns after a logout
    // without further code.
    if (m_loginRow) m_loginRow->setVisible(m_rankingType == UserData::kRankingFriends && !sessionOpen());
}

pf::Size ResultsLayer::cellSizeForTable(pf::TableView*)
{
    return m_cellSize;
}

// Uses the static row rules of RankingView, so strip and popup place invite rows and separator
// alike. tableCellAtIndex has to go by the same session state and list sizes.
unsigned int ResultsLayer::numberOfCellsInTableView(pf::TableView*)
{
    if (m_rankingType == UserData::kRankingFriends)
        return RankingView::friendsRowCount(m_friends.size(), sessionOpen());
    if (m_rankingType == UserData::kRankingWorld)
        return static_cast<unsigned int>(m_world.size() + (RankingView::worldHasGap(m_world) ? 1 : 0));
    return 0;
}

pf::TableViewCell* ResultsLayer::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    auto* cell = dynamic_cast<MiniRankingCell*>(table->dequeueCell());
    if (!cell) {
        auto* reader = new pf::LayoutReader(m_library);
        cell = dynamic_cast<MiniRankingCell*>(
            reader->readNodeGraphFromFile(MiniRankingCell::kDesignerFile, this, m_cellSize));
        reader->release();
        if (!cell) {
            // The table needs a row for every index; an empty one keeps it going.
            kz::log("ResultsLayer: %s gave no row", MiniRankingCell::kDesignerFile);
            return pf::TableViewCell::create();
        }
        // New rows get the delegate here; rows taken back from the table already have it. The
        // destructor clears it again.
        cell->setDelegate(this);
    }
    const auto parity = static_cast<MiniRankingCell::MiniRankingCellStyle>(idx & 1u);
    auto userRow = [&](const UserDataPtr& user, UserData::UserDataRankingType ranking) {
        // Compared by id and guarded against a missing player or user; without a player no row
        // gets the own style.
        const bool own = m_player && user && user->getAuid() == m_player->getAuid();
        cell->initRankingCell(MiniRankingCell::kMiniRankingCellUser,
                              own ? MiniRankingCell::kMiniRankingCellStyleOwn : parity, user, ranking);
    };
    if (m_rankingType == UserData::kRankingFriends) {
        // Below zero stands for an invite row. With an open session and 2 friends, rows 0 and 1
        // show them and row 2 is the invitation.
        const long entry = RankingView::friendsEntryForRow(idx, m_friends.size(), sessionOpen());
        if (entry < 0)
            cell->initRankingCell(MiniRankingCell::kMiniRankingCellInviteFriends, parity, nullptr,
                                  UserData::kRankingWorld);
        else
            userRow(m_friends[static_cast<std::size_t>(entry)], UserData::kRankingFriends);
    } else if (m_rankingType == UserData::kRankingWorld) {
        const long entry = RankingView::worldEntryForRow(idx, RankingView::worldHasGap(m_world));
        if (entry < 0)
            cell->initRankingCell(MiniRankingCell::kMiniRankingCellSeparator, parity, nullptr, UserData::kRankingWorld);
        else if (static_cast<std::size_t>(entry) < m_world.size())
            userRow(m_world[static_cast<std::size_t>(entry)], UserData::kRankingWorld);
    }
    return cell;
}

void ResultsLayer::sortFriends()
{
    // Sorting comes before numbering: the place in the sorted list is the rank, starting at 1.
    std::sort(m_friends.begin(), m_friends.end(), UserData::SortMaxDistanceDesc);
    int rank = 1;
    for (const UserDataPtr& user : m_friends)
        user->setRank(UserData::kRankingFriends, rank++);
}

void ResultsLayer::sortWorld()
{
    // Looks for the start of the block below the top ten before the ranks are rewritten. With old
    // ranks 1 to 10, 57, 58 and 59, base becomes 57; with nothing above 10 it becomes 11 and the
    // numbering has no gap.
    int base = 0;
    for (const UserDataPtr& user : m_world) {
        const int rank = user->getRank(UserData::kRankingWorld);
        if (rank > static_cast<int>(kTopTen) && (base == 0 || rank < base)) base = rank;
    }
    if (base == 0) base = 11;
    std::sort(m_world.begin(), m_world.end(), UserData::SortMaxDistanceDesc);
    int position = 1;
    int rank = 1;
    for (const UserDataPtr& user : m_world) {
        // Position and rank run together for ten entries and part here: position 11 takes base,
        // position 12 base + 1.
        if (position == 11) rank = base;
        user->setRank(UserData::kRankingWorld, rank);
        ++position;
        ++rank;
    }
    // If the first entry after the gap is the player, nobody ranked directly above the player is
    // in the list, so a newer one is requested. The flag limits this to once per screen, or each
    // reply of the same kind would ask again.
    if (!m_forcedWorldRefresh && RankingView::worldHasGap(m_world) &&
        m_world[kTopTen] == UsersManager::sharedManager()->getPlayer()) {
        m_forcedWorldRefresh = true;
        UsersManager::sharedManager()->refreshWorld(true);
    }
}

// The reply replaces the whole copy, so it has to be ranked again before the table reads it.
void ResultsLayer::UsersManager_getFriendsCallback()
{
    m_friends = UsersManager::sharedManager()->getFriendsRank();
    sortFriends();
    refreshRankingTableView();
}

void ResultsLayer::UsersManager_getRankingCallback()
{
    m_world = UsersManager::sharedManager()->getWorldRank();
    sortWorld();
    refreshRankingTableView();
}

void ResultsLayer::FacebookManager_onLoginSuccess()
{
    // Asks for the friends again, while the reload below works at once with the list at hand: the
    // session state alone already changes the row count and the login row. Failure and logout are
    // handled the same way.
    UsersManager::sharedManager()->refreshFriends(true);
    refreshRankingTableView();
}

void ResultsLayer::FacebookManager_onLoginFail()
{
    UsersManager::sharedManager()->refreshFriends(true);
    refreshRankingTableView();
}

void ResultsLayer::FacebookManager_onLogout()
{
    UsersManager::sharedManager()->refreshFriends(true);
    refreshRankingTableView();
}

void ResultsLayer::FacebookConnectionCellMini_connectToFb(FacebookConnectionCellMini*)
{
    BSoundManager::sharedSoundManager()->onClick();
    // Nothing is redrawn here; the strip changes when the login callbacks report the outcome.
    FacebookManager::sharedFacebookManager()->login();
}

void ResultsLayer::MiniRankingCell_inviteFriends(MiniRankingCell*)
{
    // The strip's invite rows do what the screen's own invite button does.
    inviteFriends(nullptr, pf::kControlEventTouchUpInside);
}
