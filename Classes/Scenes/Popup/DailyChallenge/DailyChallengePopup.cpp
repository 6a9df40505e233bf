/*
 * Builds the daily popup from its layout, dresses it for the current placement when it is shown,
 * and repaints it from DailyChallengeManager. Two paths keep it current: the manager's update
 * notification reruns refreshPopup, which rewrites the texts and the five day blocks, while a
 * one-second timer runs tick for the countdown alone. Inside a day block the children are found by
 * tag number, so the tags here and in the layout must agree. The three text colours are set on
 * entering, before the first refresh reads them.
 */
#include "Scenes/Popup/DailyChallenge/DailyChallengePopup.h"

#include "Progression/DailyChallengeManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "Scenes/Popup/DailyChallenge/DailyChallengePopupLoader.h"
#include "App/TranslatedFormat.h"
#include "core/GameManager.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"

namespace {

// Translation keys indexed by challenge type, 0 to 3. refreshPopup checks that range before
// indexing, so a longer list needs a wider check there too.
const char* const kObjectNames[] = {"DAILY_CHALLENGE_BOWL", "DAILY_CHALLENGE_ANCHOR", "DAILY_CHALLENGE_FLAG",
                                    "DAILY_CHALLENGE_BADGE"};

// A child missing from the layout is skipped, but the block itself must not be null.
void show(pf::Node* block, int tag, bool visible)
{
    if (pf::Node* child = block->getChildByTag(tag)) child->setVisible(visible);
}

// Null when the tag is missing or belongs to a node that is not a label, so callers test the
// result before writing to it.
pf::LabelTTF* label(pf::Node* block, int tag)
{
    return dynamic_cast<pf::LabelTTF*>(block->getChildByTag(tag));
}

// The cast goes sideways to the colour interface. A null node, or one without that interface, is
// left alone.
void tint(pf::Node* node, const pf::Color3B& color)
{
    if (auto* rgba = dynamic_cast<pf::RGBAProtocol*>(node)) rgba->setColor(color);
}

// Empty also when there is no game manager; onEnter then keeps the layout's own pictures and the
// default colours.
std::string placementOf()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getPlacement() : std::string();
}

} // namespace

// The loader has to be registered before the file is read, or the reader could not build the root
// as this class. The cast turns a failed read or a root of another class into null.
DailyChallengePopup* DailyChallengePopup::createDailyChallengePopup()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, DailyChallengePopupLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<DailyChallengePopup*>(root);
    if (!popup) kz::log("DailyChallengePopup: %s gave no daily popup", kDesignerFile);
    return popup;
}

// Stops the timer and the notifications first, since both call back into this object, then drops
// the references held on the bound nodes. A newly bound member needs its release here as well.
DailyChallengePopup::~DailyChallengePopup()
{
    unschedule(schedule_selector(DailyChallengePopup::tick));
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(btClose);
    pf::safeRelease(titleLbl);
    pf::safeRelease(collectItems);
    pf::safeRelease(timer);
    pf::safeRelease(headerImg);
    pf::safeRelease(arrowImg);
    pf::safeRelease(gradientIconImg);
    pf::safeRelease(rewardC1);
    pf::safeRelease(containerPopup);
    for (pf::Node*& block : dayContainers)
        pf::safeRelease(block);
}

// Names must match those in the layout. Day blocks are numbered from 1 there and from 0 in the
// array, so "day3Container" lands in dayContainers[2].
bool DailyChallengePopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "titleLbl", pf::LabelTTF, titleLbl)
    PF_BIND_MEMBER(this, "collectItems", pf::LabelTTF, collectItems)
    PF_BIND_MEMBER(this, "timer", pf::LabelTTF, timer)
    PF_BIND_MEMBER(this, "headerImg", pf::Sprite, headerImg)
    PF_BIND_MEMBER(this, "arrowImg", pf::Sprite, arrowImg)
    PF_BIND_MEMBER(this, "gradientIconImg", pf::Sprite, gradientIconImg)
    PF_BIND_MEMBER(this, "rewardC1", pf::Node, rewardC1)
    PF_BIND_MEMBER(this, "containerPopup", pf::Node, containerPopup)
    PF_BIND_MEMBER(this, "day1Container", pf::Node, dayContainers[0])
    PF_BIND_MEMBER(this, "day2Container", pf::Node, dayContainers[1])
    PF_BIND_MEMBER(this, "day3Container", pf::Node, dayContainers[2])
    PF_BIND_MEMBER(this, "day4Container", pf::Node, dayContainers[3])
    PF_BIND_MEMBER(this, "day5Container", pf::Node, dayContainers[4])
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

