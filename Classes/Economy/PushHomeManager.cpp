/*
 * Decides when the home screen shows a promotion and which one. One counter is kept in the save
 * document, so visits add up across sessions; the other spaces out ads and is held only in memory.
 * A caller asks shouldPushOnHome first, then getPushPopup, and calls pubShown after an ad to
 * restart its spacing.
 */
#include "Economy/PushHomeManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/JsonFields.h"
#include "Economy/PushItemManager.h"
#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"
#include "Scenes/Popup/PushHome/PushHomePopup.h"
#include "pf/system/Random.h"
#include "KZFormat.h"
#include "pf/test/Harness.h"

#include <cstdlib>

namespace {

const char* const kWhere = "PushHomeManager";

PushHomeManager* s_sharedPushHomeManager = nullptr;

const char* const kPushHomeKey = "PushHome";
const char* const kDisplayCountKey = "displayCount";

} // namespace

PushHomeManager* PushHomeManager::getInstance()
{
    if (!s_sharedPushHomeManager) {
        s_sharedPushHomeManager = new PushHomeManager();
        s_sharedPushHomeManager->init();
        pf::SingletonRegistry::add(&s_sharedPushHomeManager, pf::SingletonRegistry::kServices, [] {
            s_sharedPushHomeManager->release();
            s_sharedPushHomeManager = nullptr;
        });
    }
    return s_sharedPushHomeManager;
}

void PushHomeManager::init()
{
    m_displayCount = 0;
    const Json::Value& root = BGameSaveDocument::sharedDocument()->getDocument();
    // The type is tested first, since looking up a key is only valid on an object. A save without
    // the key is normal and is not logged.
    if (!root.isObject() || !root.isMember(kPushHomeKey)) return;
    const Json::Value& pushHome = root[kPushHomeKey];
    const Json::Value& count = JsonFields::member(pushHome, kDisplayCountKey);
    // Anything but a whole count starts the count again.
    if (count.isInt()) {
        m_displayCount = count.asInt();
    } else if (!count.isNull() || !(pushHome.isNull() || pushHome.isObject())) {
        const std::string where = JsonFields::inFile(kWhere, BGameSaveDocument::sharedDocument()->getFilePath());
        const char* const key = pushHome.isObject() ? kDisplayCountKey : kPushHomeKey;
        kz::log("%s: the saved \"%s\" is of the wrong kind, the count starts at 0", where.c_str(), key);
    }
}

bool PushHomeManager::shouldPushOnHome()
{
    // Counted and saved even below level 4. From 0 at level 4, the first two calls return false
    // and the third returns true and resets; a player arriving at level 4 with 3 or more gets the
    // popup on the next call.
    ++m_displayCount;
    if (BGameManager::sharedBManager()->getLevel() < 4 || m_displayCount < 3) {
        save();
        return false;
    }
    m_displayCount = 0;
    save();
    return true;
}

kz::KZPopup* PushHomeManager::getPushPopup()
{
    int draw = pf::sys::rand();
    // An odd draw picks the item offer. Owners of the permanent doubler get it on even draws too,
    // as the other popup would offer them what they have.
    if (draw % 2 == 1 || BGameManager::sharedBManager()->getHasPermanentCoinsDoubler()) {
        PushHomePopup* popup = PushHomePopup::createPushHomePopup(PushHomePopup::kItemOffer);
        if (popup) popup->setItemData(PushItemManager::sharedPushItemManager()->getBooster());
        return popup;
    }
    return CoinsDoublerPushPopup::createPopup();
}

bool PushHomeManager::shouldShowPub()
{
    ++m_pubCount;
    // False for the first two calls after pubShown, true from the third, and it stays true until
    // pubShown is called again.
    return m_pubCount > 2;
}

void PushHomeManager::pubShown()
{
    m_pubCount = 0;
}

void PushHomeManager::save()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value& root = document->getDocument();
    // A root or member of another type is replaced by an empty object, as keys cannot be set on
    // it; valid objects keep their other members.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& pushHome = root[kPushHomeKey];
    if (!pushHome.isObject()) pushHome = Json::Value(Json::objectValue);
    pushHome[kDisplayCountKey] = m_displayCount;
    document->save();
}
