/*
 * Builds a tutorial overlay for one step and phase: instruction labels or a tip, plus a hand,
 * click mark or super-state picture where the step uses them. The step is set in create() before
 * build() reads it along with the manager's current phase. Instruction labels are borrowed from
 * the tutorial manager, so they are retained on loan and handed back on exit, cleanup or
 * destruction, whichever comes first. Sprites are retained by the overlay itself and released in
 * the destructor. Coin updates rewrite the text of the manager's labels directly.
 */
#include "HUD/HUDFtu.h"

#include "Progression/FtuManager.h"
#include "KZFormat.h"
#include "App/TranslatedFormat.h"
#include "pf/actions/Actions.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"

#include <algorithm>

namespace {

constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";

// Falls back to 1 when no game manager exists, so sizes and offsets stay usable.
float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// Checks the frame cache first, so a missing frame yields null rather than a sprite; callers must
// test for it. A sprite that is returned carries an extra retain, which the overlay balances with
// safeRelease.
pf::Sprite* frameSprite(const char* frame)
{
    if (!pf::SpriteFrameCache::shared()->spriteFrameByName(frame)) {
        kz::log("HUDFtu: frame %s missing, left out", frame);
        return nullptr;
    }
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(frame);
    sprite->retain();
    return sprite;
}

} // namespace

// The caller gets an autoreleased overlay and must add or retain it to keep it. When build()
// fails, the autorelease pool disposes of the object and null is returned.
HUDFtu* HUDFtu::create(vantelo_mzk::GameManager::FtuState step)
{
    auto* hud = new HUDFtu();
    hud->ftuState = step;
    hud->autorelease();
    if (!hud->build()) return nullptr;
    return hud;
}

HUDFtu::~HUDFtu()
{
    // Unregistering comes first, so the manager no longer holds this delegate while its members
    // are torn down.
    FtuManager::removeDelegate(this);
    // Labels leave before the remaining children are removed with cleanup, since they belong to
    // the manager and will be shown again.
    giveLabelsBack();
    removeAllChildrenWithCleanup(true);
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
    pf::safeRelease(spriteBatch);
    pf::safeRelease(handSprite);
    pf::safeRelease(clickSprite);
    pf::safeRelease(uberSprite);
}

