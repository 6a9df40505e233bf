/*
 * Plays a short timed celebration over the run as a small state machine. update adds up unpaused
 * time and, once stepDelay is reached, calls runStep, which acts on phase and moves it on: 1 flies
 * an accelerator icon towards the corner, 2 shows the congratulation and the spinning sign, 5
 * swaps the sign for the next distance, 6 hands the run back and 0 is idle. The full show lasts
 * about 9 seconds (2 + 4 + 3), or about 6 when no milestone follows. Both bitmap labels and the
 * sign node are retained, since later steps reach them through members.
 */
#include "HUD/HUDMileStone.h"

#include "App/BGameManager.h"
#include "Run/BTruck.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManager.h"
#include "Economy/Suit.h"
#include "core/Engine.h"
#include "core/World.h"
#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "world/ParticleElement.h"
#include "world/ParticleManager.h"
#include "world/ParticleModel.h"

#include <string>

namespace {

constexpr const char* kLabelFont = "data/fonts/KomikaAxisUniversal.ttf";
constexpr const char* kSignFont = "data/fonts/impact.ttf";
constexpr const char* kCongratsFont = "inGame.fnt";
constexpr const char* kNextFont = "distanceMilestone.fnt";

// The key itself is returned when no text is found, so a missing translation still shows
// something. The copy goes by the stored length, not by a terminator.
std::string translation(const char* key)
{
    const MessageString* text = kz::getTranslation(key);
    if (!text || !text->text) return key;
    return std::string(text->text, static_cast<std::size_t>(text->length));
}

// A frame that is not in the cache leaves its element out.
pf::Sprite* frameSprite(const char* frame)
{
    pf::Sprite* sprite = pf::SpriteFrameCache::shared()->spriteFrameByName(frame)
                             ? pf::Sprite::createWithSpriteFrameName(frame)
                             : nullptr;
    if (!sprite) kz::log("HUDMileStone: frame %s missing, left out", frame);
    return sprite;
}

pf::LabelBMFont* fontLabel(const std::string& text, const char* font, float s, const pf::Point& at)
{
    pf::LabelBMFont* label = pf::LabelBMFont::create(text, font);
    if (!label) {
        kz::log("HUDMileStone: font %s missing, the label is left out", font);
        return nullptr;
    }
    label->setScale(s);
    label->setAnchorPoint(pf::Point(0.5f, 0.5f));
    label->setAlignment(pf::kTextAlignmentCenter);
    label->setPosition(at);
    return label;
}

} // namespace

HUDMileStone* HUDMileStone::create(Milestone* milestone, vantelo_mzk::Object* /*sign*/)
{
    return pf::createAutoreleased<HUDMileStone>(milestone);
}

HUDMileStone::~HUDMileStone()
{
    pf::SpriteFrameCache::shared()->removeSpriteFramesFromFile(kSheet);
    unscheduleUpdate();
    // These releases pair with the retains in runStep and buildSign; a part that was never built
    // is still null.
    pf::safeRelease(congratsLabel);
    pf::safeRelease(nextMilestoneLabel);
    pf::safeRelease(milestoneNode);
}

// The milestone is kept as a plain pointer without a retain, so it must outlive this display. Null
// is accepted: the sign then reads 0, the multiplier passed on is 0 and there is no hat.
bool HUDMileStone::init(Milestone* passed)
{
    if (!pf::Layer::init()) return false;
    milestone = passed;
    // A missing sheet is only logged, because the steps cope with absent frames and phase 6 must
    // still give the run back.
    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet))
        kz::log("HUDMileStone: sheet %s missing, its frames are left out", kSheet);
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    scale = game ? game->getScale() : 1.0f;
    starModel = vantelo_mzk::ParticleManager::sharedManager()->getParticleModel("starMile");
    scheduleUpdate();
    stepDelay = 0.0f;
    stepElapsed = 0.0f;
    return true;
}

void HUDMileStone::update(float dt)
{
    if (phase == 0) return;
    const vantelo_mzk::Engine* engine = BGameManager::sharedBManager()->getEngine();
    // A paused engine adds no time, so the celebration freezes with the run and resumes where it
    // stood.
    if (engine && engine->getPause()) return;
    stepElapsed += dt;
    if (stepElapsed >= stepDelay) runStep();
}

