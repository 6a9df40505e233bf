/*
 * Runs arbitrary bytes through the JSON reader and then the brick parser, using a throwaway
 * environment and model for each input. Object types are set up on the first call and shared by
 * later ones, while tile references and captured log lines are emptied before each return so that
 * one input doesn't add to the next.
 */
#include "engine/world/fuzz/TileMapFuzzEntry.h"

#include "objects/ObjectTypesManager.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/ModelsLoader.h"
#include "world/TileReferencesManager.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <exception>
#include <string>

namespace tilemapfuzz {

int readTileMap(const std::uint8_t* data, std::size_t size)
{
    using namespace vantelo_mzk;
    Json::Value root;
    const char* text = reinterpret_cast<const char*>(data);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader(Json::Features::all());
    try {
        // Both ends of the input are passed, so the bytes need no terminating zero. A failed read
        // can leave a partly filled value, which is replaced by null before the brick parser sees
        // it.
        if (!reader.parse(text, text + size, root, false)) root = Json::Value();
    } catch (const std::exception&) {
        root = Json::Value();
    }
#pragma GCC diagnostic pop

    ObjectTypesManager* types = ObjectTypesManager::sharedManager();
    // Types already installed, by a test or an earlier input, are kept.
    if (!types->getObjectTypes()) {
        pf::Dictionary* parsed = ObjectTypesManager::parseObjectTypes(
            "<objecttypes><objecttype name=\"coin\"/><objecttype name=\"ground\"/><objecttype name=\"box\"/>"
            "</objecttypes>");
        types->setObjectTypes(parsed);
        parsed->release();
    }
    auto* environment = new Environment("fuzz", 0);
    auto* model = new BrickModel("fuzz", environment, "tiles_fuzz.plist");
    // Stays -1 when the map is refused, so an accepted but empty map, which gives 0, can be told
    // apart. Three tiles and two objects give 5.
    int read = -1;
    if (ModelsLoader::parseBrick(model, root))
        read = static_cast<int>(model->getTileModels()->count() + model->getObjectModels()->count());
    model->release();
    environment->release();
    // Bounded memory over a long run: references and log lines go each time.
    TileReferencesManager::sharedManager()->getTileReferences()->removeAllObjects();
    pf::LogCapture::clear();
    return read;
}

} // namespace tilemapfuzz

#ifdef BIM_TILEMAP_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tilemapfuzz::readTileMap(data, size);
    return 0;
}
#endif
