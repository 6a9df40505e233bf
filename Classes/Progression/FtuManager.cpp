/*
 * Runs a guided lesson as a state machine: the game manager keeps the step number, this class the
 * phase, the clocks and the coin count. Each frame update() adds time and calls success(), which
 * makes at most one transition; validateStep(), addCoin() and checkSlide() report what the player
 * does and can call it too. The lesson takes steps 1, 3, 4, 6 and 5 and ends at 0; steps 7 to 12
 * are tips that time out. Panels go out as notifications, progress goes to the static list of
 * delegates. The label getters give null until loadText() has run.
 */
#include "Progression/FtuManager.h"

#include "App/BGameManager.h"
#include "Run/BTruck.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "App/TranslatedFormat.h"
#include "core/Engine.h"
#include "core/World.h"
#include "pf/base/CachedCast.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Harness.h"
#include "player/Player.h"

#include <algorithm>
#include <cstddef>

using vantelo_mzk::GameManager;

FtuManager* FtuManager::m_ftuManager = nullptr;
std::vector<FtuManagerDelegate*> FtuManager::s_delegates;

namespace {

const char* const kFont = "data/fonts/KomikaAxisUniversal.ttf";
constexpr float kFontSize = 18.0f;
constexpr float kSlideHeld = 2.0f;
// The label rows NEW_FTU_JUMP02 and NEW_FTU_DOUBLEJUMP02 print this 10, and NEW_FTU_SLIDE02B
// prints the 2 of kSlideHeld. The figures are typed in again there, so rule and text must change
// together.
constexpr int kCoinsToCollect = 10;

// The tutorial's scripted truck, none outside a run.
BTruck* worldTruck()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    return dynamic_cast<BTruck*>(world ? world->getTruck() : nullptr);
}

// Each place is a fraction of the window height, set in loadText(): with a height of 320, Line1 is
// at about 246, EndOne at 227, Line2 at 213 and EndTwo at 206.
enum class Place { Line1, Line2, EndOne, EndTwo };

struct LabelRow {
    const char* key;
    int number; // -1: the text is not a format
    Place place;
    bool box;
};

// In the order of the label accessors.
const LabelRow kLabelRows[] = {
    {"NEW_FTU_JUMP01", -1, Place::Line1, false},
    {"NEW_FTU_JUMP01B", -1, Place::Line2, false},
    {"NEW_FTU_JUMP02", 10, Place::Line2, false},
    {"NEW_FTU_JUMP03A", -1, Place::Line1, false},
    {"NEW_FTU_JUMP03B", -1, Place::Line2, false},
    {"NEW_FTU_SLIDE01", -1, Place::Line1, false},
    {"NEW_FTU_SLIDE01B", -1, Place::Line2, false},
    {"NEW_FTU_SLIDE02B", 2, Place::Line1, false},
    {"NEW_FTU_SLIDE02A", -1, Place::Line2, false},
    {"NEW_FTU_SLIDE03A", -1, Place::Line1, false},
    {"NEW_FTU_SLIDE03B", -1, Place::Line2, false},
    {"NEW_FTU_DOUBLEJUMP01", -1, Place::Line1, false},
    {"NEW_FTU_DOUBLEJUMP01B", -1, Place::Line2, false},
    {"NEW_FTU_DOUBLEJUMP02", 10, Place::Line2, false},
    {"NEW_FTU_DOUBLEJUMP03A", -1, Place::Line1, false},
    {"NEW_FTU_DOUBLEJUMP03B", -1, Place::Line2, false},
    {"NEW_FTU_SUPERBIM01", -1, Place::Line1, true},
    {"NEW_FTU_SUPERBIM02", -1, Place::Line2, false},
    {"NEW_FTU_SUPERBIM03", -1, Place::Line1, true},
    {"NEW_FTU_SUPERBIM04", -1, Place::Line1, true},
    {"FTU_ENDB", -1, Place::EndOne, false},
    {"FTU_ENDC", -1, Place::EndTwo, false},
    {"FTU_ENDA", -1, Place::Line1, false},
};
static_assert(std::size(kLabelRows) * 2 == FtuManager::kLabelCount, "a text label and its shadow per row");

