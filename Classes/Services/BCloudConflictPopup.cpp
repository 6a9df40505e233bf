/*
 * Fills the two columns of a save-conflict popup and reports what the player does with it. On
 * entering, one set of four values comes from the running game and one from the last pulled cloud
 * document; fillColumn then runs twice with the sets swapped, so each column can dim what is lower
 * than in the other. Leaving removes the labels again. The choice handlers send an analytics event
 * and then let the base class act.
 */
#include "Services/BCloudConflictPopup.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "KZStringUtils.h"
#include "KZTranslation.h"
#include "cloud/KZCloudConnector.h"
#include "device/KZDevice.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Layer.h"

#include <json/value.h>

namespace {

const char* const kLabelFont = "Arial-BoldMT";
const pf::Color3B kLabelColor(2, 165, 154);

const char* translation(const char* key)
{
    // The pointer leads into the translation object's own text, so callers use it at once and must
    // not free it.
    return kz::getTranslation(key)->text;
}

// The pulled save came from the network: anything but an integer reads as 0.
int intOf(const Json::Value& data, const char* key)
{
    const Json::Value& value = data.isObject() ? data[key] : Json::Value::nullSingleton();
    // A missing key, a null, a string such as "12" and a fraction such as 3.5 all show as 0.
    return value.isInt() ? value.asInt() : 0;
}

void sendChoice(const char* label)
{
    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendEvent("popup_cloud", "clic", label, nullptr);
}

} // namespace

bool BCloudConflictPopup::init()
{
    return kz::KZCloudConflictPopup::init();
}

BCloudConflictPopup::Values BCloudConflictPopup::localValues()
{
    BGameManager* game = BGameManager::sharedBManager();
    Values values;
    if (!game) return values;
    values.coins = game->getCoinCount();
    values.bones = game->getBoneCount();
    values.level = game->getLevel();
    values.distance = game->getMaxDistance();
    return values;
}

BCloudConflictPopup::Values BCloudConflictPopup::distantValues()
{
    Values values;
    kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector();
    if (!connector) return values;
    const Json::Value& results = connector->getLastPulledCloudResultsDocument();
    // The shared null replaces anything but an object, because indexing such a value by name is an
    // error in JsonCpp.
    const Json::Value& data = results.isObject() ? results["data"] : Json::Value::nullSingleton();
    values.coins = intOf(data, "coinCount");
    values.bones = intOf(data, "boneCount");
    values.level = intOf(data, "currentLevel");
    values.distance = intOf(data, "maxDistance");
    return values;
}

void BCloudConflictPopup::fillColumn(pf::Node* column, const Values& values, const Values& other)
{
    if (!column) return;
    const std::string texts[] = {
        kz::createWithFormat("%s: %d", translation("CREDITS_MONEY1"), values.coins),
        kz::createWithFormat("%s: %d", translation("CREDITS_MONEY2"), values.bones),
        // The translation's "%d" is filled in without handing the catalogue's
        // text to printf.
        kz::replace(translation("POPUP_CONFLICT_LEVEL"), "%d", std::to_string(values.level), 1),
        kz::createWithFormat("%d m", values.distance),
    };
    // Same order as texts, since one index serves both. The comparison is strict: with 500 coins
    // against 300 only the 300 is dimmed, and equal values leave both columns bright.
    const bool smaller[] = {values.coins < other.coins, values.bones < other.bones, values.level < other.level,
                            values.distance < other.distance};
    // Cut to a whole size: a scale of 1.3 gives 15.6 and so 15.
    const float fontSize = static_cast<float>(static_cast<int>(12.0f * kz::KZDevice::getGLScale()));
    const pf::Size size = column->getContentSize();

    float y = size.height;
    float previousHalfHeight = 0.0f;
    for (int i = 0; i < 4; ++i) {
        pf::LabelTTF* label = pf::LabelTTF::create(texts[i], kLabelFont, fontSize);
        label->setColor(kLabelColor);
        const float halfHeight = label->getContentSize().height / 2.0f;
        // y is the centre of the current label, so each step is half the previous label plus half
        // this one. In a column 200 high with labels 20 high the centres are 190, 170, 150 and
        // 130.
        y -= previousHalfHeight + halfHeight;
        label->setPosition(pf::Point(size.width / 2.0f, y));
        if (smaller[i]) label->setOpacity(kDimmedOpacity);
        column->addChild(label);
        previousHalfHeight = halfHeight;
    }
}

void BCloudConflictPopup::onEnter()
{
    kz::KZCloudConflictPopup::onEnter();
    // Each button, the title and each column is skipped when absent, so a layout lacking one still
    // opens.
    if (pf::ControlButton* button = getUseLocalButton())
        button->setTitleForState(translation("CLOUD_CONFLICT_POPUP_LOCAL_BUTTON"), pf::kControlStateNormal);
    if (pf::ControlButton* button = getUseDistantButton())
        button->setTitleForState(translation("CLOUD_CONFLICT_POPUP_REMOTE_BUTTON"), pf::kControlStateNormal);
    if (pf::LabelTTF* title = getPopupTitle()) title->setString(translation("CLOUD_CONFLICT_POPUP_TITLE"));

    // Both sets are read before either column is filled, as each fill needs the other set for its
    // comparison.
    const Values local = localValues();
    const Values distant = distantValues();
    fillColumn(getLocalContent(), local, distant);
    fillColumn(getDistantContent(), distant, local);

    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendView("app/cloud/popup");
}

void BCloudConflictPopup::onExit()
{
    kz::KZCloudConflictPopup::onExit();
    // The next showing builds its labels afresh.
    if (pf::Layer* column = getLocalContent()) column->removeAllChildrenWithCleanup(true);
    if (pf::Layer* column = getDistantContent()) column->removeAllChildrenWithCleanup(true);
}

void BCloudConflictPopup::useLocal()
{
    sendChoice("locale");
    kz::KZCloudConflictPopup::useLocal();
}

void BCloudConflictPopup::useDistant()
{
    sendChoice("distante");
    kz::KZCloudConflictPopup::useDistant();
}

void BCloudConflictPopup::closePopup()
{
    sendChoice("close");
    kz::KZCloudConflictPopup::closePopup();
}