// Takes the day number as the layout counts it: 1 to 5 give a block, which may still be null if it
// was not bound; 0 or 6 give null.
pf::Node* DailyChallengePopup::getDayContainer(int day) const
{
    return day >= 1 && day <= kDays ? dayContainers[day - 1] : nullptr;
}

void DailyChallengePopup::onEnter()
{
    kz::KZPopup::onEnter();
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(DailyChallengePopup::refreshPopup),
                                                  DailyChallengeManager::kDailyChallengeHasBeenUpdatedNotification);
    SocialUi::setFont(titleLbl);
    for (pf::Node* block : dayContainers) {
        if (!block) continue;
        SocialUi::setFont(label(block, 3));
        SocialUi::setFont(label(block, 4));
    }
    // refreshDayBlock reads these colours, so they must be set before refreshPopup runs at the
    // end. A placement replaces currentColor below with a dark grey.
    nameColor = pf::Color3B(255, 255, 255);
    currentColor = pf::Color3B(255, 121, 0);
    otherColor = pf::Color3B(204, 238, 234);

    const std::string placement = placementOf();
    if (!placement.empty()) {
        const char* p = placement.c_str();
        HomeUi::setPicture(arrowImg, kz::createWithFormat("img-dailyPopup-%s.png", p));
        HomeUi::setPicture(headerImg, kz::createWithFormat("img-fond-dailyPopup-%s.png", p));
        currentColor = pf::Color3B(30, 30, 30);
        tint(collectItems, pf::Color3B(255, 255, 255));
        tint(timer, pf::Color3B(255, 255, 255));
        if (rewardC1) tint(rewardC1->getChildByTag(0), pf::Color3B(30, 30, 30));
        for (int n = 1; n <= kDays; ++n) {
            pf::Node* block = dayContainers[n - 1];
            if (!block) continue;
            // The first four days share one picture set and the fifth has its own. With placement
            // "x", day 2 gets img-fond1-daily-bleu-x.png and day 5 img-fond2-daily-bleu-x.png. Tag
            // 1 is the background shown on the current day, tag 0 the one for the other days.
            const char* tier = n <= 4 ? "1" : "2";
            HomeUi::setPicture(dynamic_cast<pf::Sprite*>(block->getChildByTag(1)),
                               kz::createWithFormat("img-fond%s-daily-bleu-%s.png", tier, p));
            HomeUi::setPicture(dynamic_cast<pf::Sprite*>(block->getChildByTag(0)),
                               kz::createWithFormat("img-fond%s-daily-orange-%s.png", tier, p));
        }
    }
    schedule(schedule_selector(DailyChallengePopup::tick), 1.0f);
    // Called directly so that the countdown is filled at once instead of after the first
    // one-second interval.
    tick();
    refreshPopup();
}

// Removes the popup it is handed, which need not be this one.
void DailyChallengePopup::closePopup(kz::KZPopup* popup)
{
    if (popup) popup->removeFromParentAndCleanup(true);
}

// Also the notification callback, so it can run many times on an open popup and must undo what an
// earlier run showed. With no challenge it returns early and leaves the screen as it is.
void DailyChallengePopup::refreshPopup(pf::Ref*)
{
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    if (!daily->hasDailyChallenge()) return;
    const int day = daily->getDayCumulated();
    const int goal = daily->getGoalValue();
    const int type = daily->getType();
    if (titleLbl) titleLbl->setString(SocialUi::translation("DAILY_CHALLENGE_TITLE"));
    if (collectItems) {
        if (type >= 0 && type <= 3)
            collectItems->setString(TranslatedFormat::withArgs(SocialUi::translation("DAILY_CHALLENGE_DESCRIPTION"),
                                                               {goal, SocialUi::translation(kObjectNames[type])}));
        else
            collectItems->setString("");
    }
    if (rewardC1) rewardC1->setVisible(false);
    if (containerPopup)
        if (pf::Node* extra = containerPopup->getChildByTag(123)) extra->removeFromParentAndCleanup(true);
    // Hidden from day 5 on, as refreshDayBlock hides the reward figure of the fifth block.
    if (rewardC1 && day >= 1 && day <= 4) rewardC1->setVisible(true);
    // The day is passed on uncapped, so the last block can stand for day 5 and every later one.
    for (int n = 1; n <= kDays; ++n)
        if (dayContainers[n - 1]) refreshDayBlock(dayContainers[n - 1], n, day);
}