void HUDMileStone::runStep()
{
    const pf::Size win = pf::Director::shared()->getWinSize();
    switch (phase) {
    case 1:
        animateAccelerator();
        phase = 2;
        stepDelay = 2.0f;
        stepElapsed = 0.0f;
        break;
    case 2: {
        const std::string text = kz::createWithFormat("%s \n %s", translation("MILESTONE_INGAME_CONGRATZ01").c_str(),
                                                      translation("MILESTONE_INGAME_CONGRATZ03").c_str());
        congratsLabel = fontLabel(text, kCongratsFont, scale, pf::Point(win.width / 2, win.height / 1.25f));
        if (congratsLabel) {
            congratsLabel->retain();
            addChild(congratsLabel);
        }
        buildSign(kz::createWithFormat("%d", milestone ? milestone->getDistance() : 0).c_str());
        // Phase 2 leads straight to 5; 3 and 4 are never set.
        phase = 5;
        stepDelay = 4.0f;
        stepElapsed = 0.0f;
        break;
    }
    case 5: {
        if (lastParticle) removeChild(lastParticle, true);
        lastParticle = nullptr;
        if (milestoneNode) removeChild(milestoneNode, true);
        if (nextMilestoneLabel) {
            removeChild(nextMilestoneLabel, true);
            pf::safeRelease(nextMilestoneLabel);
        }
        // Set before the early exit below. With no next milestone, stepDelay and stepElapsed keep
        // the values that let this step run, so phase 6 follows on the next unpaused update
        // instead of 3 seconds later.
        phase = 6;
        Milestone* next = MilestonesManager::sharedManager()->getNextMilestone();
        if (!next) break;
        if (congratsLabel) congratsLabel->setString(translation("MILESTONE_INGAME_CONGRATZ07"));
        nextMilestoneLabel = fontLabel(kz::createWithFormat("%dM", next->getDistance()), kNextFont, scale,
                                       pf::Point(win.width / 2, win.height / 1.6f));
        if (nextMilestoneLabel) {
            nextMilestoneLabel->retain();
            addChild(nextMilestoneLabel);
        }
        stepDelay = 3.0f;
        stepElapsed = 0.0f;
        break;
    }
    case 6: {
        // Going idle before the post keeps a further update from running the hand-back twice.
        phase = 0;
        // The rules remove this display on that post: nothing of it is used after.
        retain();
        // The added reference lasts until the autorelease pool drains, so runStep and update can
        // still return through this object if the post drops its last owner.
        autorelease();
        pf::NotificationCenter::shared()->postNotification(BGameManager::kHUDMilestoneRemoveNotification);
        BGameManager* rules = BGameManager::sharedBManager();
        rules->setDestroyBrickForMilestone(false);
        rules->unfreezeDistance();
        vantelo_mzk::World* world = rules->getWorld();
        if (auto* truck = dynamic_cast<BTruck*>(world ? world->getTruck() : nullptr)) truck->removeMaxPosition();
        break;
    }
    default:
        break;
    }
}

pf::LabelTTF* HUDMileStone::makeLabel(const char* text) const
{
    pf::LabelTTF* label = pf::LabelTTF::create(text, kLabelFont, 16, pf::Size(336, 80), pf::kTextAlignmentCenter,
                                               pf::kVerticalTextAlignmentCenter);
    label->setScale(scale);
    return label;
}

void HUDMileStone::animateAccelerator()
{
    const pf::Size win = pf::Director::shared()->getWinSize();
    const float s = scale;
    BGameManager* rules = BGameManager::sharedBManager();
    const pf::Point start(win.width / 3, win.height / 2.6f);
    const pf::Point control(win.width - (win.width / 10) * s, win.height - 100 * s);

    pf::Sprite* accelerator = frameSprite("accmilestone.png");
    if (accelerator) {
        accelerator->setPosition(start);
        accelerator->setScale(s);
        accelerator->runAction(
            pf::BezierTo::create(0.3f, start, control, pf::Point(win.width - 53 * s, win.height - 17 * s)));
        // Runs beside the flight: the icon lands at 0.3 s, rests until 0.5 s, then vanishes in a
        // fade of no length. The label below keeps the same timing.
        accelerator->runAction(pf::Sequence::createWithTwoActions(pf::DelayTime::create(0.5f), pf::FadeOut::create(0)));
    }
    // The count is read before addAccelerator is called below, so the + 1 stands for the one being
    // awarded: with 2 held the label reads 3.
    acceleratorLabel = makeLabel(kz::createWithFormat("%d", rules->getNbAccelerator() + 1).c_str());
    acceleratorLabel->setFontSize(10);
    acceleratorLabel->setPosition(pf::Point(win.width / 3 - 6 * s, win.height / 2.6f));
    acceleratorLabel->runAction(
        pf::BezierTo::create(0.3f, start, control, pf::Point(win.width - 57 * s, win.height - 17 * s)));
    acceleratorLabel->runAction(
        pf::Sequence::createWithTwoActions(pf::DelayTime::create(0.5f), pf::FadeOut::create(0)));

    rules->addAccelerator(milestone ? milestone->getMultiplier() : 0.0f);
    if (accelerator) addChild(accelerator);
    addChild(acceleratorLabel);
}

