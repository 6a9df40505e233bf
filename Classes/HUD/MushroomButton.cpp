/*
 * Lets the player eat a mushroom booster by touch, or opens a sales popup when none is owned.
 * setMushroomType() looks up the item and shows the owned count in a label that belongs to the
 * HUD. A touch passes through touchBegan() and touchEnded(), then goes to eatMushroom() or to the
 * popup, whose closePopup() reads the count again. The HUD also records the open popup, and
 * touchBegan() refuses touches while there is one.
 */
#include "HUD/MushroomButton.h"

#include "App/BGameManager.h"
#include "Run/BPlayer.h"
#include "App/BSoundManager.h"
#include "HUD/HUDDefault.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "Scenes/Popup/ItemPush/ItemPushPopup.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "pf/base/Integer.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/platform/SpriteFrameCache.h"

namespace {

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

} // namespace

MushroomButton* MushroomButton::createWithSpriteFrameName(const char* frame)
{
    pf::SpriteFrame* found = pf::SpriteFrameCache::shared()->spriteFrameByName(frame);
    if (!found) {
        kz::log("MushroomButton: frame %s missing, no booster button", frame);
        return nullptr;
    }
    return pf::createAutoreleasedWith<MushroomButton>(
        [found](MushroomButton* button) { return button->initWithSpriteFrame(found); });
}

MushroomButton::~MushroomButton()
{
    pf::safeRelease(countLabel);
}

// An item missing from the catalogue counts as 0 owned.
int MushroomButton::ownedCount() const
{
    return item ? ItemsManager::sharedItemsManager()->getCurrentItemState(item) : 0;
}

void MushroomButton::setMushroomType(int type)
{
    mushroomType = type;
    item = ItemsManager::sharedItemsManager()->getByName(kz::createWithFormat("mushroom%d", type));
    if (!item) kz::log("MushroomButton: no item mushroom%d in the catalogue", type);
    const float s = gameScale();
    const int owned = ownedCount();
    // A repeated call replaces the label, so the old one leaves the HUD and is released first.
    if (countLabel) countLabel->removeFromParentAndCleanup(true);
    pf::safeRelease(countLabel);
    // Three owned boosters give a brown " 3"; none gives a red " + ".
    countLabel = pf::LabelTTF::create(owned >= 1 ? kz::createWithFormat(" %d", owned) : std::string(" + "),
                                      "data/fonts/KomikaAxisUniversal.ttf", 10);
    countLabel->retain();
    countLabel->setColor(owned >= 1 ? pf::Color3B(77, 42, 16) : pf::Color3B(220, 0, 8));
    countLabel->setAnchorPoint(pf::Point(0.5f, 0.5f));
    const pf::Size size = getContentSize();
    // The label sits towards the lower right corner: for a button of 100 by 100 at (200, 100) and
    // scale 1 it lands at (235, 71).
    countLabel->setPosition(
        pf::Point(getPositionX() + size.width * s / 2 - 15 * s, getPositionY() - (size.height * s / 2 - 21 * s)));
    countLabel->setScale(s);
    if (hudDefault) hudDefault->addChild(countLabel);
}

void MushroomButton::onEnter()
{
    pf::Sprite::onEnter();
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, kTouchPriority, true);
    // The label is not a child of the button, so the button's opacity has to be copied to it.
    if (countLabel && getOpacity() != 255) countLabel->setOpacity(getOpacity());
}

void MushroomButton::onExit()
{
    pf::TouchDispatcher::shared()->removeDelegate(this);
    // A sales popup still open must not call back into a button that is gone.
    ItemPushPopup* open = hudDefault ? hudDefault->getPushPopup() : nullptr;
    // Only a popup that still reports to this button is cut loose; one with another delegate keeps
    // it.
    if (open && open->getDelegate() == static_cast<kz::KZPopupProtocol*>(this)) open->setDelegate(nullptr);
    if (countLabel) {
        // The HUD holds the label as its child, so it would stay on screen after the button if it
        // were not removed here.
        countLabel->removeFromParentAndCleanup(true);
        pf::safeRelease(countLabel);
    }
    pf::Sprite::onExit();
}

bool MushroomButton::contains(pf::Touch* touch)
{
    // In the button's own space its size is unscaled, so the test below holds at whatever scale
    // the button is drawn.
    const pf::Point local = convertTouchToNodeSpace(touch);
    const pf::Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void MushroomButton::showFrame(bool on)
{
    // Type 2 pressed gives "Button-mushroom-2-on.png".
    setDisplayFrameWithName(kz::createWithFormat("Button-mushroom-%d-%s.png", mushroomType, on ? "on" : "off"));
}

bool MushroomButton::touchBegan(pf::Touch* touch)
{
    if (!touchEnabled) return false;
    if (hudDefault && hudDefault->getPushPopup()) return false;
    if (!contains(touch)) return false;
    showFrame(true);
    return true;
}

void MushroomButton::touchEnded(pf::Touch* touch)
{
    // Comes before the bounds test, so a finger that slid off the button does not leave it looking
    // pressed.
    showFrame(false);
    if (!contains(touch)) return;
    if (ownedCount() != 0) {
        eatMushroom();
        return;
    }
    ItemPushPopup* popup = ItemPushPopup::createItemPushPopup(item);
    // No layout: no popup and no pause.
    if (!popup || !hudDefault) return;
    const float s = gameScale();
    hudDefault->setPushPopup(popup);
    popup->setDelegate(this);
    popup->setAnchorPoint(pf::Point(0.5f, 0));
    popup->setPosition(pf::Point(getPositionX(), getPositionY() - getContentSize().width * 2.2f * s));
    hudDefault->addChild(popup);
    BGameManager::sharedBManager()->pauseHandler(false);
}

void MushroomButton::eatMushroom()
{
    // The HUD removes the boosters, this one included, inside.
    retain();
    // Kept in a local, so the steps after the notification still use the HUD the method began
    // with.
    HUDDefault* hud = hudDefault;
    if (hud) hud->hideChrono();
    vantelo_mzk::Notifier::post(vantelo_mzk::GameManager::kUseMushroomNotification, pf::Integer::create(mushroomType));
    BGameManager* rules = BGameManager::sharedBManager();
    rules->eatMushroom(mushroomType);
    vantelo_mzk::World* world = rules->getWorld();
    // When the player is missing or is not a BPlayer the cast gives null and only this step is
    // skipped.
    if (auto* hero = dynamic_cast<BPlayer*>(world ? world->getPlayer() : nullptr))
        hero->eatMushroom(static_cast<Mushroom::MushroomType>(mushroomType));
    BSoundManager::sharedSoundManager()->eatMushroom(mushroomType);
    if (hud) {
        hud->hideMushrooms();
        hud->setGameStarted(true);
    }
    release();
}

void MushroomButton::closePopup(kz::KZPopup* popup)
{
    // Keeps the button alive while the popup is removed and the booster eaten, since members are
    // still read in between.
    retain();
    BGameManager::sharedBManager()->pauseHandler(false);
    if (popup) popup->removeFromParentAndCleanup(true);
    if (hudDefault) hudDefault->setPushPopup(nullptr);
    // A booster bought in the popup makes the count at least 1 and is eaten now; with none bought
    // the button stays for another try.
    if (ownedCount() >= 1) eatMushroom();
    release();
}
