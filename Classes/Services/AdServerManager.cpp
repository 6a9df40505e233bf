/*
 * Chooses an interstitial slot id by device language, builds one connector holding that slot, and
 * counts display requests in the save document. The constructor picks the id first, since the slot
 * is made from it, then reads the stored count back. Each displayInterstitial call raises the
 * count, hands the node to the slot if the conditions hold, and saves, so pacing carries on across
 * launches.
 */
#include "Services/AdServerManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "adserver/KZAdServerConnector.h"
#include "adserver/KZAdServerSlot.h"
#include "pf/scene/Application.h"
#include "pf/test/Harness.h"

namespace {

const char* const kWhere = "AdServerManager";

AdServerManager* s_sharedAdServerManager = nullptr;

const char* const kAdServerDataKey = "AdServerData";
const char* const kDisplayDeltaKey = "displayDelta";

// Slot ids per language: French, German, Spanish, Italian, Portuguese, other.
struct SlotColumn {
    int french, german, spanish, italian, portuguese, other;
};

// Values follow the field order of SlotColumn, so the last one, 357, serves the languages without
// a column of their own.
constexpr SlotColumn kAndroidSlots{356, 358, 359, 360, 361, 357};
constexpr SlotColumn kIPhoneSlots{332, 334, 335, 336, 337, 333};
constexpr SlotColumn kIPadSlots{338, 340, 341, 342, 343, 339};

pf::LanguageType currentLanguage()
{
    pf::Application* application = pf::Application::sharedApplication();
    // Without an application object English is reported, which slotFor sends to the other column.
    return application ? application->getCurrentLanguage() : pf::kLanguageEnglish;
}

int slotFor(const SlotColumn& column)
{
    switch (currentLanguage()) {
    case pf::kLanguageFrench:
        return column.french;
    case pf::kLanguageGerman:
        return column.german;
    case pf::kLanguageSpanish:
        return column.spanish;
    case pf::kLanguageItalian:
        return column.italian;
    case pf::kLanguagePortuguese:
        return column.portuguese;
    default:
        return column.other;
    }
}

} // namespace

AdServerManager* AdServerManager::sharedManager()
{
    if (!s_sharedAdServerManager) {
        s_sharedAdServerManager = new AdServerManager();
        pf::SingletonRegistry::addDeleting(s_sharedAdServerManager, pf::SingletonRegistry::kServices);
    }
    return s_sharedAdServerManager;
}

AdServerManager::AdServerManager()
{
    configureSlots();
    m_connector = new kz::KZAdServerConnector();
    m_interstitialSlot = new kz::KZAdServerSlot(m_interstitialSlotId, kz::KZAdServerSlot::kArchProduction);
    m_connector->addSlot(m_interstitialSlot);
    // Gives up the reference from new; from here on the raw pointer is valid only while the
    // connector keeps the slot.
    m_interstitialSlot->release();

    const Json::Value& root = BGameSaveDocument::sharedDocument()->getDocument();
    if (root.isObject() && root.isMember(kAdServerDataKey)) {
        const Json::Value& data = root[kAdServerDataKey];
        const Json::Value& delta = JsonFields::member(data, kDisplayDeltaKey);
        // Anything but a whole count starts the count again.
        if (delta.isInt()) {
            m_displayDelta = delta.asInt();
        } else if (!delta.isNull() || !(data.isNull() || data.isObject())) {
            const std::string where =
                JsonFields::inFile(kWhere, BGameSaveDocument::sharedDocument()->getFilePath());
            // A missing count stays silent, an unusable one is named: with the string "3" as
            // displayDelta the log names displayDelta, with a list in place of the whole object it
            // names AdServerData.
            const char* const key = data.isObject() ? kDisplayDeltaKey : kAdServerDataKey;
            kz::log("%s: the saved \"%s\" is of the wrong kind, the count starts at 0", where.c_str(), key);
        }
    }
}

AdServerManager::~AdServerManager()
{
    if (m_connector) m_connector->release();
}

void AdServerManager::configureSlots()
{
    kz::KZAdServerConnector::setIsLogEnabled(false);
    configureAndroidSlots();
}

void AdServerManager::configureAndroidSlots()
{
    m_interstitialSlotId = slotFor(kAndroidSlots);
}

void AdServerManager::configureIPhoneSlots()
{
    m_interstitialSlotId = slotFor(kIPhoneSlots);
}

void AdServerManager::configureIPadSlots()
{
    m_interstitialSlotId = slotFor(kIPadSlots);
}

void AdServerManager::displayInterstitial(pf::Node* node)
{
    ++m_displayDelta;
    BGameManager* game = BGameManager::sharedBManager();
    // The count is compared after the increment: from 0, two calls give 1 and 2, and the third
    // gives 3 and passes. While another condition fails it keeps growing, so the next call that
    // meets them all goes through at once.
    if (node && game->getSessionPlayCount() != 0 && m_displayDelta > 2 && game->getLevel() > 4) {
        m_interstitialSlot->setDisplayTarget(node);
        m_displayDelta = 0;
    }
    save();
}

void AdServerManager::save()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value& root = document->getDocument();
    // Indexing a non-object by key is an error in JsonCpp, so both levels are made objects first;
    // a value of another type is dropped.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& data = root[kAdServerDataKey];
    if (!data.isObject()) data = Json::Value(Json::objectValue);
    data[kDisplayDeltaKey] = m_displayDelta;
    document->save();
}
