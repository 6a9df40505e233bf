/*
 * Lays out a centred row of slots and changes the visibility and opacity of their sprites as
 * sausages come and go. A slot is four sprites (empty, full, light, fx) stored at the same index
 * of four parallel arrays. A pickup enters through updateSausages, which launches a flying sprite
 * whose last action calls showSausages; two notifications lead to startUber and dropUber. A light
 * at full opacity marks a glowing slot: startUber sets it, and updateSausages and updateAnim look
 * for it to fade the slot out.
 */
#include "UbberButton.h"

#include "App/BGameManager.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "core/GameManager.h"
#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"

#include <algorithm>
#include <memory>

namespace {

// Scales sizes and offsets alike; without a game manager it is 1, so the row can still be laid
// out.
float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// Asked before the row is built, because the slot loop uses the sprites it creates without a null
// check.
bool hasFrame(const char* name)
{
    if (pf::SpriteFrameCache::shared()->spriteFrameByName(name)) return true;
    kz::log("UbberButton: frame %s missing, the sausage row is left out", name);
    return false;
}

constexpr unsigned char kOpaque = 255;

} // namespace

// Holds one reference on the row and one on the record for its whole life. The landing callback
// shares it through a shared_ptr, so both references are given back once, when the last copy of
// the callback goes.
struct UbberButton::Held {
    Held(UbberButton* heldRow, SausageInfo* heldInfo) : row(heldRow), info(heldInfo)
    {
        row->retain();
        info->retain();
    }
    ~Held()
    {
        info->release();
        row->release();
    }
    // A copy would release the same two references a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    UbberButton* row;
    SausageInfo* info;
};

UbberButton::SausageInfo* UbberButton::SausageInfo::create(pf::Sprite* sprite, int slot)
{
    auto* info = new SausageInfo(sprite, slot);
    info->autorelease();
    return info;
}

// Keeps the count between 1 and kMaxSlots: level -1 or 0 gives 1, level 2 gives 3, level 4 or more
// gives 5.
int UbberButton::slotCountForLevel(int uberLevel)
{
    return std::min(std::max(uberLevel, 0) + 1, kMaxSlots);
}

