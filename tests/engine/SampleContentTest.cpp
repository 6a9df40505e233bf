// Checks the sample content as the runner's readers will see it: the built
// container holds every authored file, each file parses, and every name one
// file gives another (types, skins, particles, bricks, sheets, frames) exists.

#include "FileDecrypt.h"
#include "support/TempDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using vantelo_mzk::FileDecrypt;

namespace fs = std::filesystem;

namespace {

// Name under which the bytes are registered with the reader; the file on disk is called data_01.
const char* const kContainer = "sample_data_01";

// Gives each test a reader over the built container plus helpers that fetch a file as text or as
// JSON. The data files come from the container, while sheets and images are looked up in the
// source tree through assets().
class SampleContent : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = bimtest::binaryDir() + "/content/data_01";
        // ASSERTs here end the set-up early, and googletest then skips the test body, so the tests
        // may use the reader without checking it.
        ASSERT_TRUE(fs::exists(path)) << path << " is built by the content_data target";
        std::vector<unsigned char> bytes;
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The whole file is read into memory and moved into the reader, so bytes must not be used
        // afterwards.
        reader = FileDecrypt::setInstanceData(kContainer, std::move(bytes));
        ASSERT_TRUE(reader->isValid());
    }

    std::string text(const std::string& name)
    {
        std::string out;
        // An EXPECT, because googletest allows ASSERT only in functions that return void. After a
        // failure the caller gets whatever text there is, and the failure carries the file's name.
        EXPECT_TRUE(reader->_decryptFile(name.c_str(), out)) << name;
        return out;
    }

    Json::Value json(const std::string& name)
    {
        Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // Features::all() accepts comments in the JSON, and the false passed to parse drops them
        // from the result.
        Json::Reader parser(Json::Features::all());
        EXPECT_TRUE(parser.parse(text(name), root, false)) << name << ": " << parser.getFormattedErrorMessages();
#pragma GCC diagnostic pop
        return root;
    }

    FileDecrypt* reader = nullptr;
};

// Folder of the authored sheets and images. The trailing slash is part of the result, so callers
// simply append a file name.
std::string assets()
{
    return bimtest::sourceDir() + "/content/assets/";
}