// Puts one block into one of three states: current, still to come, or past. It first resets the
// block, then shows only the parts of its state.
void DailyChallengePopup::refreshDayBlock(pf::Node* block, int number, int day)
{
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    // Clears what an earlier refresh left, such as the current-day background on a block whose day
    // has passed. Tag 7 works the other way round: it is on by default and hidden once a day is
    // done.
    for (int tag : {0, 1, 2, 6, 5, 9, 8})
        show(block, tag, false);
    show(block, 7, true);
    pf::LabelTTF* progress = label(block, 10);
    if (progress) {
        // This " 0/0" stays on days still to come; the current and past branches overwrite it.
        progress->setString(kz::createWithFormat(" %d/%d", 0, 0));
        SocialUi::setFont(progress);
        progress->setColor(otherColor);
    }
    // Only the texture of the returned sprite is used. It is set on each block, though tag 5 is
    // shown just on an unfinished current day.
    if (pf::Sprite* icon = dynamic_cast<pf::Sprite*>(block->getChildByTag(5)))
        if (pf::Sprite* today = daily->getChallengeIconWithType(daily->getType()))
            HomeUi::setPicture(icon, today->getTexture());
    if (pf::LabelTTF* congratz = label(block, 8)) congratz->setString(SocialUi::translation("DAILY_POPUP_CONGRATZ"));
    block->setScale(1.0f);
    pf::LabelTTF* name = label(block, 3);
    if (name) name->setColor(nameColor);
    pf::LabelTTF* reward = label(block, 4);
    if (number <= 4) {
        if (reward) reward->setString(kz::createWithFormat(" %d", daily->getRewardC1(number)));
        const std::string key = kz::createWithFormat("DAILY_CHALLENGE_DAY%d", number);
        if (name) name->setString(SocialUi::translation(key.c_str()));
    } else {
        if (name) name->setString(SocialUi::translation("DAILY_CHALLENGE_DAY5PLUS"));
        if (reward) reward->setVisible(false);
    }

    // On day 7 the fifth block is current, because 7 > 4, and blocks 1 to 4 are past. On day 2
    // block 2 is current, block 1 past and 3 to 5 are still to come.
    const bool current = number == day || (number == kDays && day > 4);
    if (current) {
        // Stretches the height alone; the setScale above brings it back to 1 on the next refresh.
        block->setScaleY(1.05f);
        show(block, 1, true);
        if (progress) {
            progress->setString(kz::createWithFormat(" %d/%d", daily->getCurrentValue(), daily->getGoalValue()));
            progress->setColor(currentColor);
        }
        if (!daily->isCompleted()) {
            show(block, 5, true);
        } else {
            show(block, 8, true);
            show(block, 7, false);
            show(block, 6, true);
        }
        return;
    }
    if (name) name->setFontSize(12.0f);
    show(block, 0, true);
    show(block, 2, true);
    if (number > day) {
        show(block, 9, true);
    } else {
        show(block, 6, true);
        show(block, 8, true);
        show(block, 7, false);
        // A past day shows the same figure on both sides: a reached value of 20 reads " 20/20".
        const int reached = daily->getValueByDaySucc(number);
        if (progress) progress->setString(kz::createWithFormat(" %d/%d", reached, reached));
    }
}

// Rewrites the countdown from the manager's remaining time on each call, so it does not drift as a
// local counter could.
void DailyChallengePopup::tick(float)
{
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    const int t = static_cast<int>(daily->getTimeLeftInSeconds());
    const std::string word =
        SocialUi::translation(daily->isCompleted() ? "DAILY_CHALLENGE_NEXT" : "DAILY_CHALLENGE_TIME");
    if (!timer) return;
    if (t > 0) {
        // The goal text gives way once the challenge is completed; the countdown then carries the
        // "next" wording.
        if (collectItems) collectItems->setVisible(!daily->isCompleted());
        // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds and read "01:02:03:04".
        // Under a day the first field is dropped.
        const int days = t / 86400;
        const int hours = (t % 86400) / 3600;
        const int minutes = (t % 3600) / 60;
        const int seconds = t % 60;
        if (days >= 1)
            timer->setString(
                kz::createWithFormat("%s %02d:%02d:%02d:%02d", word.c_str(), days, hours, minutes, seconds));
        else
            timer->setString(kz::createWithFormat("%s %02d:%02d:%02d", word.c_str(), hours, minutes, seconds));
        return;
    }
    // Zero or negative time shows zeros. The timer keeps running, so a new remaining time is
    // picked up within a second.
    timer->setString(kz::createWithFormat("%s 00:00:00", word.c_str()));
}
