#pragma once
// Parallax backgrounds: holds the layer descriptions of every standard
// environment (from its background file), builds the layers of the
// environment that becomes current in the world's parallax node (tag 0),
// extends them to the right as the camera advances, drops decorations that
// have left the screen, and hides or shows the non-permanent layers.

#include "world/Background.h"
#include "world/JsonFields.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class ParallaxNode;
class Node;
class Sprite;
} // namespace pf

namespace vantelo_mzk {

class BackgroundInstance;

class BackgroundManager {
public:
    static BackgroundManager* sharedManager();

    BackgroundManager() = default;
    ~BackgroundManager();

    BackgroundManager(const BackgroundManager&) = delete;
    BackgroundManager& operator=(const BackgroundManager&) = delete;

    // Appends the layers of a parsed background file (an array) under the
    // environment's name. Layers without a type or a sheet, and layers that
    // place decorations but have no positive segment size, are left out.
    void load(const std::string& name, const Json::Value& root);
    // Builds the layers of `name` unless it is current or has no layers.
    void setEnvironment(const std::string& name);
    void showBackgrounds(bool visible);
    // Per tick: recycles decorations off screen, adds at most one segment per layer.
    void update(float dt);
    void clear();
    // The world's parallax node, created when the world has none; none without a world.
    pf::ParallaxNode* getNode();

    void addFillBackground(BackgroundInstance* instance);
    void addRandomBackground(BackgroundInstance* instance);
    void addRelativeBackground(BackgroundInstance* instance);
    void addAbsoluteBackground(BackgroundInstance* instance);

    const std::string& getEnvironment() const { return m_current; }
    bool getVisible() const { return m_visible; }
    // The layers loaded for an environment, or none.
    const std::list<Background>* getBackgrounds(const std::string& name) const;
    const std::vector<std::unique_ptr<BackgroundInstance>>& getInstances() const { return m_instances; }

private:
    static constexpr int kParallaxTag = 0;

    // Decorations that scrolled off are kept for the next segments, up to this many.
    static constexpr std::size_t kMaxSpareDecorations = 64;

    pf::ParallaxNode* findNode() const;
    void remember(pf::Node* parallax);
    // A decoration sprite showing the element's frame (a kept one when there
    // is one, autoreleased), or none when the sheet lacks the frame.
    pf::Sprite* decoration(const BackgroundElement& element);
    void addSegment(BackgroundInstance* instance);
    // Builds the layer's node on first use; false when its sheet can't be loaded.
    bool buildNode(BackgroundInstance* instance);

    // Lists keep their elements in place, so instances can point into them.
    std::map<std::string, std::list<Background>> m_table;
    std::vector<std::unique_ptr<BackgroundInstance>> m_instances;
    std::string m_current;
    std::vector<pf::Sprite*> m_spareDecorations; // retained
    bool m_clearing = false;
    bool m_visible = true;
    // The world child last found to be a parallax node, retained so that no
    // other node can take its address while it is remembered: the tick finds
    // it again without a cast.
    pf::Node* m_knownParallax = nullptr;
};

} // namespace vantelo_mzk