std::string attribute(xmlNodePtr node, const char* name)
{
    // xmlGetProp returns an allocated copy, or null when the attribute is missing. The text is
    // copied before the free, and a missing attribute looks the same as an empty one to the
    // caller.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

// A null name accepts any element. Sibling lists also hold the white space between tags as text
// nodes, so every walk over children has to filter with this.
bool isElement(xmlNodePtr node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           (!name || xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0);
}

// Frame names of a sprite-sheet plist (the keys of its "frames" dictionary).
std::set<std::string> sheetFrames(const std::string& plist)
{
    // Stays empty when the plist cannot be read or has no frames dictionary, so the caller's frame
    // checks fail instead of this function.
    std::set<std::string> frames;
    // XML_PARSE_NONET forbids network access, so a document type declaration in a plist cannot
    // make the test fetch anything.
    xmlDocPtr doc = xmlReadFile((assets() + plist).c_str(), nullptr, XML_PARSE_NONET);
    if (!doc) return frames;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr top = root ? root->children : nullptr;
    while (top && !isElement(top, "dict"))
        top = top->next;
    // Only direct children of the top dictionary are looked at, so a key called "frames" deeper in
    // the file is not mistaken for this one.
    for (xmlNodePtr key = top ? top->children : nullptr; key; key = key->next) {
        if (!isElement(key, "key")) continue;
        xmlChar* content = xmlNodeGetContent(key);
        const bool isFrames = xmlStrcmp(content, reinterpret_cast<const xmlChar*>("frames")) == 0;
        xmlFree(content);
        if (!isFrames) continue;
        // A plist puts the value in the element after its key; the loop steps over the white space
        // between the two.
        xmlNodePtr dict = key->next;
        while (dict && !isElement(dict, nullptr))
            dict = dict->next;
        for (xmlNodePtr frame = dict ? dict->children : nullptr; frame; frame = frame->next) {
            // The dictionary alternates frame names and their values. Keys inside a frame's own
            // dictionary are one level down and are not collected.
            if (!isElement(frame, "key")) continue;
            xmlChar* name = xmlNodeGetContent(frame);
            frames.insert(reinterpret_cast<const char*>(name));
            xmlFree(name);
        }
    }
    xmlFreeDoc(doc);
    return frames;
}

// Component class -> kind word, as the component factory accepts them.
const std::map<std::string, std::string>& factoryClasses()
{
    // Built once on the first call and then shared by reference. The object type test compares the
    // keys with the classes in use, in both directions, so a class added here must also appear in
    // some object type.
    static const std::map<std::string, std::string> classes = [] {
        std::map<std::string, std::string> m;
        for (const char* c :
             {"BlockCollideComponent", "BoxCollideComponent", "QuitEnvironmentCollideComponent", "CoinCollideComponent",
              "SausageCollideComponent", "StarCollideComponent", "MusketeerCollideComponent", "BoneCollideComponent",
              "BumperCollideComponent", "GroundCollideComponent", "ItemCollideComponent", "DailyCollideComponent"})
            m[c] = "collide";
        m["BoxReplaceComponent"] = "replace";
        for (const char* c : {"BumperBehaviourComponent", "DisapearBehaviourComponent",
                              "QuitEnvironmentBehaviourComponent", "SkyBumperBehaviourComponent",
                              "ExplodeBehaviourComponent", "PikesBehaviourComponent", "EnnemyCollideBehaviourComponent",
                              "SoapBehaviourComponent", "MagnetBehaviourComponent", "X2BehaviourComponent"})
            m[c] = "behaviour";
        m["StandardSkinComponent"] = "skin";
        m["UberCollideParticleComponent"] = "particle";
        m["BirdMonitorComponent"] = "monitor";
        m["HedgehogMonitorComponent"] = "monitor";
        m["HedgehogMoveComponent"] = "move";
        return m;
    }();
    return classes;
}

// What the object types declare and refer to, gathered in one pass over the XML and checked
// afterwards against the skin and particle files.
struct ObjectTypes {
    std::set<std::string> names;
    std::set<std::string> classes;
    std::set<std::string> skins;
    std::set<std::string> particles;
};

// Walks an element and its nested layers. An element with the frame "a" and a layer with the frame
// "b" yields a.png and b.png; a missing list is a null value, and looping over that does nothing.
void collectSkinSprites(const Json::Value& element, std::vector<std::string>& sprites)
{
    for (const auto& frame : element["frames"])
        sprites.push_back(frame["sprite"].asString() + ".png");
    for (const auto& layer : element["layers"])
        collectSkinSprites(layer, sprites);
}

} // namespace

TEST_F(SampleContent, ContainerHoldsEveryAuthoredFileAndEachParses)
{
    const fs::path data = bimtest::sourceDir() + "/content/data";
    std::set<std::string> authored;
    // Paths are taken relative to the data folder and written with forward slashes, the form in
    // which the container lists its files.
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file()) authored.insert(entry.path().lexically_relative(data).generic_string());
    const auto names = reader->fileNames();
    // Equality works both ways: a file left out of the container fails, and so does an entry that
    // no longer exists in the source. Sets make the order irrelevant.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), authored);

    for (const char* required :
         {"objecttypes.xml", "environments.json", "skins.json", "particles.json", "distribution.json"})
        EXPECT_TRUE(authored.count(required)) << required;
    for (const auto& name : names) {
        // The length test comes first because size() - 5 would wrap around for a shorter name. The
        // parsed value is dropped, as json() itself reports a failure.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) json(name);
    }
}

