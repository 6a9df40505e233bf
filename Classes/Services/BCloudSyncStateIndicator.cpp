/*
 * Shows the cloud connector's synchronisation state as a badge that slides in, changes picture and
 * slides out. A change notification or the end of the enter transition leads to checkState, which
 * reads the connector's state and picks one of three set methods. Each of these goes back to the
 * synchronizing picture, drops the previous action and starts a new one, so the latest state wins.
 * The owner must set the visible and hidden positions before the badge enters the stage, as they
 * are read when an action is built.
 */
#include "Services/BCloudSyncStateIndicator.h"

#include "Services/BCloudConnector.h"
#include "KZFormat.h"
#include "device/KZDevice.h"

#include "pf/actions/ActionEase.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/DelayTime.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/Sequence.h"
#include "pf/base/Selectors.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

namespace {

// Times in seconds. A synchronized run lasts 0.5 + 1 + 0.5 + 1 = 3 seconds in all, an error run
// 0.5 + 1 + 4 + 1 = 6.5, the picture being held longer for an error.
constexpr float kSlideInSeconds = 0.5f;
constexpr float kSlideOutSeconds = 1.0f;
constexpr float kEaseRate = 3.0f;
constexpr float kBeforePictureSeconds = 1.0f;
constexpr float kSynchronizedPictureSeconds = 0.5f;
constexpr float kErrorPictureSeconds = 4.0f;
constexpr float kDegreesPerSecond = 360.0f;

} // namespace

BCloudSyncStateIndicator* BCloudSyncStateIndicator::create()
{
    // The constructor has already registered the observer when init fails; the delete runs the
    // destructor, which takes it off again.
    BCloudSyncStateIndicator* badge = new BCloudSyncStateIndicator();
    if (!badge->init()) {
        delete badge;
        return nullptr;
    }
    badge->autorelease();
    return badge;
}

BCloudSyncStateIndicator::BCloudSyncStateIndicator()
{
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(BCloudSyncStateIndicator::checkState),
                                                  kz::KZCloudConnector::kSynchronizationStateChangedNotification);
}

BCloudSyncStateIndicator::~BCloudSyncStateIndicator()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

// Fails when the sheet or one of its frames is missing, so after a success the five sprite
// pointers are set and the show methods can use them without a check.
bool BCloudSyncStateIndicator::init()
{
    if (!pf::Node::init()) return false;
    // The sheet goes into the frame cache first, because the sprites below are looked up there by
    // frame name.
    if (!pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet)) {
        kz::log("BCloudSyncStateIndicator: the sheet %s cannot be read", kSheet);
        return false;
    }

    m_back = pf::Sprite::createWithSpriteFrameName(kBackFrame);
    m_indicator = pf::Sprite::createWithSpriteFrameName(kIndicatorFrame);
    m_error = pf::Sprite::createWithSpriteFrameName(kErrorFrame);
    m_synchronized = pf::Sprite::createWithSpriteFrameName(kSynchronizedFrame);
    m_synchronizing = pf::Sprite::createWithSpriteFrameName(kSynchronizingFrame);
    if (!m_back || !m_indicator || !m_error || !m_synchronized || !m_synchronizing) {
        kz::log("BCloudSyncStateIndicator: a frame of %s is missing", kSheet);
        return false;
    }

    // Every sprite is centred on the back picture, measured before scaling: a back of 100 by 80
    // puts them all at (50, 40). Showing and hiding then swaps pictures in place.
    const pf::Size back = m_back->getContentSize();
    const pf::Point centre(back.width / 2.0f, back.height / 2.0f);
    for (pf::Sprite* sprite : {m_back, m_indicator, m_error, m_synchronized, m_synchronizing}) {
        sprite->setPosition(centre);
        addChild(sprite);
    }

    const float scale = kz::KZDevice::getGLScale();
    setScale(scale);
    setContentSize(pf::Size(back.width * scale, back.height * scale));
    showSynchronizingUI();
    scheduleUpdate();
    return true;
}