bool HUDFtu::build()
{
    if (!HUD::init()) return false;
    FtuManager::addDelegate(this);
    const float s = gameScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    if (pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet)) {
        spriteBatch = pf::SpriteBatchNode::createWithTexture(texture, 20);
        spriteBatch->retain();
        spriteBatch->setContentSize(win);
        addChild(spriteBatch);
    } else {
        kz::log("HUDFtu: sheet %s missing, no hand is shown", kSheet);
    }
    handSprite = frameSprite("main.png");
    if (handSprite) {
        handSprite->setScale(s);
        // With the upper-left corner as anchor, the hand hangs right and down from its position.
        // The click mark is centred on its own, so giving both the same point puts the mark on the
        // hand's corner.
        handSprite->setAnchorPoint(pf::Point(0, 1));
    }
    clickSprite = frameSprite("click.png");
    if (clickSprite) {
        clickSprite->setScale(s);
        clickSprite->setAnchorPoint(pf::Point(0.5f, 0.5f));
        // Stays hidden unless handAnimation() runs, so phases with a still hand show no click
        // mark.
        clickSprite->setVisible(false);
    }
    const auto placeHand = [this](const pf::Point& hand, const pf::Point& click) {
        if (handSprite) handSprite->setPosition(hand);
        if (clickSprite) clickSprite->setPosition(click);
    };
    const auto handOpacity = [this](int opacity) {
        if (handSprite) handSprite->setOpacity(static_cast<unsigned char>(opacity));
    };
    const auto hideHand = [this] {
        if (handSprite) handSprite->setVisible(false);
    };

    FtuManager* ftu = FtuManager::getActiveManager();
    const int phase = ftu->getNextPhase();
    switch (ftuState) {
    case 1:   // jump
    case 4: { // double jump
        const bool jump = ftuState == 1;
        // The right-hand quarter line, low on the screen: a 480 by 320 window gives about (360,
        // 91).
        const pf::Point at(w - w / 4, h / 3.5f);
        placeHand(at, at);
        if (phase == 1) {
            if (jump) {
                addInstruction(ftu->getJumpStepOneInstruone(), ftu->getJumpStepOneInstruoneShad());
                addInstruction(ftu->getJumpStepOneInstruTwo(), ftu->getJumpStepOneInstruTwoShad());
            } else {
                addInstruction(ftu->getDJumpStepOneInstruone(), ftu->getDJumpStepOneInstruoneShad());
                addInstruction(ftu->getDJumpStepOneInstruTwo(), ftu->getDJumpStepOneInstruTwoShad());
            }
            // A single jump plays one press per loop, a double jump two.
            handAnimation(jump ? 1 : 2);
        } else if (phase == 2) {
            // Phase 2 shows the label whose text updateCoinStepJump() rewrites as coins come in.
            if (jump)
                addInstruction(ftu->getJumpStepTwoInstruone(), ftu->getJumpStepTwoInstruoneShad());
            else
                addInstruction(ftu->getDJumpStepTwoInstruone(), ftu->getDJumpStepTwoInstruoneShad());
            // 150 out of 255 leaves the hand about 59 percent opaque, and it does not move in this
            // phase.
            handOpacity(150);
        } else if (phase == 10) {
            if (jump) {
                addInstruction(ftu->getJumpStepThreeInstruone(), ftu->getJumpStepThreeInstruoneShad());
                addInstruction(ftu->getJumpStepThreeInstruTwo(), ftu->getJumpStepThreeInstruTwoShad());
            } else {
                addInstruction(ftu->getDJumpStepThreeInstruone(), ftu->getDJumpStepThreeInstruoneShad());
                addInstruction(ftu->getDJumpStepThreeInstruTwo(), ftu->getDJumpStepThreeInstruTwoShad());
            }
            hideHand();
        }
        break;
    }
    case 3: { // slide
        const pf::Point at(w / 4, h / 3.5f);
        // Mirrored for the left side of the screen; the anchor moves to the upper-right corner so
        // that the same corner of the picture still marks the spot.
        if (handSprite) {
            handSprite->setFlipX(true);
            handSprite->setAnchorPoint(pf::Point(1, 1));
        }
        placeHand(at, pf::Point(at.x - 6, at.y));
        if (phase == 1) {
            addInstruction(ftu->getSlideStepOneInstruone(), ftu->getSlideStepOneInstruoneShad());
            addInstruction(ftu->getSlideStepOneInstruTwo(), ftu->getSlideStepOneInstruTwoShad());
            handAnimation(1);
        } else if (phase == 2) {
            handOpacity(150);
            addInstruction(ftu->getSlideStepTwoInstruone(), ftu->getSlideStepTwoInstruoneShad());
            addInstruction(ftu->getSlideStepTwoInstruTwo(), ftu->getSlideStepTwoInstruTwoShad());
        } else if (phase == 10) {
            addInstruction(ftu->getSlideStepThreeInstruone(), ftu->getSlideStepThreeInstruoneShad());
            addInstruction(ftu->getSlideStepThreeInstruTwo(), ftu->getSlideStepThreeInstruTwoShad());
            hideHand();
        }
        break;
    }
    case 5: // end
        if (phase == 1) {
            addInstruction(ftu->getStepEndInstOne(), ftu->getStepEndInstOneShad());
            addInstruction(ftu->getStepEndInstTwo(), ftu->getStepEndInstTwoShad());
            addInstruction(ftu->getStepEndInstThree(), ftu->getStepEndInstThreeShad());
        }
        break;
    case 6: // super state
        // Phases do not run in numeric order with the texts here: phase 3 takes the step-one
        // labels, phase 1 step two and phase 2 step three.
        if (phase == 3) {
            addInstruction(ftu->getUberStepOneInstruone(), ftu->getUberStepOneInstruoneShad());
            addInstruction(ftu->getUberStepOneInstruTwo(), ftu->getUberStepOneInstruTwoShad());
        } else if (phase == 1) {
            addInstruction(ftu->getUberStepTwoInstruone(), ftu->getUberStepTwoInstruoneShad());
        } else if (phase == 2) {
            // The swipe panel: the hand sweeps over the super-state picture.
            pf::safeRelease(handSprite);
            handSprite = frameSprite("ftu_hand_uber.png");
            if (handSprite) {
                handSprite->setScale(s);
                handSprite->setAnchorPoint(pf::Point(0, 1));
                handSprite->setVisible(true);
            }
            uberSprite = frameSprite("ftu_uber.png");
            if (uberSprite) {
                uberSprite->setScale(s);
                uberSprite->setAnchorPoint(pf::Point(0, 0.5f));
                uberSprite->setPosition(pf::Point(150 * s, h / 2));
                if (handSprite) handSprite->setPosition(uberSprite->getPosition());
                uberAnimation();
            }
            addInstruction(ftu->getUberStepThreeInstruone(), ftu->getUberStepThreeInstruoneShad());
        }
        break;
    case 7:
    case 8:
    case 9:
        if (phase == 1) {
            // Indexed from state 7, so state 8 picks entry 1, the submarine text. The array must
            // keep one key per case label above.
            const char* keys[] = {"FTU_CAR_1_MOB", "FTU_SUBMARINE_MOB", "FTU_PLANE_MOB"};
            addTip(keys[ftuState - 7], pf::Point(w / 2, 3 * h / 4), false);
            hideHand();
        }
        break;
    case 10:
    case 11:
    case 12: {
        // Same scheme counted from 10: state 12 picks entry 2, X2_FTU. These tips ignore the phase
        // and fade by themselves.
        const char* keys[] = {"MAGNET_FTU", "SOAP_FTU", "X2_FTU"};
        addTip(keys[ftuState - 10], pf::Point(w / 2, h / 2), true);
        hideHand();
        break;
    }
    default:
        break;
    }

    // Without the sheet's batch node the sprites are never attached and only the texts appear. The
    // picture is added first and the hand last, so the hand is drawn on top.
    if (spriteBatch) {
        if (uberSprite) {
            // Starts transparent so the picture does not flash at full strength before the fade
            // begins.
            uberSprite->setOpacity(0);
            uberSprite->runAction(pf::FadeIn::create(0.5f));
            spriteBatch->addChild(uberSprite);
        }
        if (clickSprite) spriteBatch->addChild(clickSprite);
        if (handSprite) spriteBatch->addChild(handSprite);
    }
    return true;
}