UbberButton* UbberButton::create(pf::SpriteBatchNode* sausageBatch, pf::Node* hudNode)
{
    auto* button = new UbberButton(sausageBatch, hudNode);
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

UbberButton::UbberButton(pf::SpriteBatchNode* sausageBatch, pf::Node* hud)
    : slotCount(slotCountForLevel(ItemsManager::sharedItemsManager()->getCurrentItemStateByName("uber"))),
      sausageBatchNode(sausageBatch), hudNode(hud)
{
    // The loop walks the addresses of the members so that it can assign them. The arrays are
    // retained here and given back in the destructor; rebuilding the row empties them but never
    // replaces them.
    for (pf::Array** sprites : {&emptySprites, &fullSprites, &lightSprites, &fxSprites}) {
        *sprites = pf::Array::createWithCapacity(static_cast<unsigned int>(slotCount));
        (*sprites)->retain();
    }
}

UbberButton::~UbberButton()
{
    // Undoes the two registrations made in init, so that no later notification reaches a destroyed
    // row.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(emptySprites);
    pf::safeRelease(fullSprites);
    pf::safeRelease(lightSprites);
    pf::safeRelease(fxSprites);
}

bool UbberButton::init()
{
    if (!pf::Node::init()) return false;
    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    centre->addObserver(this, notification_selector(UbberButton::startUber),
                        vantelo_mzk::GameManager::kUbberStartNotification);
    centre->addObserver(this, notification_selector(UbberButton::dropUber),
                        BGameManager::kCantEatMoreSausageNotification);
    initSausage(false);
    return true;
}

// Clears the old row before any check, so an early return leaves the arrays empty rather than
// holding stale sprites. The level is read again here, which lets a rebuilt row have a different
// number of slots.
void UbberButton::initSausage(bool /*rebuilt*/)
{
    slotCount = slotCountForLevel(ItemsManager::sharedItemsManager()->getCurrentItemStateByName("uber"));
    for (pf::Array* sprites : {emptySprites, fullSprites, lightSprites, fxSprites})
        sprites->removeAllObjects();
    if (sausageBatchNode) sausageBatchNode->removeAllChildrenWithCleanup(true);
    // Both nodes lose all their children, sausages in flight included, so neither can be shared
    // with sprites that must survive a rebuild.
    if (hudNode) hudNode->removeAllChildrenWithCleanup(true);
    if (!sausageBatchNode) return;
    for (const char* frame : {kFrameEmpty, kFrameFull, kFrameLight, kFrameFx})
        if (!hasFrame(frame)) return;

    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    for (int i = 0; i < slotCount; ++i) {
        pf::Sprite* empty = pf::Sprite::createWithSpriteFrameName(kFrameEmpty);
        const float e = empty->getContentSize().width;
        empty->setScale(s);
        empty->setAnchorPoint(pf::Point(0, 0));
        // Centres the row, then shifts it left by 11 scaled units. With s = 1, a window 480 wide
        // and 3 slots 40 wide, (480 - 120) / 2 - 11 puts the slots at x = 169, 209 and 249.
        empty->setPosition(pf::Point((win.width - static_cast<float>(slotCount) * e * s) / 2.0f +
                                         static_cast<float>(i) * e * s - 11.0f * s,
                                     win.height - 36.0f * s));

        pf::Sprite* full = pf::Sprite::createWithSpriteFrameName(kFrameFull);
        full->setScale(s);
        full->setPosition(empty->getPosition());
        full->setVisible(false);
        full->setAnchorPoint(pf::Point(0, 0));

        pf::Sprite* light = pf::Sprite::createWithSpriteFrameName(kFrameLight);
        light->setScale(s);
        light->setOpacity(0);
        // The slot is placed by its lower-left corner but the light by its middle, so half of the
        // light's scaled size is added to make their corners meet.
        light->setPosition(pf::Point(empty->getPositionX() + light->getContentSize().width * 0.5f * s,
                                     empty->getPositionY() + light->getContentSize().height * 0.5f * s));

        pf::Sprite* fx = pf::Sprite::createWithSpriteFrameName(kFrameFx);
        fx->setScale(s);
        fx->setOpacity(0);
        fx->setPosition(light->getPosition());

        // The four arrays grow together, so one index names the same slot in each of them.
        emptySprites->addObject(empty);
        fullSprites->addObject(full);
        lightSprites->addObject(light);
        fxSprites->addObject(fx);
        sausageBatchNode->addChild(empty);
        sausageBatchNode->addChild(full);
        sausageBatchNode->addChild(fx);
        sausageBatchNode->addChild(light);
    }

    // The gauge behind the slots is optional: without its frame the slots stay and the two ends
    // and the band are left out.
    pf::Sprite* left = pf::Sprite::createWithSpriteFrameName(kFrameGaugeEnd);
    pf::Sprite* right = left ? pf::Sprite::createWithSpriteFrameName(kFrameGaugeEnd) : nullptr;
    if (!left || !right || slotCount == 0) return;
    pf::Sprite* first = slotSprite(fullSprites, 0);
    pf::Sprite* last = slotSprite(fullSprites, slotCount - 1);
    const float fullHeight = first->getContentSize().height;
    left->setScale(s);
    left->setPosition(pf::Point(first->getPositionX(), first->getPositionY() + fullHeight * 0.5f * s));
    right->setScale(s);
    // The right end is the left one's image turned half round.
    right->setRotation(180.0f);
    right->setPosition(pf::Point(last->getPositionX() + 51.0f * s, last->getPositionY() + fullHeight * 0.5f * s));
    sausageBatchNode->addChild(left, -1);
    sausageBatchNode->addChild(right, -1);

    if (!hudNode) return;
    const pf::Size end = left->getContentSize();
    // Fills the gap between the inner edges of the two ends. With s = 1, ends 20 wide and centred
    // at x = 169 and 300, the band is 300 - 169 - 20 = 111 wide and runs from 179 to 290.
    pf::LayerColor* band = pf::LayerColor::create(
        pf::Color4B(255, 255, 255, 102),
        right->getPositionX() - left->getPositionX() - right->getContentSize().width * s, end.height * s);
    band->setPosition(
        pf::Point(left->getPositionX() + end.width * 0.5f * s, left->getPositionY() - end.height * 0.5f * s));
    hudNode->addChild(band);
}

// Gives null outside the built row. Callers that stay within the arrays' count use the result
// directly; the others must test it.
pf::Sprite* UbberButton::slotSprite(pf::Array* sprites, int slot) const
{
    if (slot < 0 || static_cast<unsigned int>(slot) >= sprites->count()) return nullptr;
    return static_cast<pf::Sprite*>(sprites->objectAtIndex(static_cast<unsigned int>(slot)));
}

// Sets the row at once, without flights: a count of 2 in a row of 3 fills slots 0 and 1 and
// empties slot 2. Lights and sausageCount are left alone.
void UbberButton::updateSausages(int count)
{
    for (int i = 0; i < static_cast<int>(fullSprites->count()); ++i) {
        slotSprite(fullSprites, i)->setVisible(i < count);
        slotSprite(emptySprites, i)->setVisible(i >= count);
    }
}

// Takes n as the count with the new sausage included, so that one belongs in slot n - 1. With n =
// 2 in a row of 3, slots 0 to 2 stop glowing, slot 2 is shown empty and the sausage flies to slot
// 1.
void UbberButton::updateSausages(pf::Ref* sausage)
{
    auto* pickup = dynamic_cast<vantelo_mzk::SausageCollideComponentNotificationObject*>(sausage);
    if (!pickup) return;
    const int n = pickup->getNbSausage();
    sausageCount = n;
    const int built = static_cast<int>(fullSprites->count());
    // The built count is tested as well as slotCount, since a row with a missing frame has slots
    // in number but no sprites.
    for (int i = 0; i < n + 1 && i < slotCount && i < built; ++i) {
        pf::Sprite* light = slotSprite(lightSprites, i);
        if (light->getOpacity() == kOpaque) {
            light->runAction(pf::FadeOut::create(0.5f));
            pf::Sprite* fx = slotSprite(fxSprites, i);
            // The blinking started by startUber repeats for ever and would keep bringing the fx
            // back, so it is stopped before the fade.
            fx->stopAllActions();
            fx->runAction(pf::FadeOut::create(0.5f));
        }
        if (i >= n) {
            slotSprite(fullSprites, i)->setVisible(false);
            slotSprite(emptySprites, i)->setVisible(true);
        }
        const pf::Point at = pickup->getPoint();
        // A zero in either coordinate means no flight; slot n - 1 then stays as it was.
        if (i == n - 1 && at.x != 0.0f && at.y != 0.0f) {
            pf::Sprite* flying = flyingSausage(at, 110.0f);
            if (!flying) continue;
            const float scale = flying->getScale();
            // The flight holds the row and the record: a row let go of by
            // its HUD meanwhile still lands the sausage safely.
            auto keep = std::make_shared<Held>(this, SausageInfo::create(flying, i));
            // Cancels the starting angle of 110 degrees, so the sausage is upright after 0.3 s,
            // just as its swelling peaks.
            flying->runAction(pf::RotateBy::create(0.3f, -110.0f));
            // The callback comes last, so the slot turns full after 0.2 + 0.1 + 0.1 = 0.4 s, when
            // the flying sprite already covers it.
            flying->runAction(
                pf::Sequence::create(pf::MoveTo::create(0.2f, slotSprite(fullSprites, i)->getPosition()),
                                     pf::ScaleTo::create(0.1f, 1.5f * scale), pf::ScaleTo::create(0.1f, scale),
                                     pf::CallFunc::create([keep] { keep->row->showSausages(keep->info); }), nullptr));
        }
    }
}

pf::Sprite* UbberButton::flyingSausage(const pf::Point& at, float rotation)
{
    if (!sausageBatchNode) return nullptr;
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(kFrameFull);
    if (!sprite) return nullptr;
    sprite->setRotation(rotation);
    sprite->setPosition(at);
    sprite->setScale(gameScale());
    // Same anchor as the full sprites, so a slot's position can serve as the flight's target
    // unchanged.
    sprite->setAnchorPoint(pf::Point(0, 0));
    sprite->setVisible(true);
    sausageBatchNode->addChild(sprite);
    return sprite;
}

// Ends a flight: the slot turns full and the flying sprite goes. A slot outside the present row is
// skipped, but the flying sprite is still removed.
void UbberButton::showSausages(SausageInfo* info)
{
    if (!info) return;
    const int slot = info->getrangSausage();
    if (pf::Sprite* full = slotSprite(fullSprites, slot)) full->setVisible(true);
    if (pf::Sprite* empty = slotSprite(emptySprites, slot)) empty->setVisible(false);
    destroySausage(info->getspriteUber());
}

void UbberButton::destroySausage(pf::Sprite* sprite)
{
    if (sprite) sprite->removeFromParentAndCleanup(true);
}

void UbberButton::startUber(pf::Ref*)
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const int c = game ? game->getCurrentSausageCount() : 0;
    // With c sausages left, slots 0 to c - 1 are full, so slot c is the one just spent. A count
    // outside the built row lights nothing.
    if (c < 0 || c >= slotCount || c >= static_cast<int>(fullSprites->count())) return;
    slotSprite(fullSprites, c)->setVisible(false);
    slotSprite(lightSprites, c)->setOpacity(kOpaque);
    pf::Sprite* fx = slotSprite(fxSprites, c);
    fx->setOpacity(kOpaque);
    fx->runAction(pf::RepeatForever::create(
        pf::Sequence::createWithTwoActions(pf::FadeOut::create(0.2f), pf::FadeIn::create(0.2f))));
}

