#pragma once
// The factory bound to the engine: armature display nodes are empty sprites,
// slots drive sprite display bridges, images are sprites cut from the
// registered sprite-sheet atlases, and skeleton files are read as JSON.

#include "skeletal/factorys/BaseFactory.h"

#include <json/value.h>

#include <string>

namespace skeletal {

class NodeFactory : public BaseFactory {
public:
    // Reads and parses a JSON file; false (value untouched) when it cannot be read.
    static bool getJsonData(const std::string& path, Json::Value& value);

    NodeFactory() = default;
    ~NodeFactory() override;

    void dispose(bool disposeData = true) override;
    Armature* buildArmature(const char* name, const char* animationName = nullptr, const char* skeletonName = nullptr,
                            const char* textureAtlasName = nullptr, const char* skinName = nullptr) override;
    pf::Ref* generateTextureAtlas(void* content, void* textureAtlasRawData) override;
    Armature* generateArmature() override;
    Slot* generateSlot() override;
    pf::Ref* generateDisplay(pf::Ref* textureAtlas, const std::string& name, std::optional<float> pivotX,
                             std::optional<float> pivotY) override;
};

} // namespace skeletal