GameManager* game()
{
    return GameManager::sharedManager();
}

vantelo_mzk::Player* worldPlayer()
{
    vantelo_mzk::World* world = game() ? game()->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

} // namespace

FtuManager* FtuManager::getActiveManager()
{
    if (!m_ftuManager) {
        m_ftuManager = new FtuManager();
        pf::SingletonRegistry::add(&m_ftuManager, pf::SingletonRegistry::kServices, [] {
            // The pointer is read when the cleanup runs, so this releases whichever manager is
            // active by then, also one put in by setActiveManager(), and only clears the delegates
            // when there is none.
            FtuManager* manager = m_ftuManager;
            m_ftuManager = nullptr;
            s_delegates.clear();
            if (manager) {
                manager->stop();
                manager->release();
            }
        });
    }
    return m_ftuManager;
}

void FtuManager::setActiveManager(FtuManager* manager)
{
    if (manager == m_ftuManager) return;
    if (manager) manager->retain();
    if (m_ftuManager) m_ftuManager->release();
    m_ftuManager = manager;
}

void FtuManager::deleteActiveManager()
{
    if (!m_ftuManager) return;
    FtuManager* manager = m_ftuManager;
    // The pointer is cleared first, so code reached from the teardown cannot fetch the manager
    // that is going. The delegates stay registered for the next one.
    m_ftuManager = nullptr;
    manager->stop();
    manager->release();
}

FtuManager::FtuManager()
{
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(FtuManager::validateStep),
                                                  GameManager::kFtuActionNotification);
}

FtuManager::~FtuManager()
{
    unschedule();
    pf::NotificationCenter::shared()->removeAllObservers(this);
    destroyLabel();
    pf::safeRelease(m_ftuBrickName);
}

void FtuManager::addDelegate(FtuManagerDelegate* delegate)
{
    kz::log("addDelegate");
    s_delegates.push_back(delegate);
}

void FtuManager::removeDelegate(FtuManagerDelegate* delegate)
{
    s_delegates.erase(std::remove(s_delegates.begin(), s_delegates.end(), delegate), s_delegates.end());
}

template <class Call> void FtuManager::walkDelegates(Call call)
{
    // The list may change under the walk (an overlay goes during its own
    // call): a delegate removed meanwhile is not called, the others are.
    // The list as it was, on the stack for the usual handful: a step of the
    // lesson allocates nothing.
    constexpr std::size_t kOnStack = 8;
    FtuManagerDelegate* onStack[kOnStack];
    std::vector<FtuManagerDelegate*> onHeap;
    const std::size_t count = s_delegates.size();
    FtuManagerDelegate* const* walk = onStack;
    if (count <= kOnStack) {
        std::copy(s_delegates.begin(), s_delegates.end(), onStack);
    } else {
        onHeap = s_delegates;
        walk = onHeap.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        FtuManagerDelegate* delegate = walk[i];
        // The test is made against the live list before each call. A delegate added during the
        // walk is not in the copy and first hears the next event.
        if (std::find(s_delegates.begin(), s_delegates.end(), delegate) != s_delegates.end()) call(delegate);
    }
}

void FtuManager::triggerStepValidatedDelegated(GameManager::FtuState step)
{
    walkDelegates([step](FtuManagerDelegate* d) { d->stepValidated(step); });
}

void FtuManager::triggerStepStartDelegated(GameManager::FtuState step)
{
    walkDelegates([step](FtuManagerDelegate* d) { d->stepStart(step); });
}

void FtuManager::triggerUpdateNbCoin(int coins)
{
    walkDelegates([coins](FtuManagerDelegate* d) { d->updateCoinStepJump(coins); });
}

void FtuManager::triggerdeleteInstruction()
{
    walkDelegates([](FtuManagerDelegate* d) { d->stopdisplayInstructionFTU(); });
}

void FtuManager::setFtuBrickName(pf::String* name)
{
    if (name) name->retain();
    pf::safeRelease(m_ftuBrickName);
    m_ftuBrickName = name;
}

