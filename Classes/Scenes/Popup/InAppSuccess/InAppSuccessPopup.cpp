/*
 * Builds the purchase confirmation from its layout and runs it on a fixed timeline. onEnter
 * prepares the picture, particles, texts and starting count; nothing moves until the scene
 * transition ends, when onEnterTransitionDidFinish sets m_started and starts the timers. From then
 * on update spins the picture each frame, updateValue counts up the currency button, and a last
 * timer closes the popup. The product must be set before the popup is shown, because each of these
 * steps depends on it.
 */
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "KZFormat.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopupLoader.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "App/TranslatedFormat.h"
#include "Views/InAppButton/InAppButton.h"
#include "Views/InAppButton/InAppButtonLoader.h"
#include "pf/actions/Actions.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Director.h"

#include <cmath>

// Shared by the length of the count, the life of a star and the moment the button's animation
// stops, so changing it moves all three.
const float InAppSuccessPopup::durationAnimation = 3.5f;
const float InAppSuccessPopup::totalDurationAnimation = 5.0f;

namespace {
constexpr float kSpinDuration = 1.2f;
// Seconds between count steps. updateValue derives the step size from it, so the count keeps
// roughly the same length if it changes.
constexpr float kCountInterval = 0.05f;

// Particle sizes and radii are multiplied by this; without a game manager they stay unscaled.
float displayScale()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// Null when there is no shared manager or it is not a BGameManager.
BGameManager* gameRules()
{
    return dynamic_cast<BGameManager*>(vantelo_mzk::GameManager::sharedManager());
}
} // namespace

// Both loaders are registered before reading because the layout embeds an InAppButton. The entry
// is set last, but still before the caller can show the popup, as onEnter reads it.
InAppSuccessPopup* InAppSuccessPopup::createPopup(InAppData* entry)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, InAppSuccessPopupLoader::loader());
    library->registerNodeLoader(InAppButton::kDesignerClass, InAppButtonLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<InAppSuccessPopup*>(root);
    if (!popup) {
        kz::log("InAppSuccessPopup: %s gave no popup", kDesignerFile);
        return nullptr;
    }
    popup->setInAppData(entry);
    return popup;
}

InAppSuccessPopup::InAppSuccessPopup() = default;

// Releases what the popup holds itself: the product, the bounce and the bound nodes. The picture
// and the two particle systems are plain pointers to children owned by the node tree, so they are
// not released here.
InAppSuccessPopup::~InAppSuccessPopup()
{
    unschedule(schedule_selector(InAppSuccessPopup::updateValue));
    unschedule(schedule_selector(InAppSuccessPopup::stopPlopOnButton));
    pf::safeRelease(m_inAppData);
    pf::safeRelease(m_bounce);
    pf::safeRelease(containerInfos);
    pf::safeRelease(inAppButton);
    pf::safeRelease(descriptionLbl);
    pf::safeRelease(titlePopup);
}

// Set it before showing: onEnter builds the picture and texts from the entry, and a later change
// does not redraw them.
void InAppSuccessPopup::setInAppData(InAppData* entry)
{
    if (entry != m_inAppData) pf::assignRetained(m_inAppData, entry);
}

bool InAppSuccessPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "containerInfos", pf::Node, containerInfos)
    PF_BIND_MEMBER(this, "inAppButton", InAppButton, inAppButton)
    PF_BIND_MEMBER(this, "descriptionLbl", pf::LabelTTF, descriptionLbl)
    PF_BIND_MEMBER(this, "titlePopup", pf::LabelTTF, titlePopup)
    return false;
}

bool InAppSuccessPopup::isBonePack() const
{
    return m_inAppData && m_inAppData->getType() == kCreditsShopTypeBones;
}