TEST_F(SampleContent, ObjectTypesCoverEveryComponentClass)
{
    const std::string xml = text("objecttypes.xml");
    xmlDocPtr doc =
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "objecttypes.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    ObjectTypes types;
    for (xmlNodePtr type = xmlDocGetRootElement(doc)->children; type; type = type->next) {
        if (!isElement(type, "objecttype")) continue;
        const std::string name = attribute(type, "name");
        // insert reports false when the name was already there, which is how a second declaration
        // is noticed.
        EXPECT_TRUE(types.names.insert(name).second) << "type declared twice: " << name;
        // Started afresh for each type, because one type may hold at most one component of a kind
        // while different types may share kinds.
        std::set<std::string> kinds;
        for (xmlNodePtr component = type->children; component; component = component->next) {
            if (!isElement(component, "component")) continue;
            const std::string kind = attribute(component, "type");
            const std::string ref = attribute(component, "ref");
            auto known = factoryClasses().find(ref);
            // Has to stop here, since the next line reads through the iterator.
            ASSERT_NE(known, factoryClasses().end()) << name << ": unknown class " << ref;
            EXPECT_EQ(known->second, kind) << name << ": " << ref;
            EXPECT_TRUE(kinds.insert(kind).second) << name << ": two " << kind << " components";
            types.classes.insert(ref);
            for (xmlNodePtr property = component->children; property; property = property->next) {
                if (!isElement(property, nullptr)) continue;
                const std::string key = attribute(property, "type");
                const std::string value = attribute(property, "ref");
                // attribute() turns a missing value into an empty string, so this catches both
                // absent and blank ones.
                EXPECT_FALSE(key.empty() || value.empty()) << name << ": property without type or ref";
                // Only remembered at this point; whether the skin or particle exists is checked
                // once the JSON files have been read.
                if (key == "skin") types.skins.insert(value);
                if (key == "particle") types.particles.insert(value);
            }
        }
    }
    xmlFreeDoc(doc);

    std::set<std::string> all;
    for (const auto& c : factoryClasses())
        all.insert(c.first);
    // Fails for a class that no object type uses. Unknown classes have already been stopped in the
    // loop above.
    EXPECT_EQ(types.classes, all);
    for (const char* needed :
         {"ground", "water", "coin", "box", "hen", "bonus_slot", "bird", "milestone", "stop", "daily_standard",
          "daily_car", "daily_plane", "daily_submarine", "friend_sausage", "friend_musketeer"})
        EXPECT_TRUE(types.names.count(needed)) << needed;

    // Skins and particles named by components exist, and their sprites are in the object sheet.
    std::set<std::string> skins;
    const auto objectFrames = sheetFrames("tiles_objects.plist");
    EXPECT_TRUE(objectFrames.count("empty-00.png"));
    // Names from both files go into one set, so a component's skin may be defined in either.
    // Sprites are checked for each file separately.
    for (const char* file : {"skins.json", "skins-xmas.json"}) {
        const Json::Value root = json(file);
        for (const auto& skin : root["skins"]) {
            skins.insert(skin["name"].asString());
            for (const auto& element : skin["elements"]) {
                std::vector<std::string> sprites;
                collectSkinSprites(element, sprites);
                // Without this an element with no sprites would pass, because the loop below would
                // have nothing to check.
                EXPECT_FALSE(sprites.empty()) << file << ": " << skin["name"].asString();
                for (const auto& sprite : sprites)
                    EXPECT_TRUE(objectFrames.count(sprite))
                        << file << ": " << skin["name"].asString() << " uses " << sprite;
            }
        }
    }
    for (const auto& skin : types.skins)
        EXPECT_TRUE(skins.count(skin)) << "skin " << skin;

    std::set<std::string> particles;
    const Json::Value particleRoot = json("particles.json");
    for (const auto& model : particleRoot["particles"]) {
        particles.insert(model["name"].asString());
        for (const auto& element : model["elements"]) {
            EXPECT_TRUE(fs::exists(assets() + "particles/" + element["file"].asString() + ".png")) << element["file"];
            // A colour is written as exactly six characters, with no prefix.
            EXPECT_EQ(element["color"].asString().size(), 6u);
        }
    }
    for (const auto& particle : types.particles)
        EXPECT_TRUE(particles.count(particle)) << "particle " << particle;
    // These names have to exist whether or not a component refers to them.
    for (const char* used : {"smoke", "bubble", "rockets", "star2", "starMile"})
        EXPECT_TRUE(particles.count(used)) << used;
}