std::string FtuManager::loadText(const std::string& key) const
{
    const MessageString* text = kz::getTranslation(key.c_str());
    return std::string(text->text, static_cast<std::size_t>(text->length));
}

void FtuManager::loadText()
{
    // The first label stands for all of them: while it is set, nothing is made again, so a new
    // scale or language takes effect only after destroyLabel().
    if (m_labels[0]) return;
    const float s = game() ? game()->getScale() : 1.0f;
    const pf::Size window = pf::Director::shared()->getWinSize();
    for (std::size_t i = 0; i < std::size(kLabelRows); ++i) {
        const LabelRow& row = kLabelRows[i];
        std::string text = " " + loadText(row.key);
        if (row.number >= 0) text = TranslatedFormat::withInt(text, row.number);
        pf::Point position(window.width / 2, window.height / 1.3f);
        if (row.place == Place::Line2) position.y = window.height / 1.5f;
        if (row.place == Place::EndOne) position.y = window.height / 1.41f;
        if (row.place == Place::EndTwo) position.y = window.height / 1.55f;

        pf::LabelTTF* label = pf::LabelTTF::create(text, kFont, kFontSize * s);
        pf::LabelTTF* shadow = pf::LabelTTF::create(text, kFont, kFontSize * s);
        for (pf::LabelTTF* each : {label, shadow}) {
            each->setHorizontalAlignment(pf::kTextAlignmentCenter);
            each->setVerticalAlignment(pf::kVerticalTextAlignmentCenter);
            if (row.box) each->setDimensions(pf::Size(336, 90));
            each->retain();
        }
        label->setPosition(position);
        shadow->setColor(pf::Color3B(0, 0, 0));
        shadow->setOpacity(80);
        shadow->setPosition(pf::Point(position.x + 2 * s, position.y - 2 * s));
        m_labels[2 * i] = label;
        m_labels[2 * i + 1] = shadow;
    }
}

void FtuManager::destroyLabel()
{
    for (pf::LabelTTF*& label : m_labels) {
        if (label) label->release();
        label = nullptr;
    }
}

int FtuManager::step() const
{
    return game() ? static_cast<int>(game()->getFtuCurrentStep()) : 0;
}

void FtuManager::setStep(int value)
{
    if (game()) game()->setFtuCurrentStep(value);
}

void FtuManager::schedule()
{
    if (m_scheduled) return;
    m_scheduled = true;
    pf::Director::shared()->getScheduler()->scheduleSelector(schedule_selector(FtuManager::update), this, 0.0f, false);
}

void FtuManager::unschedule()
{
    if (!m_scheduled) return;
    m_scheduled = false;
    pf::Director::shared()->getScheduler()->unscheduleSelector(schedule_selector(FtuManager::update), this);
}

void FtuManager::start()
{
    // Only the step is set: the phase has to be 1 already, as in a new manager or after clear(),
    // because step 1 does nothing in phase 0, where a finished lesson leaves it. The distance
    // stays frozen until the last step of success() releases it.
    setStep(1);
    if (game()) game()->freezeDistance();
    schedule();
}

void FtuManager::stop()
{
    setStep(0);
    unschedule();
}

void FtuManager::clear()
{
    stop();
    m_stopSlide = true;
    m_nextPhase = 1;
    // A tip cut short by the run's end would otherwise leave every later tip unscheduled.
    m_updateStopped = true;
}

void FtuManager::wait(float seconds)
{
    // Time counts from this call, and only update() adds to it, so calls of success() from player
    // actions do not shorten a wait.
    m_phaseDuration = seconds;
    m_phaseElapsed = 0.0f;
}

void FtuManager::showPanel(BEnvironmentStepFTU panel, BEnvironmentStepFTU next)
{
    m_nextPhase = panel;
    pf::NotificationCenter::shared()->postNotification(GameManager::kShowFtuActionNotification,
                                                       pf::Integer::create(step()));
    // Observers read m_nextPhase during the post, so it holds the panel number until the post
    // returns. A phase they set meanwhile is overwritten here.
    m_nextPhase = next;
}