void BCloudSyncStateIndicator::update(float dt)
{
    // One full turn a second whatever the frame rate: a frame of 0.05 seconds adds 18 degrees. The
    // turning goes on while the mark is hidden.
    if (m_indicator) m_indicator->setRotation(m_indicator->getRotation() + kDegreesPerSecond * dt);
}

void BCloudSyncStateIndicator::onEnterTransitionDidFinish()
{
    pf::Node::onEnterTransitionDidFinish();
    // Changes announced before the badge was running were ignored, so the present state is fetched
    // here.
    checkState();
}

void BCloudSyncStateIndicator::checkState(pf::Ref*)
{
    // Off the stage a sequence would hold the badge on its own, and the next
    // announcement would free it inside this handler; entering checks again.
    if (!isRunning()) return;
    // Before the boot step has made the connector nothing can be in sync.
    BCloudConnector* connector = BCloudConnector::sharedConnector();
    if (!connector) {
        setErrorState();
        return;
    }
    switch (connector->getSyncState()) {
    case kz::KZCloudConnector::kSyncStateSynchronizing:
        setSynchronizingState();
        break;
    case kz::KZCloudConnector::kSyncStateOffline:
        setErrorState();
        break;
    case kz::KZCloudConnector::kSyncStateIdle:
        setSynchronizedState();
        break;
    default:
        break;
    }
}

// Stopping the old actions keeps a pending picture change of an earlier sequence from firing over
// the new state. The position is left alone, so a badge caught halfway moves on from where it is.
void BCloudSyncStateIndicator::restartFromSynchronizing()
{
    showSynchronizingUI();
    stopAllActions();
}

// No slide out follows: the badge stays in view until another state replaces this action.
void BCloudSyncStateIndicator::setSynchronizingState()
{
    restartFromSynchronizing();
    runAction(pf::EaseOut::create(pf::MoveTo::create(kSlideInSeconds, m_visiblePosition), kEaseRate));
}

void BCloudSyncStateIndicator::setSynchronizedState()
{
    // The slide in still shows the synchronizing picture; the result appears one second after the
    // badge has arrived, so that even a very short synchronisation can be seen.
    restartFromSynchronizing();
    runAction(pf::Sequence::create(
        {pf::EaseOut::create(pf::MoveTo::create(kSlideInSeconds, m_visiblePosition), kEaseRate),
         pf::DelayTime::create(kBeforePictureSeconds), pf::CallFunc::create([this] { showSynchronizedUI(); }),
         pf::DelayTime::create(kSynchronizedPictureSeconds),
         pf::EaseIn::create(pf::MoveTo::create(kSlideOutSeconds, m_hiddenPosition), kEaseRate)}));
}

void BCloudSyncStateIndicator::setErrorState()
{
    restartFromSynchronizing();
    runAction(pf::Sequence::create(
        {pf::EaseOut::create(pf::MoveTo::create(kSlideInSeconds, m_visiblePosition), kEaseRate),
         pf::DelayTime::create(kBeforePictureSeconds), pf::CallFunc::create([this] { showErrorUI(); }),
         pf::DelayTime::create(kErrorPictureSeconds),
         pf::EaseIn::create(pf::MoveTo::create(kSlideOutSeconds, m_hiddenPosition), kEaseRate)}));
}

void BCloudSyncStateIndicator::showSynchronizingUI()
{
    m_indicator->setVisible(true);
    m_error->setVisible(false);
    m_synchronized->setVisible(false);
    m_synchronizing->setVisible(true);
}

void BCloudSyncStateIndicator::showSynchronizedUI()
{
    m_indicator->setVisible(false);
    m_error->setVisible(false);
    m_synchronized->setVisible(true);
    m_synchronizing->setVisible(false);
}

void BCloudSyncStateIndicator::showErrorUI()
{
    m_indicator->setVisible(false);
    m_error->setVisible(true);
    m_synchronized->setVisible(false);
    m_synchronizing->setVisible(false);
}