void HUDMileStone::buildSign(const char* text)
{
    const pf::Size win = pf::Director::shared()->getWinSize();
    const float s = scale;
    // Retained because addGiftAndHat and phase 5 come back to it later. It sits at the screen
    // centre, and its children are placed relative to it.
    milestoneNode = pf::Node::create();
    milestoneNode->retain();
    milestoneNode->setPosition(pf::Point(win.width / 2, win.height / 2));
    milestoneNode->setScale(s);
    pf::Sprite* sign = frameSprite("borneingame.png");
    const pf::Point signAt = sign ? sign->getPosition() : pf::Point(0, 0);
    if (sign) milestoneNode->addChild(sign);

    if (starModel && starModel->getElements()) {
        for (pf::Ref* entry : *starModel->getElements()) {
            auto* element = dynamic_cast<vantelo_mzk::ParticleElement*>(entry);
            pf::ParticleSystem* stars = element ? element->getParticle() : nullptr;
            if (!stars) continue;
            stars->setEmitterMode(pf::kParticleModeRadius);
            // Duration -1 emits until the system is removed, and equal start and end radii keep
            // the stars on a ring of 55 around the sign.
            stars->setDuration(-1);
            stars->setAngleVar(360);
            stars->setStartRadius(55);
            stars->setEndRadius(55);
            stars->setLife(0.1f);
            // A quantity of 10 gives 50 stars a second; at a life of about 0.1 s, some 5 are alive
            // at once.
            stars->setEmissionRate(static_cast<float>(element->getQuantity() * 5));
            stars->setPosition(milestoneNode->getPosition());
            stars->setScale(s);
            stars->setStartSize(16);
            stars->setEndSize(16);
            stars->setStartSizeVar(0);
            stars->setEndSizeVar(0);
            addChild(stars);
            lastParticle = stars;
        }
    } else {
        kz::log("HUDMileStone: no particle model \"starMile\", the sign spins in without stars");
    }

    pf::LabelTTF* distance = makeLabel(text);
    distance->setRotation(2);
    distance->setFontSize(26);
    // Replaces the scale set by makeLabel, which the parent node already carries and which would
    // otherwise count twice. At a scale of 2 the text ends up at 1.6.
    distance->setScale(0.8f);
    distance->setColor(pf::Color3B(0, 0, 0));
    distance->setPosition(pf::Point(signAt.x, signAt.y - 14));
    distance->setFontName(kSignFont);
    milestoneNode->addChild(distance);
    addChild(milestoneNode);

    // Two sequences run side by side: the spin, which calls addGiftAndHat when it ends at 0.3 s,
    // and a swell to 1.3 times the scale that settles back by 0.4 s.
    milestoneNode->runAction(pf::Sequence::createWithTwoActions(
        pf::RotateBy::create(0.3f, 360), pf::CallFunc::create(this, callfunc_selector(HUDMileStone::addGiftAndHat))));
    milestoneNode->runAction(
        pf::Sequence::createWithTwoActions(pf::ScaleTo::create(0.3f, 1.3f * s), pf::ScaleTo::create(0.1f, s)));
    pf::NotificationCenter::shared()->postNotification(BGameManager::kpassMilestoneInGameNotification);
}

void HUDMileStone::addGiftAndHat()
{
    if (!milestoneNode) return;
    if (pf::Sprite* gift = frameSprite("gift_bonus.png")) {
        gift->setPosition(pf::Point(-35, -30));
        milestoneNode->addChild(gift);
    }
    // The gift does not depend on the milestone, but the hat needs one that carries a suit. A suit
    // named abc looks up milestone_abc-00.png.
    if (!milestone || milestone->getSuitIdentifier() == Suit::kSuitNone) return;
    const std::string frame =
        kz::createWithFormat("milestone_%s-00.png", Suit::getNameByIdentifier(milestone->getSuitIdentifier()).c_str());
    if (pf::Sprite* hat = frameSprite(frame.c_str())) {
        hat->setPosition(pf::Point(0, 15));
        milestoneNode->addChild(hat);
    }
}