void FtuManager::update(float dt)
{
    auto* rules = pf::cachedCast<BGameManager>(game());
    vantelo_mzk::Engine* engine = rules ? rules->getEngine() : nullptr;
    // A paused game stops both clocks and the state machine; without an engine there is no pause
    // to heed and time runs on.
    if (engine && engine->getPause()) return;
    if (!m_stopSlide) {
        m_startSlide += dt;
        // The gauge gets the time still to hold: 0.5 s of sliding leaves 1.5. It falls below 0
        // when the slide goes on past kSlideHeld.
        if (vantelo_mzk::Player* player = worldPlayer()) player->updateJaugeDelegates(kSlideHeld - m_startSlide);
    }
    m_phaseElapsed += dt;
    success();
}

// Phase numbers are labels, not an order: step 1 goes through 1, 3, 2, 5, 10, 6 and 7 and posts
// panels 1, 2 and 10 on the way. Steps 3 and 4 take the same path, step 3 with a held slide in
// place of the coins.
void FtuManager::success()
{
    const int current = step();
    switch (current) {
    case 1: // jump
    case 4: // double jump
        switch (m_nextPhase) {
        case 1:
            wait(current == 1 ? 6.5f : 2.0f);
            m_nextPhase = 3;
            break;
        case 3:
            if (!over()) break;
            // Cleared before the panel goes out: an action done during the wait does not count, it
            // has to follow the instruction.
            m_actionDone = 0;
            showPanel(1, 2);
            break;
        case 2:
            if (m_actionDone != 1) break;
            wait(3.0f);
            m_nextPhase = 5;
            break;
        case 5:
            if (!over()) break;
            if (current == 1) {
                m_coinCount = 0;
                triggerUpdateNbCoin(0);
                showPanel(2, 10);
            } else {
                showPanel(2, 10);
                m_coinCount = 0;
                triggerUpdateNbCoin(0);
            }
            break;
        case 10:
            if (m_coinCount >= kCoinsToCollect) m_nextPhase = 6;
            break;
        case 6:
            showPanel(10, 7);
            wait(current == 1 ? 3.0f : 6.0f);
            break;
        case 7:
            if (!over()) break;
            if (current == 1) {
                setStep(3);
                triggerStepValidatedDelegated(1);
                m_nextPhase = 1;
            } else {
                setStep(6);
                triggerStepValidatedDelegated(4);
                // Step 6 enters at phase 3, since its phase 1 is the sausage check. The step is
                // set before, so that panel 0 is posted as one of step 6.
                showPanel(0, 3);
                triggerStepStartDelegated(6);
                if (BTruck* truck = worldTruck()) truck->apparitionTruck();
                wait(4.0f);
            }
            break;
        default:
            break;
        }
        break;
    case 3: // slide
        switch (m_nextPhase) {
        case 1:
            wait(2.0f);
            m_nextPhase = 3;
            break;
        case 3:
            if (!over()) break;
            m_actionDone = 0;
            showPanel(1, 2);
            break;
        case 2:
            if (m_actionDone != 1) break;
            wait(3.0f);
            m_nextPhase = 5;
            break;
        case 5:
            if (!over()) break;
            // A slide already under way starts again from 0 here: the two seconds are measured
            // from the moment the panel is posted.
            m_startSlide = 0.0f;
            showPanel(2, 10);
            if (vantelo_mzk::Player* player = worldPlayer()) player->startJaugeDelegates(kSlideHeld);
            break;
        case 10:
            if (m_startSlide < kSlideHeld) break;
            if (vantelo_mzk::Player* player = worldPlayer()) player->stopJaugeDelegates();
            m_nextPhase = 6;
            break;
        case 6:
            showPanel(10, 7);
            wait(3.0f);
            break;
        case 7:
            if (!over()) break;
            setStep(4);
            triggerStepValidatedDelegated(3);
            m_nextPhase = 1;
            break;
        default:
            break;
        }
        break;
    case 6: // super state
        switch (m_nextPhase) {
        case 3:
            if (!over()) break;
            wait(4.0f);
            showPanel(3, 5);
            break;
        case 5:
            if (!over()) break;
            showPanel(1, 1);
            wait(2.5f);
            break;
        case 1:
            // The swipe is only asked for once Bim holds a sausage.
            if (game() && game()->getCurrentSausageCount() == 0) {
                // The wait is set anew on each pass without a sausage, so panel 2 comes 2.5 s
                // after the last such pass.
                wait(2.5f);
                break;
            }
            if (!over()) break;
            // Open from here until phase 6 sees m_userUber, which other code sets through
            // setUserUber().
            m_canUSeUber = true;
            showPanel(2, 6);
            break;
        case 6:
            if (!m_userUber) break;
            m_canUSeUber = false;
            m_userUber = false;
            if (BTruck* truck = worldTruck()) truck->finTruck();
            wait(3.0f);
            showPanel(10, 10);
            break;
        case 10:
            if (!over()) break;
            // The step changes before the post, so this panel 1 belongs to step 5, which then
            // starts in its phase 1 with the 4 s wait.
            setStep(5);
            showPanel(1, 1);
            triggerStepValidatedDelegated(6);
            wait(4.0f);
            break;
        default:
            break;
        }
        break;
    case 5: // end
        if (m_nextPhase == 1) {
            if (over()) m_nextPhase = 2;
        } else if (m_nextPhase == 2) {
            showPanel(2, 2);
            // Panel 2 is posted while the step is still 5; from here on it is 0, and the
            // completion observers run before the completed flag is set and the distance released.
            setStep(0);
            triggerStepValidatedDelegated(5);
            m_nextPhase = 0;
            pf::NotificationCenter::shared()->postNotification(GameManager::kFtuIsCompleteNotification);
            if (game()) {
                game()->setFtuIsCompleted(true);
                game()->unfreezeDistance();
            }
            stop();
        }
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: // tips
        if (m_nextPhase == 1) {
            wait(4.0f);
            m_nextPhase = 2;
        } else if (m_nextPhase == 2 && over()) {
            triggerdeleteInstruction();
            m_updateStopped = true;
            unschedule();
        }
        break;
    default:
        break;
    }
}

