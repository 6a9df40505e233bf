/*
 * Shows the distance covered between two milestones as a filling bar and swaps its signs when a
 * milestone is passed. The gauge is on the manager's listener list from its constructor to its
 * destructor. Each frame update() works out the filled share from the game's distance,
 * previousDistance and nextDistance, moves the effects along and starts the sign's shaking near
 * the end. The milestone callback moves both distances on, resets the bar and sends a copy of the
 * passed sign to the left; with no milestone left it tells the delegate instead.
 */
#include "HUD/MilestoneJauge.h"

#include "KZFormat.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManager.h"
#include "core/GameManager.h"
#include "pf/actions/Actions.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/ProgressTimer.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

namespace {

constexpr const char* kSignFont = "data/fonts/impact.ttf";

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

} // namespace

MilestoneJauge* MilestoneJauge::create()
{
    // Built outside createAutoreleased: a failed init must go through release
    // so the destructor takes the gauge off the listener list.
    auto* gauge = new MilestoneJauge();
    if (!gauge->init()) {
        gauge->release();
        return nullptr;
    }
    gauge->autorelease();
    return gauge;
}

MilestoneJauge::MilestoneJauge()
{
    MilestonesManager::addListener(this);
}

MilestoneJauge::~MilestoneJauge()
{
    MilestonesManager::removeListener(this);
}

bool MilestoneJauge::init()
{
    if (!pf::Node::init()) return false;
    Milestone* next = MilestonesManager::sharedManager()->getNextMilestone();
    if (!next) return false;
    // The frames are looked up before any child is built, so the sprites below can be created
    // without further checks.
    for (const char* frame : {kFrameContainer, kFrameContainerWithSign, kFrameBar, kFrameSign, kFrameFx1, kFrameFx2}) {
        if (!pf::SpriteFrameCache::shared()->spriteFrameByName(frame)) {
            kz::log("MilestoneJauge: frame %s missing, the milestone gauge is left out", frame);
            return false;
        }
    }

    setScale(gameScale());
    containerSprite = pf::Sprite::createWithSpriteFrameName(kFrameContainer);
    containerSprite->setPosition(pf::Point(0, 0));
    addChild(containerSprite);

    emptyingBar = pf::Sprite::createWithSpriteFrameName(kFrameBar);
    const float barWidth = emptyingBar->getContentSize().width;
    // Anchored at its left end, so that scaling x down to 0 drains the bar to the left. The half
    // width in the position makes up for that anchor: a bar 100 wide sits at -53 and covers -53 to
    // 47, centred on the same -3 as fillBar.
    emptyingBar->setAnchorPoint(pf::Point(0, 0.5f));
    emptyingBar->setScaleX(0);
    emptyingBar->setPositionX(-3.0f - barWidth / 2.0f);
    addChild(emptyingBar);

    fillBar = pf::ProgressTimer::create(pf::Sprite::createWithSpriteFrameName(kFrameBar));
    fillBar->setType(pf::kProgressTimerTypeBar);
    // A midpoint at the left and a change rate in x alone make the bar grow from left to right at
    // full height.
    fillBar->setMidpoint(pf::Point(0, 0));
    fillBar->setBarChangeRate(pf::Point(1, 0));
    fillBar->setPositionX(-3.0f);
    addChild(fillBar);

    fx1Sprite = pf::Sprite::createWithSpriteFrameName(kFrameFx1);
    fx1Sprite->setOpacity(0);
    fx1Sprite->setAnchorPoint(pf::Point(0.8f, 0.5f));
    fx2Sprite = pf::Sprite::createWithSpriteFrameName(kFrameFx2);
    fx2Sprite->setAnchorPoint(pf::Point(0.3f, 0.5f));
    for (pf::Sprite* fx : {fx1Sprite, fx2Sprite}) {
        // Each effect stretches to 1.3 times its height and back in 0.2 seconds, without end;
        // passing the current x scale keeps its width.
        fx->runAction(pf::RepeatForever::create(pf::Sequence::createWithTwoActions(
            pf::ScaleTo::create(0.1f, fx->getScaleX(), 1.3f), pf::ScaleTo::create(0.1f, fx->getScaleX(), 1.0f))));
        addChild(fx);
    }

    containerWithSignSprite = pf::Sprite::createWithSpriteFrameName(kFrameContainerWithSign);
    // Stays hidden until the first passed sign has reached the left end.
    containerWithSignSprite->setVisible(false);
    addChild(containerWithSignSprite);

    const pf::Size container = containerSprite->getContentSize();
    signNode = pf::Node::create();
    signNode->setPosition(pf::Point(containerSprite->getPositionX() + container.width / 2.0f + 1.0f,
                                    containerSprite->getPositionY() + 4.0f));
    buildSign(signNode, &signLabel, next->getDistance());
    // buildSign() adds the sprite under tag 0, which is how it is found again here.
    signSprite = static_cast<pf::Sprite*>(signNode->getChildByTag(0));
    addChild(signNode);

    // A second sign that plays the passed one leaving, while signNode already shows the next
    // distance.
    passedSignNode = pf::Node::create();
    passedSignNode->setVisible(false);
    buildSign(passedSignNode, &passedSignLabel, next->getDistance());
    passedSignSprite = static_cast<pf::Sprite*>(passedSignNode->getChildByTag(0));
    addChild(passedSignNode);

    scheduleUpdateWithPriority(0);
    nextDistance = static_cast<float>(next->getDistance());
    previousDistance = 0;
    return true;
}

