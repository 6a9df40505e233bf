/*
 * Keeps the game's save as one JSON root and builds its catalogues from packed default tables.
 * load() reads the file through the base class, repairs the root, then either sets up a first run
 * or fills the members from the root. Catalogues, flags and placements live in the members until
 * save() copies them back over the root and the base class writes it. The sound volumes go out
 * through the members but come back from BSoundManager, so load() has to run before
 * BSoundManager::init().
 */
#include "App/BGameSaveDocument.h"

#include "Services/BCrashlytics.h"
#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Social/GameCenterManager.h"
#include "App/JsonFields.h"
#include "Progression/MilestonesManager.h"
#include "CSV.h"
#include "cloud/KZCloudConnector.h"
#include "FileDecrypt.h"
#include "KZFormat.h"
#include "KZStringUtils.h"
#include "KZTime.h"
#include "pf/platform/FileUtils.h"
#include "pf/system/Clock.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

const char* const BGameSaveDocument::kDataDocumentFilename = "BimHopHopSave";
const char* const BGameSaveDocument::kDataDocumentHashkey =
    "BimHopHop.save:7f3c9a1e5b2d8c4f6a0e9b3d7c1f5a8e2b6d0c4f8a3e7b1d";
const char* const BGameSaveDocument::kDefaultDataContainer = "data_01";

std::vector<BGameSaveDocument::Listener*> BGameSaveDocument::s_listeners;