void UbberButton::updateAnim()
{
    // Searches from the right and puts out one slot per call: with slots 1 and 2 glowing, slot 2
    // goes first. A light whose fade has begun is below full opacity and is passed over.
    for (int i = static_cast<int>(lightSprites->count()) - 1; i >= 0; --i) {
        pf::Sprite* light = slotSprite(lightSprites, i);
        if (light->getOpacity() != kOpaque) continue;
        light->runAction(pf::FadeOut::create(0.5f));
        pf::Sprite* fx = slotSprite(fxSprites, i);
        fx->stopAllActions();
        fx->runAction(pf::FadeOut::create(0.5f));
        // startUber hid the full sprite without showing the empty one, so the slot gets its empty
        // picture back here.
        slotSprite(emptySprites, i)->setVisible(true);
        return;
    }
}

void UbberButton::dropUber(pf::Ref* object)
{
    BGameManager* rules = BGameManager::sharedBManager();
    // The loss is counted before anything is drawn, so it stands even when no sprite can be
    // thrown.
    rules->setNbSausageLose(rules->getNbSausageLose() + 1);
    auto* pickup = dynamic_cast<vantelo_mzk::SausageCollideComponentNotificationObject*>(object);
    const pf::Point p = pickup ? pickup->getPoint() : pf::Point(0, 0);
    pf::Sprite* thrown = flyingSausage(p, -110.0f);
    if (!thrown) return;
    const float s = gameScale();
    // Rises by 20 scaled units, drifts 30 to the right and ends at a height of -80, whatever the
    // starting point.
    thrown->runAction(pf::BezierTo::create(0.5f, pf::Point(p.x, p.y + 20.0f * s),
                                           pf::Point(p.x + 30.0f * s, p.y + 20.0f * s),
                                           pf::Point(p.x + 30.0f * s, -80.0f * s)));
    thrown->runAction(pf::RepeatForever::create(pf::RotateBy::create(0.3f, 90.0f)));
}