// Puts a manager's label on this overlay. The shadow goes in first so that the text is drawn over
// it, and a null label is skipped.
void HUDFtu::addInstruction(pf::LabelTTF* label, pf::LabelTTF* shadow)
{
    for (pf::LabelTTF* each : {shadow, label}) {
        if (!each) continue;
        // Retained before leaving its old parent, which might hold the last reference. A node can
        // have only one parent, so it must be detached before addChild; giveLabelsBack() drops
        // this retain.
        each->retain();
        if (each->getParent()) each->removeFromParentAndCleanup(true);
        addChild(each);
        borrowed.push_back(each);
    }
}

// Unlike the instructions, a tip is created here and owned through the child list, so it is not
// recorded as borrowed.
void HUDFtu::addTip(const char* key, const pf::Point& at, bool vanishes)
{
    const float s = gameScale();
    tipLabel = pf::LabelTTF::create(FtuManager::getActiveManager()->loadText(key), kFont, 18);
    tipLabel->setScale(s);
    tipLabel->setHorizontalAlignment(pf::kTextAlignmentCenter);
    tipLabel->setAnchorPoint(pf::Point(0.5f, 0.5f));
    tipLabel->setPosition(at);
    addChild(tipLabel);
    // The zero-length fade makes the tip disappear at once after four seconds; the label remains a
    // child, merely transparent.
    if (vanishes) tipLabel->runAction(pf::Sequence::create({pf::DelayTime::create(4.0f), pf::FadeOut::create(0.0f)}));
}

void HUDFtu::giveLabelsBack()
{
    for (pf::LabelTTF* label : borrowed) {
        // Another overlay may already have taken the label, in which case only the reference is
        // dropped and the label stays where it now is.
        if (label->getParent() == this) label->removeFromParentAndCleanup(true);
        label->release();
    }
    // Emptying the list makes repeated calls harmless; onExit(), cleanup() and the destructor can
    // all run for one overlay.
    borrowed.clear();
}

void HUDFtu::onExit()
{
    // The next overlay borrows the same labels; they leave with this one.
    giveLabelsBack();
    // The swipe calls itself again through an action holding this overlay.
    if (handSprite) handSprite->stopAllActions();
    HUD::onExit();
}

void HUDFtu::cleanup()
{
    // Done before the base class cleanup, so the lent labels are no longer among the children by
    // then.
    giveLabelsBack();
    HUD::cleanup();
}