namespace {

const char* const kWhere = "BGameSaveDocument";
// Written under "userData" by save() and compared by load(). Raising it makes every earlier save
// drop its stored catalogues for the packed defaults, so raise it when the default tables must
// reach existing players.
const unsigned int kSaveVersion = 7;

// Null until sharedDocument() makes the document, and null again once that document is destroyed.
BGameSaveDocument* s_sharedDocument = nullptr;

// --- Field conversions of the default data -------------------------------

int fieldInt(const std::string& text)
{
    // strtol stops at the first character that is no digit, so "12abc" gives 12 and an empty text
    // gives 0. Where long has 64 bits, "3000000000" is clamped to 2147483647 instead of wrapping
    // in the cast.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool fieldBool(const std::string& text)
{
    // Only these three texts are false, compared exactly: "FALSE", "00" or a "0" with a space
    // beside it count as true.
    return !(text.empty() || text == "0" || text == "false");
}

double fieldReal(const std::string& text)
{
    // A text that is no number gives 0.0, and one too large, such as "1e999", gives infinity,
    // which the next step turns into 0.0.
    const double value = std::strtod(text.c_str(), nullptr);
    // JSON has no infinity or NaN; such a price would spoil the save text.
    return std::isfinite(value) ? value : 0.0;
}

enum class Field { Integer, Boolean, Real, Text };

// One position in a joined cell: the JSON key it is stored under and how its text is converted. A
// null key drops that position.
struct FieldKey {
    const char* key;
    Field kind;
};

// The order is the order of the fields in a cell, and the length is the field count a cell must
// have to be accepted. The null first key also tells readJoinedRows() to number the rows itself.
const FieldKey kPackFields[12] = {
    {nullptr, Field::Text},        {"active", Field::Boolean},   {"productId", Field::Text},
    {"credits", Field::Integer},   {"free", Field::Integer},     {"top", Field::Boolean},
    {"androidPrice", Field::Real}, {"rowIndex", Field::Integer}, {"visibleInShop", Field::Boolean},
    {"type", Field::Integer},      {"image", Field::Text},       {"isConsumable", Field::Boolean},
};

// Items carry their own "iid" as the first field, so no row number is put in. Adding or removing
// an entry changes the accepted field count and must go together with the table in the container.
const FieldKey kItemFields[29] = {
    {"iid", Field::Integer},
    {"section", Field::Integer},
    {"name", Field::Text},
    {"req_lvl", Field::Integer},
    {"price_1", Field::Integer},
    {"price_2", Field::Integer},
    {"upgrade1_c1", Field::Integer},
    {"upgrade1_c2", Field::Integer},
    {"upgrade2_c1", Field::Integer},
    {"upgrade2_c2", Field::Integer},
    {"upgrade3_c1", Field::Integer},
    {"upgrade3_c2", Field::Integer},
    {"upgrade4_c1", Field::Integer},
    {"upgrade4_c2", Field::Integer},
    {"upgrade5_c1", Field::Integer},
    {"upgrade5_c2", Field::Integer},
    {"upgrade6_c1", Field::Integer},
    {"upgrade6_c2", Field::Integer},
    {"upgrade1_lvl", Field::Integer},
    {"upgrade2_lvl", Field::Integer},
    {"upgrade3_lvl", Field::Integer},
    {"upgrade4_lvl", Field::Integer},
    {"upgrade5_lvl", Field::Integer},
    {"upgrade6_lvl", Field::Integer},
    {"category", Field::Text},
    {"active", Field::Boolean},
    {"consommable", Field::Boolean},
    {"consommable_quantity", Field::Integer},
    {"discount", Field::Integer},
};

// Text leaves the switch and shares the final return, so every kind yields a value. The kind fixes
// the JSON type, so "1" becomes the number 1, true, 1.0 or the string "1".
Json::Value convert(const std::string& text, Field kind)
{
    switch (kind) {
    case Field::Integer:
        return Json::Value(fieldInt(text));
    case Field::Boolean:
        return Json::Value(fieldBool(text));
    case Field::Real:
        return Json::Value(fieldReal(text));
    case Field::Text:
        break;
    }
    return Json::Value(text);
}

// The result of decryptFile() is not looked at. Callers go by the text alone: they take an empty
// one for a missing file, or let the parser reject it.
std::string containerText(const char* path)
{
    std::string text;
    vantelo_mzk::FileDecrypt::decryptFile(BGameSaveDocument::kDefaultDataContainer, path, text);
    return text;
}

// Rows of ';'-joined fields in ','-separated cells: a cell of exactly
// `count` fields fills the row (a later one over an earlier one); a row with
// none stays null.
template <std::size_t N> Json::Value readJoinedRows(const char* path, const FieldKey (&fields)[N])
{
    // An array from the start, so a missing table yields an empty list and not a null value.
    Json::Value catalogue(Json::arrayValue);
    const std::string text = containerText(path);
    if (text.empty()) {
        kz::log("%s: %s is missing or empty, its catalogue is empty", kWhere, path);
        return catalogue;
    }
    csvpp::CSV csv;
    csv.openBuffer(text.c_str());
    int rowNumber = 0;
    for (const csvpp::Row& cells : csv.read(",")) {
        // The reader's closing row of a header-only text has no cell at all.
        if (cells.empty()) continue;
        // Starts null and becomes an object with the first key written, which is how a row without
        // a fitting cell stays null.
        Json::Value row;
        for (const auto& cell : cells) {
            const std::vector<std::string> parts = kz::split(cell.second, ';');
            // For packs N is 12, so a cell that splits into 11 or 13 parts is passed over whole;
            // no field is ever stored under a neighbour's key.
            if (parts.size() != N) continue;
            for (std::size_t i = 0; i < N; ++i)
                if (fields[i].key) row[fields[i].key] = convert(parts[i], fields[i].kind);
            // Packs are numbered by their data row, not by a field.
            if (fields[0].key == nullptr) row["iid"] = rowNumber;
        }
        // A null row is appended and counted too. That keeps a pack's "iid" equal to its index in
        // the list: if the second data row has no fitting cell, the third still gets 2.
        catalogue.append(row);
        ++rowNumber;
    }
    return catalogue;
}

bool parseJson(const std::string& text, Json::Value& out)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // These features accept comments in the text; the false passed to parse() below only keeps
    // them from being collected into the values.
    Json::Reader reader(Json::Features::all());
    // The reader throws on nesting past its stack limit.
    try {
        return reader.parse(text, out, false);
    } catch (const Json::Exception&) {
        return false;
    }
#pragma GCC diagnostic pop
}

} // namespace

