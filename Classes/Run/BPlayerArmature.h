#pragma once
// Loads Bim's texture atlas and skeleton once and hands out the one factory
// that builds his armatures (the runner's hero and the costume-shop preview).
// The factory stays until the process ends: armatures point into its data.

namespace pf {
class Texture2D;
}

namespace skeletal {
class BaseFactory;
class NodeFactory;
} // namespace skeletal

class BPlayerArmature {
public:
    // Atlas and skeleton-data name, the files and the armature in them.
    static const char* const kPlayerDataName;
    static const char* const kPlayerSheet;
    static const char* const kPlayerSkeleton;
    static const char* const kPlayerArmatureName;

    // Loads on the first call only. Missing or unreadable artwork leaves a
    // factory that builds no "bim" armature, so the hero runs without a body.
    static skeletal::BaseFactory* getFactory();
    // The atlas texture; null before the first getFactory() or when the sheet failed.
    static pf::Texture2D* getTexture() { return s_texture; }

private:
    static void load();

    static skeletal::NodeFactory* s_factory;
    static pf::Texture2D* s_texture;
};
