/*
 * Shows today's challenge in the home overlay and acts on a touch according to its state. The node
 * loader gives the widget its child nodes through onAssignMember and its touch handler through
 * onResolveMenuSelector, so both run before onEnter uses the members. From then on
 * refreshDailyChalenge copies the state of the shared DailyChallengeManager into the nodes, once
 * on entering and again on each update notification. The widget holds no challenge state of its
 * own. Members are tested for null before use here, since a layout may leave some out.
 */
#include "Scenes/HomeScene/DailyChallengeWidget.h"

#include "App/BSoundManager.h"
#include "Progression/DailyChallengeManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/HomeScene/DailyChallengeWidgetLoader.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "Scenes/Popup/DailyChallenge/DailyChallengePopup.h"
#include "core/GameManager.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItemSprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

namespace {

// Goes through a temporary sprite to get at a picture's texture. A null result means the picture
// could not be loaded, and callers then keep the one already in place.
pf::Texture2D* textureOf(const std::string& file)
{
    pf::Sprite* sprite = pf::Sprite::create(file);
    return sprite ? sprite->getTexture() : nullptr;
}

} // namespace

DailyChallengeWidget* DailyChallengeWidget::create()
{
    return pf::createAutoreleased<DailyChallengeWidget>();
}

// Builds the widget from its layout file rather than from code. The loader is registered under
// kDesignerClass before reading, because the reader looks up custom classes by that name. The
// result is null when the root of the layout is not this class.
DailyChallengeWidget* DailyChallengeWidget::createDailyChallengeWidget()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, DailyChallengeWidgetLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* widget = dynamic_cast<DailyChallengeWidget*>(root);
    if (!widget) kz::log("DailyChallengeWidget: %s gave no daily widget", kDesignerFile);
    return widget;
}

DailyChallengeWidget::~DailyChallengeWidget()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(imgDailyChallenge);
    pf::safeRelease(lablDailyChallenge);
    pf::safeRelease(nodeDailyChallenge);
    pf::safeRelease(imgBtDailyChallenge);
}

bool DailyChallengeWidget::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "ImgDailyChallenge", pf::Sprite, imgDailyChallenge)
    PF_BIND_MEMBER(this, "lablDailyChallenge", pf::LabelTTF, lablDailyChallenge)
    PF_BIND_MEMBER(this, "NodeDailyChallenge", pf::Node, nodeDailyChallenge)
    PF_BIND_MEMBER(this, "ImgBtDailyChallenge", pf::MenuItemSprite, imgBtDailyChallenge)
    return false;
}

pf::SEL_MenuHandler DailyChallengeWidget::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    // The string is matched against the name stored in the layout, so its spelling must stay as it
    // is. It leads to displayDailyChalenge, not to the refresh method.
    PF_BIND_MENU_SELECTOR(this, "showDailyChalenge", DailyChallengeWidget::displayDailyChalenge)
    return nullptr;
}

pf::SEL_ControlHandler DailyChallengeWidget::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void DailyChallengeWidget::onEnter()
{
    pf::Node::onEnter();
    pf::NotificationCenter::shared()->addObserver(this,
                                                  notification_selector(DailyChallengeWidget::refreshDailyChalenge),
                                                  DailyChallengeManager::kDailyChallengeHasBeenUpdatedNotification);
    SocialUi::setFont(lablDailyChallenge);
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const std::string placement = game ? game->getPlacement() : std::string();
    // A non-empty placement picks a special set of button pictures: "summer" would give
    // bt-dailychallenge-off-summer.png and bt-dailychallenge-on-summer.png. The off picture serves
    // both the normal and the disabled state, the on picture the selected one. Each is replaced
    // separately, so a missing file leaves the layout's picture for its states.
    if (!placement.empty()) {
        if (imgBtDailyChallenge) {
            if (pf::Texture2D* off =
                    textureOf(kz::createWithFormat("bt-dailychallenge-off-%s.png", placement.c_str()))) {
                HomeUi::setPicture(dynamic_cast<pf::Sprite*>(imgBtDailyChallenge->getNormalImage()), off);
                HomeUi::setPicture(dynamic_cast<pf::Sprite*>(imgBtDailyChallenge->getDisabledImage()), off);
            }
            if (pf::Texture2D* on = textureOf(kz::createWithFormat("bt-dailychallenge-on-%s.png", placement.c_str())))
                HomeUi::setPicture(dynamic_cast<pf::Sprite*>(imgBtDailyChallenge->getSelectedImage()), on);
        }
        if (lablDailyChallenge) lablDailyChallenge->setPositionY(10.0f);
    }
    refreshDailyChalenge();
}

void DailyChallengeWidget::refreshDailyChalenge(pf::Ref*)
{
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    if (nodeDailyChallenge) nodeDailyChallenge->setVisible(daily->hasDailyChallenge());
    // With no icon for the current type, the picture shown before stays.
    if (imgDailyChallenge)
        if (pf::Sprite* icon = daily->getChallengeIconWithType(daily->getType()))
            HomeUi::setPicture(imgDailyChallenge, icon->getTexture());
    // A current value of 3 and a goal of 10 give " 3/10", with the leading space.
    if (lablDailyChallenge)
        lablDailyChallenge->setString(kz::createWithFormat(" %d/%d", daily->getCurrentValue(), daily->getGoalValue()));
}

void DailyChallengeWidget::displayDailyChalenge(pf::Ref*)
{
    BSoundManager::sharedSoundManager()->onClick();
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    // The reward event comes first and needs a challenge that is completed and not yet rewarded.
    // An unfinished or already rewarded challenge opens the popup instead, and without a challenge
    // neither happens. The navigation event at the end is added in all three cases.
    if (daily->hasDailyChallenge() && daily->isCompleted() && !daily->hasBeenRewarded()) {
        pf::Director::shared()->replaceScene(EventScene::create(5, 3));
    } else if (daily->hasDailyChallenge()) {
        DailyChallengePopup* popup = DailyChallengePopup::createDailyChallengePopup();
        pf::Scene* scene = pf::Director::shared()->getRunningScene();
        if (popup && scene) popup->appearInView(scene);
    }
    HomeUi::addNavigationEvent(2);
}