BGameSaveDocument* BGameSaveDocument::sharedDocument()
{
    if (!s_sharedDocument) {
        // The clean-up is registered together with the creation, so a run that never asks for the
        // document has nothing to tear down.
        s_sharedDocument = new BGameSaveDocument();
        // The cloud connector takes the document it is given; then it is the
        // connector's to delete (the destructor clears this slot).
        pf::SingletonRegistry::add(&s_sharedDocument, pf::SingletonRegistry::kServices, [] {
            // The pointer is copied before the slot is cleared, because the comparison with the
            // connector's document and the delete still need it.
            BGameSaveDocument* document = s_sharedDocument;
            s_sharedDocument = nullptr;
            kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector();
            if (!connector || connector->getUserDataDocument() != document) delete document;
        });
    }
    return s_sharedDocument;
}

BGameSaveDocument* BGameSaveDocument::madeDocument()
{
    return s_sharedDocument;
}

BGameSaveDocument::BGameSaveDocument() : kz::KZCloudUserDataDocument(kDataDocumentFilename, kDataDocumentHashkey)
{
    // Set in the constructor, so it holds before the first load() or save() can run.
    setIsDataSavedAsBinary(true);
}

BGameSaveDocument::~BGameSaveDocument()
{
    // Covers a delete by another owner such as the cloud connector: madeDocument() then returns
    // null instead of a dead pointer. A document that is not the shared one leaves the slot alone.
    if (s_sharedDocument == this) s_sharedDocument = nullptr;
}

void BGameSaveDocument::repairRootKinds()
{
    // The root is put right first, since "userData" can only be looked up and written in an
    // object. A null value is the normal state of a fresh document and is replaced without a log
    // line.
    Json::Value& root = getDocument();
    const char* path = getFilePath().c_str();
    if (!root.isObject()) {
        if (!root.isNull()) kz::log("%s: %s: the saved root is not an object, started afresh", kWhere, path);
        root = Json::Value(Json::objectValue);
    }
    const Json::Value& userData = JsonFields::member(root, kUserDataKey);
    if (!userData.isObject()) {
        if (!userData.isNull())
            kz::log("%s: %s: the saved \"userData\" is not an object, started afresh", kWhere, path);
        root[kUserDataKey] = Json::Value(Json::objectValue);
    }
}

void BGameSaveDocument::keepUnreadableFile()
{
    // Whatever the root or "userData" held is replaced by a first launch's:
    // the file is all that is left of it.
    const Json::Value& root = getDocument();
    const Json::Value& userData = JsonFields::member(root, kUserDataKey);
    if (getIsUnreadable() || !root.isObject() || !(userData.isNull() || userData.isObject())) setUnreadableFileAside();
}