TEST_F(SampleContent, EnvironmentsChainThroughEveryTypeAndState)
{
    const Json::Value environments = json("environments.json");
    EXPECT_GE(environments["standard"].size(), 2u);
    EXPECT_TRUE(environments["standard"].isMember("beach"));
    EXPECT_GE(environments["transitional"].size(), 1u);
    EXPECT_TRUE(environments["special"].isMember("clouds"));
    EXPECT_TRUE(environments["special"].isMember("plane"));

    std::set<std::string> typeNames;
    {
        const std::string xml = text("objecttypes.xml");
        xmlDocPtr doc =
            xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "objecttypes.xml", nullptr, XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr);
        for (xmlNodePtr type = xmlDocGetRootElement(doc)->children; type; type = type->next)
            if (isElement(type, "objecttype")) typeNames.insert(attribute(type, "name"));
        xmlFreeDoc(doc);
    }
    // Filled across all environments and read only at the very end, since an object may be placed
    // in just one of them.
    std::set<std::string> objectsUsed;

    for (const char* kind : {"standard", "transitional", "special"}) {
        for (const auto& name : environments[kind].getMemberNames()) {
            const Json::Value& description = environments[kind][name];
            // The union of the frames in all sheets of this environment; a tile may come from any
            // of them.
            std::set<std::string> frames;
            bool tilesSheet = false;
            for (const auto& stem : description["textures"]) {
                // At least one texture stem must match the environment's own name, so "beach"
                // needs "tiles_beach". The flag keeps its value once a match is found.
                tilesSheet = tilesSheet || stem.asString() == "tiles_" + name;
                EXPECT_TRUE(fs::exists(assets() + stem.asString() + ".png")) << stem;
                const auto sheet = sheetFrames(stem.asString() + ".plist");
                frames.insert(sheet.begin(), sheet.end());
            }
            EXPECT_TRUE(tilesSheet) << name << " needs the stem tiles_" << name;

            std::map<std::string, int> states;
            const Json::Value bricks = json("environments/" + name + "/bricks.json")["bricks"];
            std::set<std::string> brickNames;
            // Names are gathered in a pass of their own because a brick may include or exclude one
            // that comes later in the list.
            for (const auto& brick : bricks)
                brickNames.insert(brick["name"].asString());
            for (const auto& brick : bricks) {
                // A brick without a state counts as "standard".
                ++states[brick.get("state", "standard").asString()];
                for (const char* list : {"includes", "excludes"})
                    for (const auto& other : brick[list])
                        EXPECT_TRUE(brickNames.count(other.asString())) << other;

                const std::string file = "environments/" + name + "/" + brick["filename"].asString();
                const Json::Value map = json(file);
                // Maps a map-wide tile number to the frame name it stands for, built from all tile
                // sets before any layer is read.
                std::map<uint32_t, std::string> gids;
                for (const auto& set : map["tilesets"]) {
                    // Tiles are taken to fill the image without margin or spacing: an image 128
                    // wide with tiles of 16 has 8 columns.
                    const int columns = set["imagewidth"].asInt() / set["tilewidth"].asInt();
                    const int rows = set["imageheight"].asInt() / set["tileheight"].asInt();
                    for (int i = 0; i < columns * rows; ++i) {
                        char frame[128];
                        std::snprintf(frame, sizeof frame, "%s-%05d.png", set["name"].asCString(), i);
                        // Numbers begin at firstgid while frame names begin at 0. With firstgid
                        // 33, number 36 belongs to index 3 and the frame ending in -00003.png.
                        gids.emplace(set["firstgid"].asUInt() + static_cast<uint32_t>(i), frame);
                    }
                }
                for (const auto& layer : map["layers"]) {
                    if (layer["type"].asString() == "tilelayer") {
                        // The cells form one flat list, so its length has to be width times
                        // height; a layer of 10 by 4 needs 40 entries.
                        EXPECT_EQ(layer["data"].size(),
                                  static_cast<unsigned>(layer["width"].asInt() * layer["height"].asInt()))
                            << file;
                        for (const auto& cell : layer["data"]) {
                            // The top three bits of a cell are flip flags in the Tiled map format
                            // and are masked off: 0x80000005 is tile 5, mirrored. What remains is
                            // 0 for an empty cell.
                            const uint32_t gid = cell.asUInt() & 0x1FFFFFFFu;
                            if (gid == 0) continue;
                            auto found = gids.find(gid);
                            ASSERT_NE(found, gids.end()) << file << ": gid " << gid << " is in no tile set";
                            EXPECT_TRUE(frames.count(found->second)) << file << ": no frame " << found->second;
                        }
                    } else {
                        // The only other layer kind accepted is a group of objects; anything else
                        // ends the test.
                        ASSERT_EQ(layer["type"].asString(), "objectgroup") << file;
                        for (const auto& object : layer["objects"]) {
                            objectsUsed.insert(object["type"].asString());
                            EXPECT_TRUE(typeNames.count(object["type"].asString())) << file << ": " << object["type"];
                        }
                    }
                }
            }
            // Exactly one start brick, but one or more end bricks. Asking the map for an absent
            // state creates it with 0, so a missing state fails here instead of throwing.
            EXPECT_EQ(states["start"], 1) << name;
            EXPECT_GE(states["end"], 1) << name;
            // Special environments are exempt: they need neither an empty brick nor bricks for the
            // vehicle states.
            if (std::string(kind) != "special") {
                EXPECT_TRUE(brickNames.count("empty")) << name;
                EXPECT_GE(states["car"], 1) << name << ": a car ride here would get no bricks";
                EXPECT_GE(states["submarine"], 1) << name;
            }

            const auto names = reader->fileNames();
            const bool hasBackground =
                std::find(names.begin(), names.end(), "environments/" + name + "/background.json") != names.end();
            // Compares two truth values, so a standard environment without a background fails, and
            // so does any other kind that has one.
            EXPECT_EQ(hasBackground, std::string(kind) == "standard") << name;
            if (!hasBackground) continue;
            std::set<std::string> layerTypes;
            for (const auto& layer : json("environments/" + name + "/background.json")) {
                const std::string type = layer["type"].asString();
                layerTypes.insert(type);
                const std::string sheet = layer["texture"].asString();
                ASSERT_TRUE(fs::exists(assets() + sheet)) << sheet;
                // Fill layers have no size or elements to check, only a texture that must exist.
                if (type == "fill") continue;
                EXPECT_GT(layer["size"].asFloat(), 0.0f) << name << " layer " << type;
                const auto layerFrames = sheetFrames(sheet);
                for (const auto& element : layer["elements"])
                    EXPECT_TRUE(layerFrames.count(element["sprite"].asString())) << sheet << ": " << element["sprite"];
            }
            // Each background must use all four layer types and no others.
            EXPECT_EQ(layerTypes, (std::set<std::string>{"fill", "random", "relative", "absolute"})) << name;
        }
    }
    for (const char* needed : {"box", "hen", "quit", "bird", "hedgehog", "pikes", "coin", "barrel"})
        EXPECT_TRUE(objectsUsed.count(needed)) << needed << " is never placed";
}

