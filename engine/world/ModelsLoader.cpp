/*
 * Reads the game's data files out of one container and fills the managers of object types, skins,
 * environments, backgrounds, particles and brick distributions. loadAll() runs five steps in a
 * fixed order and then tells the listeners; object types come before environments because the
 * object layers of brick maps look their types up by name. Environments pull in their bricks and
 * backgrounds, and a brick's tile sets are read before its layers, which resolve cell ids through
 * them. Damaged data is mostly logged and skipped, so a load ends with whatever could be read.
 */
#include "world/ModelsLoader.h"

#include "BrickDistribution.h"
#include "BrickDistributionManager.h"
#include "BrickDistributionValue.h"
#include "FileDecrypt.h"
#include "core/GameManager.h"
#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "world/BackgroundManager.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/ParticleManager.h"
#include "world/SkinManager.h"
#include "world/TileModel.h"
#include "world/TileReference.h"
#include "world/TileReferencesManager.h"

#include "KZFormat.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <exception>

namespace vantelo_mzk {

const char* const ModelsLoader::kContainerName = "data_01";
// loadAll() compares the final progress with this number; a difference is logged and has no other
// effect.
int ModelsLoader::nbFileToLoad = 0;
std::vector<ModelsLoader::Listener*> ModelsLoader::s_listeners;
// Recursive because loadAll() holds it while calling listeners, and a listener may add or remove
// one from inside that call on the same thread.
std::recursive_mutex ModelsLoader::s_listenersMutex;
std::atomic<int> ModelsLoader::s_progress{0};
std::atomic<bool> ModelsLoader::s_isRunning{false};
// Set and cleared inside the span in which s_isRunning is true, so it needs no ordering of its
// own.
std::atomic<bool> ModelsLoader::s_isRunningAll{false};

namespace {

// Tiled's flip flags on a cell's global id.
constexpr std::uint32_t kFlippedHorizontally = 0x80000000u;
constexpr std::uint32_t kFlippedVertically = 0x40000000u;
// The lowest of the three flags, so it is also the upper bound for a plain id: parseTilesets()
// registers nothing from this value up.
constexpr std::uint32_t kFlippedDiagonally = 0x20000000u;
// More frames than any sheet holds: a set claiming more is damaged.
constexpr long long kMaxTilesPerSet = 1 << 16;

// The null value it returns for a missing member is itself accepted as a parent, so lookups can be
// nested without a check between them. Keys must not be null.
const Json::Value& memberOf(const Json::Value& value, const char* key)
{
    if (!value.isObject()) return Json::Value::nullSingleton();
    const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : Json::Value::nullSingleton();
}

// Absent: the fallback, quietly. Another kind: the fallback, logged.
int intOf(const Json::Value& value, const char* key, int fallback, const std::string& where)
{
    const Json::Value& field = memberOf(value, key);
    if (field.isNull()) return fallback;
    if (field.isInt()) return field.asInt();
    pf::log("%s: \"%s\" is not an integer", where.c_str(), key);
    return fallback;
}

double numberOf(const Json::Value& value, const char* key, double fallback, const std::string& where)
{
    const Json::Value& field = memberOf(value, key);
    if (field.isNull()) return fallback;
    if (field.isNumeric()) return field.asDouble();
    pf::log("%s: \"%s\" is not a number", where.c_str(), key);
    return fallback;
}

// Says nothing on failure and leaves `out` as it was, so the caller decides whether a missing text
// is an error or just keeps its default.
bool stringOf(const Json::Value& value, const char* key, std::string& out)
{
    const Json::Value& field = memberOf(value, key);
    if (!field.isString()) return false;
    out = field.asString();
    return true;
}

// Falls back to 1 without a game manager, which leaves positions and sizes in design points.
float gameScale()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// The comparison is exact and case-sensitive; an unknown word gives the standard state, without a
// log line.
BrickModel::BrickState stateOfWord(const std::string& word)
{
    if (word == "start") return BrickModel::kStateStart;
    if (word == "end") return BrickModel::kStateEnd;
    if (word == "car") return BrickModel::kStateCar;
    if (word == "submarine") return BrickModel::kStateSubmarine;
    return BrickModel::kStateStandard;
}

// The models named in a brick's include or exclude list, as a new array (+1).
pf::Array* modelsNamed(Environment* environment, const Json::Value& names, const std::string& brickName)
{
    // The caller releases this array. Names are resolved against the bricks already in the
    // environment, so the call must wait until its brick list has been read; a value that is not a
    // list gives an empty array.
    auto* models = new pf::Array();
    if (!names.isArray()) {
        pf::log("brick %s: includes and excludes must be lists of names", brickName.c_str());
        return models;
    }
    for (const Json::Value& name : names) {
        if (!name.isString()) {
            pf::log("brick %s: a listed brick name is not a text", brickName.c_str());
            continue;
        }
        pf::Ref* model = environment->getBrickModels()->objectForKey(name.asString());
        if (model)
            models->addObject(model);
        else
            pf::log("unknown brick : %s", name.asCString());
    }
    return models;
}

} // namespace

// ---------------------------------------------------------------------------
// Listeners and the full load

void ModelsLoader::addListener(Listener* listener)
{
    if (!listener) return;
    std::lock_guard<std::recursive_mutex> lock(s_listenersMutex);
    // Duplicates are not filtered: a listener added twice is told twice, and one removeListener()
    // call takes out both entries.
    s_listeners.push_back(listener);
}

void ModelsLoader::removeListener(Listener* listener)
{
    // Waits while another thread is inside the listener calls of loadAll(), so once removal
    // returns, that thread will not call the listener any more.
    std::lock_guard<std::recursive_mutex> lock(s_listenersMutex);
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

int ModelsLoader::getProgress()
{
    return s_progress.load(std::memory_order_relaxed);
}

bool ModelsLoader::getIsRunning()
{
    // The acquire pairs with the release store at the end of loadAll(): a thread that reads that
    // false also sees the data the load wrote before it.
    return s_isRunning.load(std::memory_order_acquire);
}

void ModelsLoader::loadAll()
{
    // Test and set in one step: two threads may ask at once.
    bool idle = false;
    // A call that loses the exchange returns at once, without waiting for the running load. The
    // work itself happens on the calling thread.
    if (!s_isRunning.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return;
    s_isRunningAll.store(true, std::memory_order_relaxed);
    s_progress.store(0, std::memory_order_relaxed);

    // Must precede loadEnvironments(): parseObjectLayer() drops objects whose type name is not
    // known yet.
    loadObjectTypes();
    loadSkins();
    loadEnvironments();
    loadParticles();
    loadDistribution();

    // A file that fails to load returns before its count() calls, so a missing or damaged file
    // shows up here as well as in its own log line.
    const int progress = getProgress();
    if (progress != nbFileToLoad) pf::log("bad ModelsLoader::kNbFileToLoad : %i", progress);

    // Both flags drop before the listeners are told, so a listener asking getIsRunning() does not
    // find this load still running. The release store comes last to publish all the loaded data.
    s_isRunningAll.store(false, std::memory_order_relaxed);
    s_isRunning.store(false, std::memory_order_release);

    std::lock_guard<std::recursive_mutex> lock(s_listenersMutex);
    // A listener may remove itself (or another) while told.
    const std::vector<Listener*> listeners = s_listeners;
    // Walks the copy but checks the live list: a listener removed by an earlier callback is passed
    // over, and one added during the loop waits for the next load.
    for (Listener* listener : listeners) {
        if (std::find(s_listeners.begin(), s_listeners.end(), listener) != s_listeners.end())
            listener->ModelsLoader_loadCompleteCallback();
    }
}

// Returns true only for text that parsed to something other than null. `empty`, when given,
// separates a file that yielded no text from one that would not parse, which callers use to choose
// their log message.
bool ModelsLoader::readJson(const std::string& fileName, Json::Value& out, bool* empty)
{
    out = Json::Value();
    std::string text;
    FileDecrypt::decryptFile(kContainerName, fileName.c_str(), text);
    if (empty) *empty = text.empty();
    if (text.empty()) return false;
    bool ok = false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // These features accept comments in the data; the last argument of parse() is false, so they
    // are not kept in the tree.
    Json::Reader reader(Json::Features::all());
    try {
        ok = reader.parse(text.data(), text.data() + text.size(), out, false);
    } catch (const std::exception& error) {
        // Nesting past the reader's depth limit throws: a damaged file like any other.
        pf::log("%s: JSON reading stopped: %s", fileName.c_str(), error.what());
        ok = false;
    }
#pragma GCC diagnostic pop
    // A failed parse can leave a partly filled tree, which is dropped so that callers never read
    // half a file.
    if (!ok) out = Json::Value();
    return ok && !out.isNull();
}

// ---------------------------------------------------------------------------
// The five steps

void ModelsLoader::loadObjectTypes()
{
    // Kept apart from readJson() because this file is XML. A null dictionary is the one failure
    // tested, and it leaves the manager's present types untouched.
    std::string text;
    FileDecrypt::decryptFile(kContainerName, "objecttypes.xml", text);
    pf::Dictionary* types = ObjectTypesManager::parseObjectTypes(text);
    if (!types) {
        pf::log("objecttypes.xml is NULL");
        return;
    }
    ObjectTypesManager::sharedManager()->setObjectTypes(types);
    // Drops the reference that parsing gave this method, now that the manager has been handed the
    // dictionary.
    types->release();
}

void ModelsLoader::loadSkins()
{
    Json::Value root;
    bool empty = false;
    if (!readJson("skins.json", root, &empty)) {
        // No return here: the placement's own skins are still tried when the base file is
        // unusable.
        pf::log(empty ? "skins.json can't be loaded." : "skins.json can't be parsed.");
    } else {
        SkinManager::sharedManager()->load(root);
    }

    GameManager* game = GameManager::sharedManager();
    const std::string placement = game ? game->getPlacement() : std::string();
    if (placement.empty()) return;
    pf::log("load skins : %s", placement.c_str());
    // The placement only picks a name inside the container.
    const std::string file = kz::createWithFormat("skins-%s.json", placement.c_str());
    // `root` can be reused because readJson() resets it before reading. This file goes to the same
    // manager after the base skins; a placement "a" reads skins-a.json.
    if (!readJson(file, root, &empty)) {
        pf::log(empty ? "%s can't be loaded." : "%s can't be parsed.", file.c_str());
        return;
    }
    SkinManager::sharedManager()->load(root);
}

void ModelsLoader::loadEnvironments()
{
    Json::Value root;
    if (!readJson("environments.json", root) || !root.isObject()) {
        pf::log("environments.json is null");
        return;
    }
    // count() is called 4 times here, 3 times per named environment and twice per loaded brick
    // with a distinct name. Two environments of 5 such bricks give 4 + 6 + 20 = 30 calls, so
    // adding data changes the total that nbFileToLoad is compared with.
    count();
    parseEnvironments(memberOf(root, "standard"), EnvironmentTypes::Standard);
    count();
    parseEnvironments(memberOf(root, "transitional"), EnvironmentTypes::Transitional);
    count();
    parseEnvironments(memberOf(root, "special"), EnvironmentTypes::Special);
    count();
}

void ModelsLoader::parseEnvironments(const Json::Value& value, EnvironmentTypes::EnvironmentType type)
{
    // A group may be absent: it is passed over quietly, while the caller's count() still runs.
    if (value.isNull()) return;
    if (!value.isObject()) {
        pf::log("environments.json: the environments of type %d are not an object", static_cast<int>(type));
        return;
    }
    // jsoncpp keeps members in name order.
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string name = it.name();
        if (name.empty()) {
            pf::log("environments.json: an environment without a name skipped");
            continue;
        }
        auto* environment = new Environment(name, type, *it);
        // The environment is registered before its bricks and background are read, so it stays
        // available even when those files fail.
        EnvironmentManager::sharedManager()->addAvailableEnvironment(environment);
        count();
        loadBricks(environment);
        count();
        loadBackGround(environment);
        count();
        // The local reference has kept the environment alive through both loads and is no longer
        // needed.
        environment->release();
    }
}

void ModelsLoader::loadBackGround(Environment* environment)
{
    // Other kinds of environment have no background file read; the caller counts the step all the
    // same.
    if (!environment || environment->getType() != EnvironmentTypes::Standard) return;
    Json::Value root;
    if (!readJson(kz::createWithFormat("environments/%s/background.json", environment->getName().c_str()), root)) {
        pf::log("background.json is null");
        return;
    }
    BackgroundManager::sharedManager()->load(environment->getName(), root);
}

void ModelsLoader::loadParticles()
{
    Json::Value root;
    bool empty = false;
    if (!readJson("particles.json", root, &empty)) {
        pf::log(empty ? "particles.json can't be loaded." : "particles.json is null.");
        return;
    }
    count();
    ParticleManager::sharedManager()->load(root);
    count();
}

void ModelsLoader::loadDistribution()
{
    Json::Value root;
    bool empty = false;
    // A file that parses but is not a list leaves `empty` false, so it gets the second message.
    if (!readJson("distribution.json", root, &empty) || !root.isArray()) {
        pf::log(empty ? "distribution.json can't be loaded." : "distribution.json is null.");
        return;
    }
    count();
    BrickDistributionManager* manager = BrickDistributionManager::sharedManager();
    int index = 0;
    for (const Json::Value& range : root) {
        // The index advances before any check, so the number in a log line is the range's
        // zero-based place in the file, even after skipped ranges.
        const std::string where = kz::createWithFormat("distribution.json range %d", index++);
        const Json::Value& min = memberOf(range, "min");
        const Json::Value& max = memberOf(range, "max");
        // No fallback here: a made-up bound would put the weights on a range the data never asked
        // for.
        if (!min.isInt() || !max.isInt()) {
            pf::log("%s: \"min\" and \"max\" must be integers, skipped", where.c_str());
            continue;
        }
        auto* distribution = new BrickDistribution(min.asInt(), max.asInt());
        const Json::Value& values = memberOf(range, "distribution");
        if (!values.isNull() && !values.isArray()) pf::log("%s: \"distribution\" is not a list", where.c_str());
        if (values.isArray()) {
            for (const Json::Value& entry : values) {
                // A missing level or counter reads as 0, and such an entry is kept; a counter of 0
                // passes the check below.
                const int level = intOf(entry, "level", 0, where);
                const int counter = intOf(entry, "counter", 0, where);
                // A negative weight would break the draw's walk.
                if (counter < 0) {
                    pf::log("%s: negative counter %d skipped", where.c_str(), counter);
                    continue;
                }
                auto* value = new BrickDistributionValue(level, counter);
                distribution->addValue(value);
                value->release();
            }
        }
        // A range whose list is missing or unusable is still added, just without values.
        manager->addDistribution(distribution);
        distribution->release();
    }
    count();
}

// ---------------------------------------------------------------------------
// Bricks and tile maps

void ModelsLoader::loadBricks(Environment* environment)
{
    // Works in two passes: the first builds the models from their map files, the second links them
    // by name. The split lets a brick include or exclude one that stands later in the list.
    if (!environment) return;
    const std::string& envName = environment->getName();
    const std::string path = kz::createWithFormat("environments/%s/bricks.json", envName.c_str());
    Json::Value root;
    bool empty = false;
    if (!readJson(path, root, &empty)) {
        if (empty)
            pf::log("%s can't be loaded.", path.c_str());
        else
            pf::log("bricks.json is null.");
        return;
    }
    const Json::Value& entries = memberOf(root, "bricks");
    if (!entries.isArray()) {
        pf::log("%s has no \"bricks\" list.", path.c_str());
        return;
    }

    const std::string plist = kz::createWithFormat("tiles_%s.plist", envName.c_str());
    // Raw name lists, keyed by the brick that declares them and held until the second pass can
    // resolve them.
    std::map<std::string, Json::Value> includes;
    std::map<std::string, Json::Value> excludes;
    int index = 0;
    for (const Json::Value& entry : entries) {
        const std::string where = kz::createWithFormat("%s entry %d", path.c_str(), index++);
        std::string fileName, name;
        // An empty name is refused because the name is the model's key in the environment's
        // dictionary.
        if (!stringOf(entry, "filename", fileName) || !stringOf(entry, "name", name) || name.empty()) {
            pf::log("%s: \"filename\" and \"name\" must be texts, skipped", where.c_str());
            continue;
        }
        // Lists are noted only when present: a later entry of the same name
        // without them keeps what an earlier one noted.
        if (!memberOf(entry, "includes").isNull()) includes[name] = memberOf(entry, "includes");
        if (!memberOf(entry, "excludes").isNull()) excludes[name] = memberOf(entry, "excludes");

        Json::Value map;
        if (!readJson(kz::createWithFormat("environments/%s/%s", envName.c_str(), fileName.c_str()), map) ||
            !map.isObject()) {
            pf::log("brick %s is null.", name.c_str());
            // Ends the pass: later entries are not read, and the linking below works with the
            // bricks built so far. An unusable size, by contrast, costs just that one brick.
            break;
        }
        auto* model = new BrickModel(name, environment, plist);
        model->setDifficulty(intOf(entry, "difficulty", 0, where));
        std::string state;
        // Without a "state" text the setter is not called and the model keeps the state it was
        // constructed with.
        if (stringOf(entry, "state", state)) model->setState(stateOfWord(state));
        if (!parseBrick(model, map)) {
            // A brick without width would be placed again and again at one x.
            pf::log("brick %s has no usable size, skipped", name.c_str());
            model->release();
            continue;
        }
        environment->getBrickModels()->setObject(model, name);
        model->release();
        count();
    }

    // Notes left by a brick that failed to load match no model here and are ignored. A listed name
    // that did not load is logged by modelsNamed() and left out.
    for (const pf::Dictionary::Element& element : *environment->getBrickModels()) {
        auto* model = static_cast<BrickModel*>(element.object);
        auto included = includes.find(element.strKey);
        if (included != includes.end()) {
            pf::Array* models = modelsNamed(environment, included->second, element.strKey);
            model->setForceBricks(models);
            models->release();
        }
        auto excluded = excludes.find(element.strKey);
        if (excluded != excludes.end()) {
            pf::Array* models = modelsNamed(environment, excluded->second, element.strKey);
            model->setExcludeBricks(models);
            models->release();
        }
        count();
    }
}

// False means no model or no usable size. Faulty tile sets or layers still return true and leave
// the brick with less content.
bool ModelsLoader::parseBrick(BrickModel* model, const Json::Value& json)
{
    if (!model) return false;
    const std::string where = "brick " + model->getName();
    const int columns = intOf(json, "width", 0, where);
    const int rows = intOf(json, "height", 0, where);
    const int tileWidth = intOf(json, "tilewidth", 0, where);
    const int tileHeight = intOf(json, "tileheight", 0, where);
    // Tile sizes are tested after the division: 3 pixels give 0 points and are refused, since the
    // brick's width would be 0.
    if (columns <= 0 || rows <= 0 || tileWidth / 4 <= 0 || tileHeight / 4 <= 0) return false;
    model->setCollumnCount(columns);
    model->setRowCount(rows);
    // Pixels to design points: integer division, then float.
    model->setTileWidth(static_cast<float>(tileWidth / 4));
    model->setTileHeight(static_cast<float>(tileHeight / 4));
    // 10 columns of 256-pixel tiles give 10 * 64 = 640. These stay in design points; the game
    // scale is applied to the positions of tiles and objects.
    model->setWidth(static_cast<float>(columns) * model->getTileWidth());
    model->setHeight(static_cast<float>(rows) * model->getTileHeight());

    std::map<int, TileInfos> tiles;
    // Has to run before the layers, which turn cell ids into frames through this map.
    parseTilesets(model, tiles, memberOf(json, "tilesets"));

    const Json::Value& layers = memberOf(json, "layers");
    if (!layers.isNull() && !layers.isArray()) pf::log("%s: \"layers\" is not a list", where.c_str());
    if (!layers.isArray()) return true;
    // One counter runs through all layers in file order: if the first layer places 40 tiles it
    // uses 0 to 39, and the next tile or object gets 40. Layers of other kinds are ignored and use
    // no numbers.
    int zIndex = 0;
    for (const Json::Value& layer : layers) {
        std::string kind;
        stringOf(layer, "type", kind);
        if (kind == "tilelayer")
            parseTileLayer(model, layer, tiles, zIndex);
        else if (kind == "objectgroup")
            parseObjectLayer(model, layer, zIndex);
    }
    return true;
}

// Gives each cell id its frame name and size. A 1024 x 512 image with 128-pixel tiles becomes 256
// / 32 = 8 columns and 128 / 32 = 4 rows, so 32 tiles; with a firstgid of 33 they take ids 33 to
// 64 and frames 00000 to 00031.
void ModelsLoader::parseTilesets(BrickModel* model, std::map<int, TileInfos>& tiles, const Json::Value& json)
{
    const std::string where = "brick " + model->getName();
    if (json.isNull()) return;
    if (!json.isArray()) {
        pf::log("%s: \"tilesets\" is not a list", where.c_str());
        return;
    }
    for (const Json::Value& set : json) {
        std::string name;
        stringOf(set, "name", name);
        const double width = numberOf(set, "tilewidth", 0.0, where) / 4.0;
        const double height = numberOf(set, "tileheight", 0.0, where) / 4.0;
        const double imageWidth = numberOf(set, "imagewidth", 0.0, where) / 4.0;
        const double imageHeight = numberOf(set, "imageheight", 0.0, where) / 4.0;
        const int firstGid = intOf(set, "firstgid", 0, where);
        // Written as negated comparisons so that a value that is not a number fails too. This also
        // keeps the divisions below away from zero.
        if (!(width > 0.0) || !(height > 0.0) || !(imageWidth >= 0.0) || !(imageHeight >= 0.0)) {
            pf::log("%s: tile set %s has no tile size, skipped", where.c_str(), name.c_str());
            continue;
        }
        // The cap comes before the cast because an oversized double cannot be converted to an
        // integer. The cast then cuts off a partial column at the image's edge.
        const double columns = static_cast<double>(static_cast<long long>(std::min(imageWidth / width, 1e9)));
        const double rows = static_cast<double>(static_cast<long long>(std::min(imageHeight / height, 1e9)));
        // Multiplied as doubles: two capped values reach 1e18 without overflow before the limit is
        // tested.
        if (columns * rows > static_cast<double>(kMaxTilesPerSet)) {
            pf::log("%s: tile set %s claims %.0f tiles, skipped", where.c_str(), name.c_str(), columns * rows);
            continue;
        }
        const long long total = static_cast<long long>(columns * rows);
        const pf::Size size(static_cast<float>(width), static_cast<float>(height));
        for (long long i = 0; i < total; ++i) {
            // Added in 64 bits, since a damaged firstgid near the int maximum would overflow
            // otherwise. A missing firstgid reads as 0, and the id 0 is skipped because it marks
            // an empty cell.
            const long long gid = static_cast<long long>(firstGid) + i;
            // Ids beyond the flip flags can never appear in a cell.
            if (gid <= 0 || gid >= static_cast<long long>(kFlippedDiagonally)) continue;
            TileInfos infos;
            // The frame number is the tile's place in its own set, starting at 0, not its id in
            // the map.
            infos.frameName = kz::createWithFormat("%s-%05d.png", name.c_str(), static_cast<int>(i));
            infos.size = size;
            tiles.emplace(static_cast<int>(gid), std::move(infos)); // an earlier set keeps its ids
        }
    }
}

// Turns the cells of one layer into tile models. `zIndex` is advanced in the caller's counter, so
// the next layer continues above this one.
void ModelsLoader::parseTileLayer(BrickModel* model, const Json::Value& layer, const std::map<int, TileInfos>& tiles,
                                  int& zIndex)
{
    std::string layerName;
    stringOf(layer, "name", layerName);
    const std::string where = "brick " + model->getName() + " layer " + layerName;
    const int width = intOf(layer, "width", 0, where);
    const int height = intOf(layer, "height", 0, where);
    const Json::Value& data = memberOf(layer, "data");
    // The width must be positive because it divides the cell index into column and row. The height
    // enters only the y position, so it is not tested.
    if (width <= 0 || !data.isArray()) {
        pf::log("%s: no width or no data, skipped", where.c_str());
        return;
    }
    const double opacityValue = numberOf(layer, "opacity", 1.0, where) * 255.0;
    // Clamped before the cast, because converting an out-of-range double to 8 bits is undefined.
    // An opacity of 0.5 gives 127.5, stored as 127.
    const auto opacity = static_cast<std::uint8_t>(std::min(std::max(opacityValue, 0.0), 255.0));
    // Presence is what counts: a FOREGROUND property set to false still marks the layer.
    // Properties stored as a list are not searched.
    const bool foreground = !memberOf(memberOf(layer, "properties"), "FOREGROUND").isNull();

    Environment* environment = model->getEnvironment();
    const std::string envName = environment ? environment->getName() : std::string();
    pf::Dictionary* references = TileReferencesManager::sharedManager()->getTileReferences();
    pf::Dictionary* layers = model->getTileModelsLayers();
    // Layers of the same name within a brick share one array. It may be null here and is then made
    // with the first tile, so a layer without tiles leaves no entry.
    auto* layerModels = dynamic_cast<pf::Array*>(layers->objectForKey(layerName));
    const float scale = gameScale();

    int uncovered = 0;
    int diagonal = 0;
    const Json::ArrayIndex cells = data.size();
    for (Json::ArrayIndex i = 0; i < cells; ++i) {
        const Json::Value& cell = data[i];
        // Read as unsigned because a horizontal flip sets the top bit, beyond the int range:
        // 2147483653 is id 5 flipped horizontally. Negative numbers and texts end up here as
        // uncovered.
        if (!cell.isUInt()) {
            ++uncovered;
            continue;
        }
        std::uint32_t gid = cell.asUInt();
        if (gid == 0) continue;
        const bool flipX = (gid & kFlippedHorizontally) != 0;
        const bool flipY = (gid & kFlippedVertically) != 0;
        // Sprites have no diagonal flip: the tile is drawn without it.
        if (gid & kFlippedDiagonally) ++diagonal;
        // With the flags cleared the id is below 0x20000000, so the cast to the map's int key
        // cannot change it.
        gid &= ~(kFlippedHorizontally | kFlippedVertically | kFlippedDiagonally);
        auto infos = tiles.find(static_cast<int>(gid));
        if (infos == tiles.end()) {
            ++uncovered;
            continue;
        }

        // The environment's name is part of the key because the dictionary is shared, and two
        // environments may use the same frame name.
        const std::string key = envName + "-" + infos->second.frameName;
        auto* reference = dynamic_cast<TileReference*>(references->objectForKey(key));
        if (!reference) {
            reference = new TileReference(environment, infos->second.frameName);
            references->setObject(reference, key);
            // The dictionary holds the reference from here on, so the pointer stays usable below
            // and later cells with this frame find the same object.
            reference->release();
        }

        // Cells run row by row from the top: with a width of 10, cell 23 is column 3, row 2.
        const int column = static_cast<int>(i % static_cast<Json::ArrayIndex>(width));
        const int row = static_cast<int>(i / static_cast<Json::ArrayIndex>(width));
        // Gives the tile's centre, with y counted up from the bottom row. For 64-point tiles and a
        // height of 5, column 3 and row 2 give x = 192 + 32 = 224 and y = 2 * 64 + 32 = 160. The
        // half size is the tile set's own, so a tile larger than the grid grows right and up from
        // its cell.
        const float x = static_cast<float>(column) * model->getTileWidth() + infos->second.size.width * 0.5f;
        // In 64 bits: a damaged height must not overflow.
        const float y = static_cast<float>(static_cast<long long>(height) - row - 1) * model->getTileHeight() +
                        infos->second.size.height * 0.5f;

        auto* tile = new TileModel(reference);
        tile->setIsForeground(foreground);
        tile->setPosition(pf::Point(x * scale, y * scale));
        tile->setOpacity(opacity);
        tile->setIsXFlipped(flipX);
        tile->setIsYFlipped(flipY);
        tile->setZIndex(zIndex++);
        // The same tile object goes into the brick's flat list and into its layer's array, so a
        // change made through one shows in the other.
        model->getTileModels()->addObject(tile);
        if (!layerModels) {
            layerModels = new pf::Array();
            layers->setObject(layerModels, layerName);
            layerModels->release();
        }
        layerModels->addObject(tile);
        tile->release();
    }
    // Counted and reported once per layer, so a damaged map does not write a log line per cell.
    if (uncovered > 0)
        pf::log("%s: %d cells with invalid ids or ids no tile set covers skipped", where.c_str(), uncovered);
    if (diagonal > 0) pf::log("%s: %d cells flipped diagonally drawn unflipped", where.c_str(), diagonal);
}

// Turns the typed objects of one layer into object models, drawing on the same z counter as the
// tiles.
void ModelsLoader::parseObjectLayer(BrickModel* model, const Json::Value& layer, int& zIndex)
{
    std::string layerName;
    stringOf(layer, "name", layerName);
    const std::string where = "brick " + model->getName() + " layer " + layerName;
    const Json::Value& objects = memberOf(layer, "objects");
    if (!objects.isArray()) {
        if (!objects.isNull()) pf::log("%s: \"objects\" is not a list", where.c_str());
        return;
    }
    // Without loaded object types each lookup below gives null, and the layer adds nothing.
    pf::Dictionary* types = ObjectTypesManager::sharedManager()->getObjectTypes();
    const float scale = gameScale();
    for (const Json::Value& object : objects) {
        std::string typeName;
        if (!stringOf(object, "type", typeName)) continue;
        auto* type = types ? dynamic_cast<ObjectType*>(types->objectForKey(typeName)) : nullptr;
        // Objects without a type text or with an unknown type are passed over without a log line,
        // and they use up no z index.
        if (!type) continue;

        const double x = numberOf(object, "x", 0.0, where) / 4.0;
        double y = numberOf(object, "y", 0.0, where) / 4.0;
        const double w = numberOf(object, "width", 0.0, where) / 4.0;
        const double h = numberOf(object, "height", 0.0, where) / 4.0;
        // A tile object's y is its bottom edge.
        if (!memberOf(object, "gid").isNull()) y -= h;

        const Json::Value& properties = memberOf(object, "properties");
        auto* objectModel = new ObjectModel(model);
        objectModel->setType(type);
        // The file measures y downwards from the brick's top, so it is flipped here. With 5 rows
        // of 64 points the top is 320; an object at y 256 and height 128 in pixels is 64 and 32 in
        // points, and its centre lies at 320 - 64 - 16 = 240 before scaling.
        const double top = static_cast<double>(model->getRowCount()) * model->getTileHeight();
        objectModel->setPosition(
            pf::Point(static_cast<float>((x + w * 0.5) * scale), static_cast<float>((top - y - h * 0.5) * scale)));
        objectModel->setContentSize(pf::Size(static_cast<float>(w * scale), static_cast<float>(h * scale)));
        // As with FOREGROUND, these two properties are switched on by being present, whatever
        // value they hold.
        objectModel->setIgnoreSides(!memberOf(properties, "IGNORE_SIDES").isNull());
        objectModel->setIsBreakable(!memberOf(properties, "BREAKABLE").isNull());
        objectModel->setZIndex(zIndex++);
        model->getObjectModels()->addObject(objectModel);
        // The brick's object list now keeps the model; this gives up the reference from its
        // construction.
        objectModel->release();
    }
}

} // namespace vantelo_mzk