bool BGameSaveDocument::load()
{
    // The result picks the branch below. The repair between them runs in both cases, so the
    // loaders and managers find an object root to write into.
    const bool loaded = kz::KZCloudUserDataDocument::load();
    if (loaded) keepUnreadableFile();
    repairRootKinds();
    Json::Value& root = getDocument();
    // Each line about what the file held names it.
    const std::string whereText = JsonFields::inFile(kWhere, getFilePath());
    const char* const where = whereText.c_str();

    if (!loaded) {
        // The members must be filled before the save further down, because save() copies them over
        // the root: catalogues loaded later would be missing from the first file.
        loadPacksFromLocalData();
        loadItemsFromLocalData();
        loadDailyChallengesFromLocalData();
        loadMilestonesFromLocalData();
        if (!JsonFields::readString(root, "cohorteId", m_cohorteId, where)) makeCohorteId();
        // Writes the rules' first progress and the managers' parts, then this
        // document, so the file exists from the first launch on.
        BGameManager::sharedBManager()->save();
        loadAchievement();
        // Set on a first run too, so getIsLoaded() tells that load() has finished, while the
        // return value tells whether a file was read.
        m_isLoaded = true;
        return false;
    }

    // Starts at 0, so a save without a version counts as an old one.
    unsigned int version = 0;
    JsonFields::readUInt(JsonFields::member(root, kUserDataKey), "version", version, where);
    // An older save always takes the current default catalogues.
    auto takeCatalogue = [&](const char* key, Json::Value& member, void (BGameSaveDocument::*loadDefault)()) {
        // The version has to match exactly: 7 with a list keeps the saved catalogue, while 6, 8 or
        // no version takes the defaults. A key that is absent from a current save takes them as
        // well, without a log line.
        const Json::Value& saved = JsonFields::member(root, key);
        if (version == kSaveVersion && saved.isArray()) {
            member = saved;
            return;
        }
        if (version == kSaveVersion && !saved.isNull())
            kz::log("%s: the saved \"%s\" is not a list, the default data is used", where, key);
        (this->*loadDefault)();
    };
    takeCatalogue("packs", m_packs, &BGameSaveDocument::loadPacksFromLocalData);
    takeCatalogue("items", m_items, &BGameSaveDocument::loadItemsFromLocalData);
    takeCatalogue("dailyChallenges", m_dailyChallenges, &BGameSaveDocument::loadDailyChallengesFromLocalData);

    JsonFields::readBool(root, "hasSeenDailyChallenge", m_hasSeenDailyChallenge, where);
    JsonFields::readBool(root, "hasSeenTrailer", m_hasSeenTrailer, where);
    JsonFields::readBool(root, "hasBeenRewardedChristmas2013", m_hasBeenRewardedChristmas2013, where);
    JsonFields::readBool(root, "hasBeenRewardedSuccesFTU", m_hasBeenRewardedSuccesFTU, where);
    if (!JsonFields::readString(root, "cohorteId", m_cohorteId, where)) makeCohorteId();
    // Placements have no default loader, so without the key the member stays as it was. The value
    // is copied whatever its JSON kind.
    if (JsonFields::has(root, "placements")) m_placements = root["placements"];
    // Only stored here, with full volume for a save that lacks the key. BSoundManager::init()
    // passes both values to the audio engine.
    m_backgroundMusic = JsonFields::floatOr(root, "backgroundMusicVolume", 1.0f, where);
    m_effectMusic = JsonFields::floatOr(root, "effectsVolume", 1.0f, where);

    // Achievements and milestones are read from the container at each load, whatever the save
    // version, so changed definitions reach existing players without raising kSaveVersion.
    loadAchievement();
    loadMilestonesFromLocalData();
    m_isLoaded = true;
    return true;
}

bool BGameSaveDocument::save()
{
    // Repeated here because "userData" is written through the root just below, and other code may
    // have changed the document since load().
    repairRootKinds();
    Json::Value& root = getDocument();
    // The members win: a value written straight into one of these root keys since the last save is
    // overwritten.
    root["items"] = m_items;
    root["packs"] = m_packs;
    root["dailyChallenges"] = m_dailyChallenges;
    root["placements"] = m_placements;
    root[kUserDataKey]["version"] = kSaveVersion;
    root["hasSeenTrailer"] = m_hasSeenTrailer;
    root["hasBeenRewardedChristmas2013"] = m_hasBeenRewardedChristmas2013;
    root["hasBeenRewardedSuccesFTU"] = m_hasBeenRewardedSuccesFTU;
    root["hasSeenDailyChallenge"] = m_hasSeenDailyChallenge;
    // What the player hears now, not what was read at start.
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    root["backgroundMusicVolume"] = sound->getBackgroundMusicVolume();
    root["effectsVolume"] = sound->getEffectsVolume();
    return kz::KZCloudUserDataDocument::save();
}

void BGameSaveDocument::setCloudVersion(int version)
{
    kz::KZCloudUserDataDocument::setCloudVersion(version);
}

void BGameSaveDocument::setCloudUniqueID(int uniqueId)
{
    kz::KZCloudUserDataDocument::setCloudUniqueID(uniqueId);
}

void BGameSaveDocument::setNID(const std::string& nid)
{
    // The base class stores the value and the crash reports get a copy. setStringForKey() takes
    // the value first and the key second.
    kz::KZCloudUserDataDocument::setNID(nid);
    BCrashlytics::setStringForKey(nid, "NID");
}