// Without a product it stops here, so no picture, particles or per-frame update are set up. The
// null checks on the picture, stars and gains keep a second entry from adding them twice.
void InAppSuccessPopup::onEnter()
{
    kz::KZPopup::onEnter();
    if (!m_inAppData) {
        kz::log("InAppSuccessPopup: no product to confirm");
        return;
    }
    if (!m_picture) {
        m_picture = pf::Sprite::create(kz::createWithFormat("%s.png", m_inAppData->getImg().c_str()));
        if (m_picture && containerInfos) {
            const pf::Size size = containerInfos->getContentSize();
            // Starts at nothing; update grows it to full size during the spin.
            m_picture->setScale(0.0f);
            m_picture->setPosition(pf::Point(size.width / 2, size.height / 2));
            m_picture->setAnchorPoint(pf::Point(0.5f, 0.5f));
            containerInfos->addChild(m_picture);
            // Built now, run at the end of the spin: that frame allocates nothing.
            pf::assignRetained<pf::Action>(m_bounce, pf::Sequence::create(pf::ScaleTo::create(0.5f, 1.2f),
                                                                          pf::DelayTime::create(0.1f),
                                                                          pf::ScaleTo::create(0.2f, 1.0f), nullptr));
        } else {
            // With no container the sprite has no parent to keep it alive, so the pointer is
            // cleared rather than left to outlive it.
            m_picture = nullptr;
        }
    }
    if (!m_stars) addStars();
    if (titlePopup) titlePopup->setString(shopui::translate("REWARD_BUY_CURRENCY"));

    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    // Coin and bone packs get the flying gains and the count. Of the other products, only the coin
    // doubler has its own text.
    if (m_inAppData->getIsConsumable()) {
        if (!m_gains) addGains();
        m_remaining = m_inAppData->getValue();
        const bool bones = isBonePack();
        // The count starts from the total the game reports on entering, or 0 without a game
        // manager.
        m_shown = game ? (bones ? game->getBoneCount() : game->getCoinCount()) : 0;
        // Written unconditionally: updateValue skips a figure that has not changed, so the
        // starting one would otherwise never reach the button.
        showOnButton();
        if (descriptionLbl)
            descriptionLbl->setString(TranslatedFormat::withArgs(
                shopui::translate("CREDITS_POPUP_SUCCES_DESCRIPTION"),
                {m_inAppData->getValue(), shopui::translate(bones ? "CREDITS_MONEY2" : "CREDITS_MONEY1")}));
    } else if (m_inAppData->getProductId() == InAppManager::kCoinDoublerProductId && descriptionLbl) {
        descriptionLbl->setString(shopui::translate("COINDOUBLER_CONFIRMATION"));
    }
    // Runs from now on but does nothing until m_started is set.
    scheduleUpdate();
}

// Waits for the transition so that the count and the spin are not spent behind it. m_started makes
// the start happen once, even if the popup enters again.
void InAppSuccessPopup::onEnterTransitionDidFinish()
{
    kz::KZPopup::onEnterTransitionDidFinish();
    if (m_started || !m_inAppData) return;
    schedule(schedule_selector(InAppSuccessPopup::updateValue), kCountInterval);
    m_started = true;
    if (m_inAppData->getIsConsumable() && inAppButton) inAppButton->launchButtonAnimation();
    pf::NotificationCenter::shared()->postNotification(BGameManager::kShowInAppSuccessPopupNotification);
    scheduleOnce(schedule_selector(InAppSuccessPopup::closeAfterDelay), totalDurationAnimation);
    // A repeating timer, but its second call would fall at 7 seconds, after the close at 5.
    schedule(schedule_selector(InAppSuccessPopup::stopPlopOnButton), durationAnimation);
}

// Moves the count one step, then caps it at the real total. The call that finds nothing remaining
// stops the timer yet still goes through the cap, so the button gets a last correction.
void InAppSuccessPopup::updateValue(float)
{
    if (!m_inAppData || !m_inAppData->getIsConsumable()) return;
    if (m_remaining <= 0) {
        unschedule(schedule_selector(InAppSuccessPopup::updateValue));
    } else {
        const double amount = m_inAppData->getValue();
        // Rounded up so that a small pack still moves by at least 1. For 1000 coins, 1000 * 0.05 /
        // 3.5 is about 14.3, so the step is 15 and 67 steps take about 3.35 seconds.
        const int step = static_cast<int>(std::ceil(amount * kCountInterval / durationAnimation));
        m_shown += step;
        // Drops even while the cap below holds the figure, so the number of steps depends only on
        // the pack. It may end below zero: 67 steps of 15 leave -5.
        m_remaining -= step;
    }
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    if (!game) return;
    // Never past the real total: the pack may be credited after this step.
    if (m_inAppData->getType() == kCreditsShopTypeBones) {
        if (game->getBoneCount() < m_shown) m_shown = game->getBoneCount();
    } else if (m_inAppData->getType() == kCreditsShopTypeCoins) {
        if (game->getCoinCount() < m_shown) m_shown = game->getCoinCount();
    } else {
        // Any other type has no total to compare with, so the button is not touched.
        return;
    }
    // A step that moved nothing (held at the real total, or past the end)
    // leaves the button alone: writing the same text re-measures its label.
    if (m_shown != m_buttonShown) showOnButton();
}

void InAppSuccessPopup::showOnButton()
{
    if (!inAppButton) return;
    if (isBonePack())
        inAppButton->updateNbBones(m_shown);
    else
        inAppButton->updateNbCredits(m_shown);
    // Lets updateValue tell whether the next figure differs from the text already on the button.
    // Without a button nothing is recorded.
    m_buttonShown = m_shown;
}

void InAppSuccessPopup::stopPlopOnButton(float)
{
    if (inAppButton) inAppButton->stopButtonAnimation();
}

void InAppSuccessPopup::closeAfterDelay(float)
{
    // Closing may drop the last reference while the scheduler is calling us.
    retain();
    closePopup();
    release();
}