TEST_F(SampleContent, SheetsOfTheTransitionsHaveTheirFrames)
{
    // A sheet and the frames it must contain; further frames in the sheet are allowed.
    struct Sheet {
        const char* plist;
        std::vector<std::string> frames;
    };
    const Sheet sheets[] = {
        {"truck.plist", {"truck.png", "truck-wheel.png"}},
        {"truck_start.plist", {"truck_start-1.png", "truck_start-2.png"}},
        {"truck_in.plist", {"truck-in-1.png", "truck-in-6.png", "truck-in-7.png", "truck-in-8.png"}},
        {"truck_out.plist", {"truck-out-1.png", "truck-out-2.png"}},
        {"start.plist", {"start-go.png"}},
    };
    for (const auto& sheet : sheets) {
        // sheetFrames returns an empty set for an unreadable file too, so this check tells a
        // missing sheet from missing frames.
        EXPECT_TRUE(fs::exists(assets() + sheet.plist));
        const auto frames = sheetFrames(sheet.plist);
        for (const auto& frame : sheet.frames)
            EXPECT_TRUE(frames.count(frame)) << sheet.plist << ": " << frame;
    }

    const Json::Value ranges = json("distribution.json");
    ASSERT_TRUE(ranges.isArray());
    // The first brick number not yet covered. If a range runs from 1 to 5, next becomes 6 and the
    // following range must begin there, so gaps, overlaps and ranges out of order all fail.
    int next = 1;
    for (const auto& range : ranges) {
        EXPECT_EQ(range["min"].asInt(), next) << "ranges should leave no brick number uncovered";
        next = range["max"].asInt() + 1;
        int total = 0;
        for (const auto& value : range["distribution"])
            total += value["counter"].asInt();
        // A range whose counters add up to 0 would offer nothing to choose from.
        EXPECT_GT(total, 0);
    }
}
