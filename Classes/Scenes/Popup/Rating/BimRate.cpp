/*
 * Ties the rating counters to the save document and puts the rating popup on screen. load fills
 * the counters from the document before the base class compares versions, and save writes them
 * back. showRating needs a view parent set beforehand.
 */
#include "BimRate.h"

#include "App/BGameSaveDocument.h"
#include "App/JsonFields.h"
#include "device/KZDevice.h"
#include "KZFormat.h"
#include "Scenes/Popup/AppRatingPopup/AppRatingPopup.h"
#include "core/GameManager.h"
#include "pf/test/Harness.h"

const char* const BimRate::kKeyBimRateSave = "BimRate";

namespace {

const char* const kWhere = "BimRate";
BimRate* s_sharedRate = nullptr;

} // namespace

BimRate* BimRate::getInstance()
{
    if (!s_sharedRate) {
        s_sharedRate = new BimRate();
        pf::SingletonRegistry::add(&s_sharedRate, pf::SingletonRegistry::kServices, [] {
            // The shared pointer is cleared before the release, so a getInstance call during
            // teardown cannot hand out the dying object.
            BimRate* rate = s_sharedRate;
            s_sharedRate = nullptr;
            if (rate) rate->release();
        });
    }
    return s_sharedRate;
}

void BimRate::load()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    const char* const where = whereText.c_str();
    Json::Value& section = JsonFields::objectMember(document->getDocument(), kKeyBimRateSave, where);
    int count = 0;
    if (JsonFields::readInt(section, "usesCount", count, where)) setUsesCount(count);
    if (JsonFields::readInt(section, "eventCount", count, where)) setEventCount(count);
    std::string text;
    if (JsonFields::readString(section, "lastVersionRated", text, where)) {
        setAppAlreadyRated(true);
        setLastVersionRated(text);
    }
    if (JsonFields::readString(section, "previousAppVersion", text, where)) setPreviousAppVersion(text);
    // Must run last: it compares the running version with the previousAppVersion read above and
    // may reset the counts. Run earlier, the stored counts would overwrite that reset.
    KZRate::load();
}

void BimRate::save()
{
    Json::Value& section =
        JsonFields::objectMember(BGameSaveDocument::sharedDocument()->getDocument(), kKeyBimRateSave, kWhere);
    section["usesCount"] = getUsesCount();
    section["eventCount"] = getEventCount();
    section["lastVersionRated"] = getLastVersionRated();
    // Stores the running version rather than the loaded one, so the next load sees a difference
    // only after a version change.
    section["previousAppVersion"] = kz::KZDevice::getAppVersion();
}

void BimRate::showRating()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    if (!game || game->getLevel() <= 2) return;
    AppRatingPopup* popup = AppRatingPopup::createAppRatingPopup();
    if (!popup || !getViewParent()) {
        kz::log("BimRate: no rating popup to show");
        return;
    }
    popup->appearInView(getViewParent());
    // resetCount changes memory only, so save has to follow it.
    resetCount();
    save();
}