void BGameSaveDocument::setAUID(const std::string& auid)
{
    // Stored before the listeners are told, so one that asks the document during the call finds
    // the new value.
    kz::KZCloudUserDataDocument::setAUID(auid);
    BCrashlytics::setStringForKey(auid, "AUID");
    // A listener may register or leave while it is told.
    const std::vector<Listener*> listeners = s_listeners;
    // The round goes over the copy: a listener added during it is first told at the next change,
    // and one removed during it may still be called, so it has to stay alive until the round ends.
    for (Listener* listener : listeners)
        listener->BGameSaveDocument_onAUIDChange(auid);
}

void BGameSaveDocument::setDevice(const std::string& device)
{
    kz::KZCloudUserDataDocument::setDevice(device);
    BCrashlytics::setStringForKey(device, "Device");
}

void BGameSaveDocument::setUserName(const std::string& name)
{
    kz::KZCloudUserDataDocument::setUserName(name);
    BCrashlytics::setStringForKey(name, "User Name");
}

void BGameSaveDocument::loadPacksFromLocalData()
{
    // Member and root key are set together, so code reading either sees the new list before the
    // next save().
    m_packs = readJoinedRows("init/packs.csv", kPackFields);
    getDocument()["packs"] = m_packs;
}

void BGameSaveDocument::loadItemsFromLocalData()
{
    m_items = readJoinedRows("init/items.csv", kItemFields);
    getDocument()["items"] = m_items;
}

void BGameSaveDocument::loadDailyChallengesFromLocalData()
{
    // Headers that are converted to integers; "active" becomes a boolean and other columns stay
    // text. The header text itself becomes the JSON key, so "day5" and "day5+" are two separate
    // values.
    static const char* const kIntegerColumns[] = {"id", "day1", "day2", "day3", "day4", "day5", "day5+"};
    // Emptied first, so a missing table leaves an empty list and not the previous one.
    m_dailyChallenges = Json::Value(Json::arrayValue);
    const std::string text = containerText("init/dailyChallenges.csv");
    if (text.empty()) {
        kz::log("%s: init/dailyChallenges.csv is missing or empty, its catalogue is empty", kWhere);
    } else {
        csvpp::CSV csv;
        csv.openBuffer(text.c_str());
        for (const csvpp::Row& cells : csv.read(";")) {
            // Only complete rows of 27 columns are kept. A new column in the table needs this
            // number changed, or every row is dropped.
            if (cells.size() != 27) continue;
            Json::Value row(Json::objectValue);
            for (const auto& cell : cells) {
                Field kind = Field::Text;
                if (cell.first == "active") kind = Field::Boolean;
                for (const char* column : kIntegerColumns)
                    if (cell.first == column) kind = Field::Integer;
                row[cell.first] = convert(cell.second, kind);
            }
            m_dailyChallenges.append(row);
        }
    }
    getDocument()["dailyChallenges"] = m_dailyChallenges;
}

void BGameSaveDocument::loadMilestonesFromLocalData()
{
    // On a failed parse the manager's load() is not called, so it keeps what it held before.
    Json::Value milestones;
    if (!parseJson(containerText("init/milestones.json"), milestones)) {
        kz::log("milestones is null.");
        return;
    }
    MilestonesManager::sharedManager()->load(milestones);
}

void BGameSaveDocument::loadAchievement()
{
    // A missing text and a malformed one are logged apart; in both cases GameCenterManager is not
    // called.
    const std::string text = containerText("init/achievement.json");
    if (text.empty()) {
        kz::log("achievement.json can't be loaded.");
        return;
    }
    Json::Value definitions;
    if (!parseJson(text, definitions)) {
        kz::log("achievement.json is null.");
        return;
    }
    GameCenterManager::sharedGameCenterManager()->loadWithJSON(definitions);
}

void BGameSaveDocument::makeCohorteId()
{
    const std::time_t now = pf::sys::time(nullptr);
    m_cohorteId = kz::getCohorteId(&now);
    // Written to the root here because save() does not copy this member.
    getDocument()["cohorteId"] = m_cohorteId;
}

void BGameSaveDocument::addListener(Listener* listener)
{
    // Nothing checks for duplicates, so a listener added twice is told twice. The list holds plain
    // pointers and deletes none of them; a listener must remove itself before it is destroyed.
    s_listeners.push_back(listener);
}

void BGameSaveDocument::removeListener(Listener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}