// Loops a press gesture: the hand shrinks while the click mark flashes. Kind 1 is a single press,
// any other value a double one. Both sprites are needed, otherwise nothing moves.
void HUDFtu::handAnimation(int kind)
{
    if (!handSprite || !clickSprite) return;
    const float hs = handSprite->getScale();
    // build() scales the hand by the same factor, so the shrink is a tenth of its size: at scale 2
    // it goes from 2 to 1.8.
    const float d = 0.1f * gameScale();
    clickSprite->setVisible(true);
    clickSprite->setOpacity(0);
    if (kind == 1) {
        // Both loops must last equally long or they drift apart: the hand takes 0.5 + 0.5 + 0.5
        // seconds, the mark 0.5 + 0.3 + 0.2 + 0.5, each 1.5. The flash starts as the hand reaches
        // its smallest size.
        handSprite->runAction(pf::RepeatForever::create(pf::Sequence::create(
            {pf::ScaleTo::create(0.5f, hs - d), pf::DelayTime::create(0.5f), pf::ScaleTo::create(0.5f, hs)})));
        clickSprite->runAction(pf::RepeatForever::create(
            pf::Sequence::create({pf::DelayTime::create(0.5f), pf::FadeTo::create(0.3f, 255),
                                  pf::FadeTo::create(0.2f, 0), pf::DelayTime::create(0.5f)})));
        return;
    }
    // The double press again needs matching totals: 1.6 seconds for the hand and 1.6 for the mark,
    // with flashes peaking at 0.7 and 1.1 seconds.
    handSprite->runAction(pf::RepeatForever::create(pf::Sequence::create(
        {pf::ScaleTo::create(0.5f, hs - d), pf::DelayTime::create(0.1f), pf::ScaleTo::create(0.2f, hs),
         pf::ScaleTo::create(0.1f, hs - d), pf::DelayTime::create(0.4f), pf::ScaleTo::create(0.3f, hs)})));
    clickSprite->runAction(pf::RepeatForever::create(pf::Sequence::create(
        {pf::DelayTime::create(0.5f), pf::FadeTo::create(0.2f, 255), pf::FadeTo::create(0.2f, 0),
         pf::FadeTo::create(0.2f, 255), pf::FadeTo::create(0.2f, 0), pf::DelayTime::create(0.3f)})));
}

// One sweep takes 1.3 seconds: a 0.5 second wait, then 0.8 seconds across the picture. The final
// action calls this method again, which puts the hand back at the left edge for the next sweep.
void HUDFtu::uberAnimation()
{
    if (!handSprite || !uberSprite) return;
    const float s = gameScale();
    const float h = pf::Director::shared()->getWinSize().height;
    const float x = uberSprite->getPositionX();
    handSprite->setPosition(pf::Point(x, h / 2.5f + 10 * s));
    handSprite->runAction(pf::Sequence::create(
        {pf::DelayTime::create(0.5f),
         pf::MoveTo::create(0.8f, pf::Point(x + uberSprite->getContentSize().width * s, h / 2.5f + 10 * s)),
         pf::CallFunc::create(this, callfunc_selector(HUDFtu::uberAnimation))}));
}

void HUDFtu::updateCoinStepJump(int coins)
{
    if (ftuState != 1 && ftuState != 4) return;
    // Capping the coins at the target keeps the remainder from going below zero when more are
    // collected than needed.
    const int remaining = kCoinsToCollect - std::min(coins, kCoinsToCollect);
    FtuManager* ftu = FtuManager::getActiveManager();
    const std::string format = " " + ftu->loadText(ftuState == 4 ? "NEW_FTU_DOUBLEJUMP02" : "NEW_FTU_JUMP02");
    countdownText = TranslatedFormat::withInt(format, remaining);
    pf::LabelTTF* label = ftuState == 4 ? ftu->getDJumpStepTwoInstruone() : ftu->getJumpStepTwoInstruone();
    pf::LabelTTF* shadow = ftuState == 4 ? ftu->getDJumpStepTwoInstruoneShad() : ftu->getJumpStepTwoInstruoneShad();
    // Text and shadow must receive the same string, or the shadow would show an old count behind
    // the new one.
    if (label) label->setString(countdownText);
    if (shadow) shadow->setString(countdownText);
}