// Hands the label back through the pointer without a retain; node keeps it alive as its child.
void MilestoneJauge::buildSign(pf::Node* node, pf::LabelTTF** label, int distance)
{
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(kFrameSign);
    sprite->setPosition(pf::Point(0, 0));
    node->addChild(sprite, 0, 0);
    *label = pf::LabelTTF::create(kz::createWithFormat("%d", distance), kSignFont, 9);
    (*label)->setColor(pf::Color3B(0, 0, 0));
    (*label)->setPosition(pf::Point(-4.0f, -5.4f));
    (*label)->setRotation(2.0f);
    node->addChild(*label);
}

void MilestoneJauge::update(float /*dt*/)
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    if (!game) return;
    // With the last milestone at 500, the next at 1000 and the player at 750, span is 500 and r is
    // 0.5, a half-filled bar.
    const float span = nextDistance - static_cast<float>(previousDistance);
    // Two milestones at one distance, or one at 0 m, would divide by zero.
    const float r =
        span <= 0.0f ? 1.0f : (static_cast<float>(game->getDistance()) - static_cast<float>(previousDistance)) / span;
    // Beyond the milestone r passes 1 and the bar keeps its last value until the callback resets
    // it.
    if (r <= 1.0f) fillBar->setPercentage(r * 100.0f);
    const float barWidth = fillBar->getContentSize().width;
    const pf::Point tip(fillBar->getPositionX() + barWidth * r - 75.0f, fillBar->getPositionY());
    fx1Sprite->setPosition(tip);
    fx2Sprite->setPosition(tip);
    // The glow shows once 35 points are filled and brightens with r: 105 at one half, below 210 at
    // the end. The range check on r keeps the value within an unsigned char.
    if (barWidth * r >= 35.0f && r < 1.0f && r >= 0.0f) fx1Sprite->setOpacity(static_cast<unsigned char>(r * 210.0f));
    // The last fifth of the stretch starts the shake, and signShaking keeps it from being
    // restarted each frame. The turns of 5, -10 and 5 add up to 0, so the sign swings about its
    // rest angle without drifting.
    if (r >= 0.8f && r < 1.0f && !signShaking) {
        signNode->stopAllActions();
        signNode->runAction(pf::RepeatForever::create(
            pf::Sequence::create({pf::RotateBy::create(0.025f, 5.0f), pf::RotateBy::create(0.05f, -10.0f),
                                  pf::RotateBy::create(0.025f, 5.0f)})));
        signShaking = true;
    }
}

void MilestoneJauge::milestonesManagerMilestonePassCallback(Milestone* /*milestone*/, vantelo_mzk::Object* /*sign*/)
{
    Milestone* next = MilestonesManager::sharedManager()->getNextMilestone();
    if (!next) {
        // The owner removes the gauge now, while the manager is still walking
        // its listeners: the pool keeps it alive, and listed, to the frame's end.
        retain();
        autorelease();
        if (delegate) delegate->MilestoneJauge_noMoreMilestones();
        return;
    }
    // The old text has to be copied before signLabel changes, or both signs would show the next
    // distance.
    passedSignLabel->setString(signLabel->getString());
    signLabel->setString(kz::createWithFormat("%d", next->getDistance()));

    fillBar->setPercentage(0);
    // Takes over the full bar's look and drains in half a second, while fillBar starts again from
    // 0.
    emptyingBar->setScaleX(1.0f);
    emptyingBar->runAction(pf::ScaleTo::create(0.5f, 0.0f, 1.0f));

    const pf::Size container = containerSprite->getContentSize();
    // An earlier pass leaves this node small, at the left end and hidden, so scale, position and
    // visibility are set anew before it moves.
    passedSignNode->setScale(1.0f);
    passedSignNode->setPosition(signNode->getPosition());
    passedSignNode->setVisible(true);
    passedSignNode->runAction(pf::Sequence::createWithTwoActions(
        pf::MoveTo::create(
            0.5f, pf::Point(containerSprite->getPositionX() - container.width / 2.0f, containerSprite->getPositionY())),
        pf::CallFunc::create(this, callfunc_selector(MilestoneJauge::setVisibleFalseNodeBorneFake))));
    passedSignNode->runAction(pf::ScaleTo::create(0.5f, 0.4f));

    // The old target becomes the start before it is overwritten: after passing 500 with 1000 next,
    // the bar runs from 500 to 1000.
    previousDistance = static_cast<int>(nextDistance);
    nextDistance = static_cast<float>(next->getDistance());

    // The shake can be cut off in mid-swing. Its turns are relative, so without the rotation being
    // set back to 0 below, the next shake would swing about a crooked angle.
    signNode->stopAllActions();
    signShaking = false;
    fx1Sprite->setOpacity(0);
    signNode->setRotation(0);
}

// Called when the passed sign has arrived: the moving sign vanishes as the container drawn with a
// sign appears in its place. No method here hides that container again.
void MilestoneJauge::setVisibleFalseNodeBorneFake()
{
    passedSignNode->setVisible(false);
    containerWithSignSprite->setVisible(true);
}