// The payload is the number of the step that the action completes; anything but an Integer counts
// as 0. A match only raises the flag, which phase 2 reads, and success() is called at once so that
// this phase does not wait for the next frame.
void FtuManager::validateStep(pf::Ref* value)
{
    auto* boxed = dynamic_cast<pf::Integer*>(value);
    int action = boxed ? boxed->getValue() : 0;
    const int current = step();
    // A long jump completes the jump step too.
    if (action == 2 && current == 1) action = 1;
    if (action == current) m_actionDone = 1;
    success();
}

void FtuManager::addCoin()
{
    ++m_coinCount;
    triggerUpdateNbCoin(m_coinCount);
    const int current = step();
    if ((current == 1 || current == 4) && m_nextPhase == 2) success();
}

void FtuManager::checkSlide()
{
    if (step() == 3 && m_nextPhase == 10) {
        if (vantelo_mzk::Player* player = worldPlayer()) {
            // The gauge is filled again before success() judges the slide: after 1.4 s it stays
            // full for another try, after 2.1 s success() stops it and goes to phase 6.
            // m_startSlide keeps its value, so a new slide counts from 0 only after
            // setStartSlide(0).
            player->stopJaugeDelegates();
            player->startJaugeDelegates(kSlideHeld);
        }
    }
    success();
    m_stopSlide = true;
}

void FtuManager::displayMessageVehiculeAndBonus()
{
    // A tip started while another runs keeps the scheduled update; going back to phase 1 gives it
    // its own full 4 s.
    if (m_updateStopped) schedule();
    m_updateStopped = false;
    m_nextPhase = 1;
}

void FtuManager::displayMessageVehiculeAndBonus(int tipStep)
{
    setStep(tipStep);
    displayMessageVehiculeAndBonus();
}

int FtuManager::getSecondeSlide() const
{
    // Whole seconds, rounded down: 1.9 s gives 1.
    return m_stopSlide ? 0 : static_cast<int>(m_startSlide);
}