// Adds to scale and rotation in proportion to the frame time, so the spin looks the same at any
// frame rate. After 0.6 seconds the picture is at half size and has turned 216 degrees.
void InAppSuccessPopup::update(float dt)
{
    if (!m_started) return;
    m_elapsed += dt;
    if (m_elapsed <= kSpinDuration) {
        if (m_picture) {
            m_picture->setScale(m_picture->getScale() + dt / kSpinDuration);
            m_picture->setRotation(m_picture->getRotation() + 360.0f * dt);
        }
        return;
    }
    // The spin is over, so the per-frame call ends here and the bounce runs only once.
    unscheduleUpdate();
    if (!m_picture) return;
    // The sums seldom land exactly on upright and full size, so both are set before the bounce,
    // which swells to 1.2 and settles back to 1.
    m_picture->setRotation(0.0f);
    m_picture->setScale(1.0f);
    if (m_bounce) m_picture->runAction(m_bounce);
}

// The timed close comes through here too. The flag and the notification go first, because the base
// close may release this popup.
void InAppSuccessPopup::closePopup()
{
    if (BGameManager* rules = gameRules()) rules->setPopupCoinsDoublerHasDisplayed(true);
    pf::NotificationCenter::shared()->postNotification(BGameManager::kCloseInAppSuccessPopupNotification);
    kz::KZPopup::closePopup();
}

// Endless stars from the middle of the screen. If the system cannot be created, m_stars stays null
// and the popup goes on without them.
void InAppSuccessPopup::addStars()
{
    const float s = displayScale();
    m_stars = pf::ParticleSystem::createWithTotalParticles(30);
    if (!m_stars) return;
    m_stars->setEmitterMode(pf::kParticleModeGravity);
    m_stars->setDuration(pf::ParticleSystem::kDurationInfinity);
    m_stars->setGravity(pf::Point(0, 0));
    m_stars->setSpeed(100.0f);
    m_stars->setSpeedVar(20.0f);
    m_stars->setAngle(100.0f);
    m_stars->setAngleVar(100.0f);
    m_stars->setEndSpin(110.0f);
    m_stars->setPositionType(pf::kParticlePositionTypeRelative);
    m_stars->setPosVar(pf::Point(0, 0));
    m_stars->setLife(durationAnimation);
    m_stars->setLifeVar(0.5f);
    m_stars->setStartSize(33.0f * s);
    m_stars->setStartSizeVar(3.0f * s);
    m_stars->setEndSize(5.0f * s);
    m_stars->setEndSizeVar(10.0f * s);
    const pf::Color4F white(1.0f, 1.0f, 1.0f, 1.0f);
    const pf::Color4F none(0.0f, 0.0f, 0.0f, 0.0f);
    m_stars->setStartColor(white);
    m_stars->setStartColorVar(none);
    m_stars->setEndColor(white);
    m_stars->setEndColorVar(none);
    m_stars->setTexture(pf::TextureCache::shared()->addImage("particles/star-ui.png"));
    // No emission rate: all thirty stars at once, each replaced as it expires.
    const pf::Size win = pf::Director::shared()->getWinSize();
    m_stars->setPosition(pf::Point(win.width / 2, win.height / 2));
    addChild(m_stars);
    // Lifts the picture above the stars, which were added after it. addGains reads this order, so
    // it has to run after this method.
    if (containerInfos) containerInfos->setZOrder(m_stars->getZOrder() + 1);
}

// Coins or bones that fly around the centre, sized and textured by the pack's currency.
void InAppSuccessPopup::addGains()
{
    const float s = displayScale();
    const bool bones = isBonePack();
    m_gains = pf::ParticleSystem::createWithTotalParticles(10);
    if (!m_gains) return;
    m_gains->setEmitterMode(pf::kParticleModeRadius);
    // Two seconds at 5 per second emit the ten particles, and the last lives 1.5 seconds more, so
    // the effect ends at about 3.5 seconds, together with the count.
    m_gains->setDuration(2.0f);
    m_gains->setEmissionRate(5.0f);
    m_gains->setLife(1.5f);
    m_gains->setEndRadius(110.0f * s);
    // Over its 1.5 seconds of life each particle turns 90 degrees around the centre.
    m_gains->setRotatePerSecond(-60.0f);
    const float size = (bones ? 20.0f : 17.0f) * s;
    m_gains->setStartSize(size);
    m_gains->setEndSize(size);
    const pf::Color4F white(1.0f, 1.0f, 1.0f, 1.0f);
    m_gains->setStartColor(white);
    m_gains->setEndColor(white);
    m_gains->setPosVar(pf::Point(0, 0));
    m_gains->setTexture(pf::TextureCache::shared()->addImage(bones ? "result-bones.png" : "img-coin.png"));
    const pf::Size win = pf::Director::shared()->getWinSize();
    m_gains->setPosition(pf::Point(win.width / 2, win.height / 2));
    // One above the picture's container, so the gains pass in front of it; without a container
    // they go to order 1.
    addChild(m_gains, (containerInfos ? containerInfos->getZOrder() : 0) + 1);
}
