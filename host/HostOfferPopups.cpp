/*
 * Opens the game's offers at moments drawn from the seed, leaves them up for a reading time and
 * closes them by their own button. The two offers inside a run share one kind of record: beginRun
 * resets it, step waits for the right run, time and button, and holdOpen follows the open popup
 * until it closes or is given up. step returns true while such a popup is held. The doubler offer
 * is separate and goes through the home tour from atResults. Each outcome is kept as a note for
 * the summary.
 */
#include "HostOfferPopups.h"

#include "HostHomeTour.h"
#include "HostScreens.h"

#include "App/BGameManager.h"
#include "HUD/HUDDefault.h"
#include "HUD/MushroomButton.h"
#include "HUD/UbberInfoButton.h"
#include "Economy/ItemsManager.h"
#include "KZPopup.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"
#include "Scenes/Popup/ItemPush/ItemPushPopup.h"
#include "Scenes/Popup/UberInfoPopup/UberInfoPopup.h"
#include "Scenes/ResultsScene/ResultsLayer.h"
#include "core/Engine.h"
#include "core/GameManager.h"

#include "pf/base/CachedCast.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/SpriteBatchNode.h"

#include <algorithm>
#include <vector>

namespace {

// Apart from the session's other draws, so adding these left them as they were.
constexpr unsigned kStreamSalt = 0x0FFE125u;

HUDDefault* defaultHud()
{
    GameLayer* layer = HostScreens::gameLayer();
    return layer ? layer->getDefaultHud() : nullptr;
}

// Nothing else holds the run: no pause menu, no revive offer, no popup,
// the engine running and the player's touches taken.
bool runIsFree()
{
    BGameManager* rules = BGameManager::sharedBManager();
    vantelo_mzk::Engine* engine = rules ? rules->getEngine() : nullptr;
    if (!rules || !engine || engine->getPause() || !rules->getTouchSensitive()) return false;
    if (rules->getSpecialState() != vantelo_mzk::GameManager::kSpecialStateOnFoot) return false;
    GameLayer* layer = HostScreens::gameLayer();
    if (!layer || layer->getChildByTag(GameLayer::kTagSecondChance)) return false;
    pf::Node* scene = HostScreens::runningScene();
    for (pf::Node* child : scene->getChildren())
        if (pf::cachedCast<PauseMenu>(child)) return false;
    return HostScreens::popups().empty();
}

pf::Node* closeButton(kz::KZPopup* popup)
{
    return HostScreens::findMenuItem(popup, popup, "closePopup");
}

} // namespace

HostOfferPopups::HostOfferPopups(long seed, int runs, double runSeconds, Tap tap, Release release)
    : m_runs(std::max(1, runs)), m_runSeconds(runSeconds), m_tap(std::move(tap)), m_release(std::move(release))
{
    std::seed_seq seeds{static_cast<unsigned>(seed), static_cast<unsigned>(seed >> 32), kStreamSalt};
    m_random.seed(seeds);
    std::uniform_int_distribution<int> run(1, m_runs);
    // The drawn run is the earliest one, not the only one: if it offers no chance, the later runs
    // keep trying until the moment is done.
    m_item.run = run(m_random);
    m_info.run = run(m_random);
    // The results screen of the last run leads nowhere: the session ends there.
    std::uniform_int_distribution<int> results(1, std::max(1, m_runs - 1));
    // With 3 runs this draws 1 or 2. With a single run the range shrinks to 1..1, and the flag
    // below turns the offer off.
    m_doublerRun = results(m_random);
    // The draw stands before the run count test, so it is taken from the stream even when there is
    // only one run.
    m_doublerWanted = std::bernoulli_distribution(0.5)(m_random) && m_runs > 1;
}

HostOfferPopups::~HostOfferPopups()
{
    forget(m_item);
    forget(m_info);
}

double HostOfferPopups::readingTime()
{
    return std::uniform_real_distribution<double>(kReadMin, kReadMax)(m_random);
}

