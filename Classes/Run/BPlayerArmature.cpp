/*
 * Builds the shared skeletal factory on first request, fills it with the sprite sheet and then the
 * skeleton, and registers its teardown. The static factory pointer doubles as the "already loaded"
 * mark, so a failed load is not tried again while the factory lives.
 */
#include "Run/BPlayerArmature.h"

#include "skeletal/factorys/NodeFactory.h"
#include "skeletal/factorys/NodeTextureAtlas.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/parsers/JSONDataParser.h"

#include "KZFormat.h"

#include "pf/platform/Texture2D.h"
#include "pf/test/Harness.h"

#include <json/value.h>

const char* const BPlayerArmature::kPlayerDataName = "player";
const char* const BPlayerArmature::kPlayerSheet = "player.plist";
const char* const BPlayerArmature::kPlayerSkeleton = "player.json";
const char* const BPlayerArmature::kPlayerArmatureName = "bim";

skeletal::NodeFactory* BPlayerArmature::s_factory = nullptr;
pf::Texture2D* BPlayerArmature::s_texture = nullptr;

skeletal::BaseFactory* BPlayerArmature::getFactory()
{
    if (s_factory) return s_factory;
    s_factory = new skeletal::NodeFactory();
    // Caches go after the scenes and the clock, so no armature outlives its data.
    pf::SingletonRegistry::add(&s_factory, pf::SingletonRegistry::kCaches, [] {
        delete s_factory;
        s_factory = nullptr;
        if (s_texture) s_texture->release();
        s_texture = nullptr;
    });
    // s_factory must be set by now, because load() adds the atlas and skeleton to it.
    load();
    return s_factory;
}

void BPlayerArmature::load()
{
    auto* atlas = new skeletal::NodeTextureAtlas(kPlayerDataName);
    pf::Texture2D* texture = atlas->addSpriteFramesFromFile(kPlayerSheet);
    if (!texture) {
        atlas->release();
        kz::log("BPlayerArmature: no sprite sheet \"%s\", the hero runs without a body", kPlayerSheet);
        return;
    }
    // This reference belongs to s_texture and is given back in the teardown. A skeleton failure
    // further down leaves it in place, so getTexture() can be non-null even when no body can be
    // built.
    texture->retain();
    s_texture = texture;
    s_factory->addTextureAtlas(atlas, kPlayerDataName);
    atlas->release();

    Json::Value value;
    if (!skeletal::NodeFactory::getJsonData(kPlayerSkeleton, value)) {
        kz::log("BPlayerArmature: cannot read \"%s\", the hero runs without a body", kPlayerSkeleton);
        return;
    }
    skeletal::SkeletonData* data = skeletal::JSONDataParser::parseSkeletonData(value);
    if (!data) {
        kz::log("BPlayerArmature: \"%s\" is not a skeleton this game reads, the hero runs without a body",
                kPlayerSkeleton);
        return;
    }
    s_factory->addSkeletonData(data, kPlayerDataName);
    data->release();
}