void HostOfferPopups::beginRun(int run)
{
    m_run = run;
    forget(m_item);
    forget(m_info);
    // A negative time means not scheduled yet: stepItem sets its own when it first sees an empty
    // booster, while the info's is drawn below. The done flags and notes carry over from run to
    // run.
    m_item.at = -1.0;
    m_info.at = -1.0;
    // In the run's first half, so that a run the truck ends early still meets it.
    const double latest = kInfoEarliest + (m_runSeconds - kInfoLatest - kInfoEarliest) / 2;
    // When the run is too short for the window, the time stays negative and stepInfo lets this run
    // pass.
    if (!m_info.done && run >= m_info.run && latest > kInfoEarliest)
        m_info.at = std::uniform_real_distribution<double>(kInfoEarliest, latest)(m_random);
}

void HostOfferPopups::endRun()
{
    // A popup still held counts as settled and is not tried again. A moment that had not opened
    // stays undone, so the next run can take it up.
    for (Moment* moment : {&m_item, &m_info}) {
        if (!moment->popup) continue;
        moment->note = "still open when run " + std::to_string(m_run) + " ended";
        moment->done = true;
        forget(*moment);
    }
}

void HostOfferPopups::forget(Moment& moment)
{
    // Gives back the reference taken when the popup opened. The note and the done flag stay, so
    // this can follow either outcome.
    if (moment.popup) moment.popup->release();
    moment.popup = nullptr;
    moment.closeAt = -1.0;
    moment.closedBy = -1.0;
}

bool HostOfferPopups::step(double seconds, bool beforeLimit)
{
    // Stored first so that both steps run in each frame; joining the two calls directly with ||
    // would skip the info step while an item offer is open.
    const bool item = stepItem(seconds);
    return stepInfo(seconds, beforeLimit) || item;
}

bool HostOfferPopups::holdOpen(Moment& moment, double seconds)
{
    const std::string& what = moment.what;
    kz::KZPopup* popup = moment.popup;
    // The retained reference keeps the pointer valid after the scene has dropped the popup. This
    // test comes first, so a popup that closed within the limit is not reported as stuck.
    if (!popup->isRunning()) {
        const bool tapped = moment.closedBy >= 0.0;
        moment.note = std::string(what) + " in run " + std::to_string(m_run) +
                      (tapped ? ", closed" : ", gone before its close button was touched");
        moment.done = true;
        forget(moment);
        return false;
    }
    // The close button has been touched, and the popup has until this deadline to leave the scene.
    if (moment.closedBy >= 0.0) {
        if (seconds <= moment.closedBy) return true;
        moment.note = std::string(what) + " in run " + std::to_string(m_run) + ": its close button did not close it";
        moment.done = true;
        forget(moment);
        return false;
    }
    if (seconds < moment.closeAt) return true;
    pf::Node* close = closeButton(popup);
    if (!close || !m_tap(close)) {
        // Held on, the run would stay paused under it for good.
        moment.note = std::string(what) + " in run " + std::to_string(m_run) + ": no close button to touch";
        moment.done = true;
        forget(moment);
        return false;
    }
    moment.closedBy = seconds + kCloseLimit;
    return true;
}

bool HostOfferPopups::stepItem(double seconds)
{
    if (m_item.done || m_run < m_item.run) return false;
    if (m_item.popup) return holdOpen(m_item, seconds);
    HUDDefault* hud = defaultHud();
    pf::SpriteBatchNode* batch = hud ? hud->getMushroomBatchNode() : nullptr;
    // A push popup that is already up was not opened here, so it is left alone.
    if (!batch || hud->getPushPopup()) return false;
    // The boosters a finger can press and the player has none of.
    std::vector<MushroomButton*> empty;
    for (pf::Node* child : batch->getChildren()) {
        auto* button = pf::cachedCast<MushroomButton>(child);
        if (button && button->isTouchEnabled() && button->getItem() && HostScreens::touchable(button) &&
            ItemsManager::sharedItemsManager()->getCurrentItemState(button->getItem()) == 0)
            empty.push_back(button);
    }
    if (empty.empty()) return false;
    // The first frame that finds an empty booster only sets the time and the choice: seen at 10.0
    // with a draw of 0.5, the tap comes on the first step at or after 10.5.
    if (m_item.at < 0.0) {
        // A moment to look at the boosters, then one of them.
        m_item.at = seconds + std::uniform_real_distribution<double>(0.3, 1.0)(m_random);
        // The type is kept rather than the button, because the list is rebuilt on each step.
        m_mushroom =
            empty[std::uniform_int_distribution<std::size_t>(0, empty.size() - 1)(m_random)]->getMushroomType();
        return false;
    }
    if (seconds < m_item.at) return false;
    // The chosen booster may have left the list during the wait; then the first one still in it is
    // taken, and the type is updated so the note names the button touched.
    auto chosen = std::find_if(empty.begin(), empty.end(),
                               [this](MushroomButton* button) { return button->getMushroomType() == m_mushroom; });
    MushroomButton* button = chosen != empty.end() ? *chosen : empty.front();
    m_mushroom = button->getMushroomType();
    if (m_release) m_release();
    m_tap(button);
    ItemPushPopup* popup = hud->getPushPopup();
    // The HUD's popup decides, not the tap's own result, so the offer has to be up by the time the
    // tap returns. A failed try is final for the session.
    if (!popup || !popup->isRunning()) {
        m_item.note =
            "the mushroom" + std::to_string(m_mushroom) + " button opened no offer in run " + std::to_string(m_run);
        m_item.done = true;
        return false;
    }
    // Held until forget releases it, so later steps can ask whether it is still running.
    popup->retain();
    m_item.popup = popup;
    m_item.what = "item offer (mushroom" + std::to_string(m_mushroom) + ")";
    m_item.closeAt = seconds + readingTime();
    return true;
}

bool HostOfferPopups::stepInfo(double seconds, bool beforeLimit)
{
    if (m_info.done || m_run < m_info.run) return false;
    if (m_info.popup) return holdOpen(m_info, seconds);
    // The upper limit lies later than the latest drawn time, which leaves room for a button that
    // is not ready at its moment. Past it this run is missed, and the next one draws a new time.
    if (m_info.at < 0.0 || !beforeLimit || seconds < m_info.at || seconds > m_runSeconds - kInfoLatest / 2)
        return false;
    HUDDefault* hud = defaultHud();
    UbberInfoButton* button = hud ? hud->getUberInfoButton() : nullptr;
    BGameManager* rules = BGameManager::sharedBManager();
    // Still sliding in, or the tutorial's: not yet.
    if (!button || !HostScreens::touchable(button) || button->numberOfRunningActions() != 0 ||
        !rules->getFtuIsCompleted() || !runIsFree())
        return false;
    if (m_release) m_release();
    m_tap(button);
    UberInfoPopup* popup = button->getPopup();
    if (!popup || !popup->isRunning()) {
        m_info.note = "the super state info button opened nothing in run " + std::to_string(m_run);
        m_info.done = true;
        return false;
    }
    popup->retain();
    m_info.popup = popup;
    m_info.what = "super state info";
    m_info.closeAt = seconds + readingTime();
    return true;
}

bool HostOfferPopups::atResults(HostHomeTour& tour, ResultsLayer* layer, int run)
{
    // A note that is already written marks the offer as tried, so it is made at most once.
    // Returning true means the session can go on, whether or not anything was opened.
    if (!m_doublerWanted || !layer || run < m_doublerRun || !m_doublerNote.empty()) return true;
    pf::Node* button = HostScreens::findControl(layer, layer, "buyPermanentCoinsDoubler");
    // Below level 3, or with the doubler owned, the screen has none.
    if (!button) return true;
    bool opened = false;
    // The callback checks the popup's type, so a different popup behind the button counts as no
    // offer even if it closed properly.
    const bool closed = tour.visit(
        button, [&opened](kz::KZPopup* popup) { opened = pf::cachedCast<CoinsDoublerPushPopup>(popup) != nullptr; });
    // The only false return; the note stays empty, as the tour did not get through.
    if (tour.failed()) return false;
    const std::string where = "coins doubler offer on the results of run " + std::to_string(run);
    if (!opened)
        m_doublerNote = where + ": the x2 button opened no offer";
    else if (!closed)
        m_doublerNote = where + ": its close button did not close it";
    else
        m_doublerNote = where + ", closed";
    return true;
}

void HostOfferPopups::summary(std::ostream& out) const
{
    // An empty note means the offer was not settled, and the fallback text takes its place.
    out << "offers: " << (m_item.note.empty() ? "no item offer" : m_item.note) << "; "
        << (m_info.note.empty() ? "no super state info" : m_info.note) << "; "
        << (m_doublerNote.empty() ? "no coins doubler offer from the results" : m_doublerNote) << '\n';
}
