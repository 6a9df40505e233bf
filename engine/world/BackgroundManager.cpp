/*
 * Turns background descriptions into scrolling layers under the world's parallax node. load()
 * fills a table of layers by environment, and setEnvironment() makes one instance per layer and
 * lays its first segment, which also builds the layer's node. From then on update() walks those
 * nodes each tick, takes out decorations that went off the left side and lays another segment
 * where the filled length no longer reaches the right side. Node and instance refer to each other,
 * the node through its user data, so clear() takes the nodes out before it destroys the instances.
 */
#include "world/BackgroundManager.h"

#include "core/GameManager.h"
#include "core/World.h"
#include "world/BackgroundInstance.h"

#include "pf/base/Log.h"
#include "pf/nodes/ParallaxNode.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Director.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

namespace vantelo_mzk {

namespace {

BackgroundManager* s_manager = nullptr;

// Dividing by 2^31 maps the 31-bit draw into [0, 1): 1073741824 gives 0.5, and 1 itself is never
// reached.
double draw()
{
    return static_cast<double>(pf::sys::lrand48()) / 2147483648.0;
}

float gameScale()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

pf::Size winSize()
{
    return pf::Director::shared()->getWinSize();
}

// Text that matches none of the three names is not rejected: the layer becomes an absolute one.
int typeOf(const std::string& text)
{
    if (text == "random") return Background::kTypeRandom;
    if (text == "fill") return Background::kTypeFill;
    if (text == "relative") return Background::kTypeRelative;
    return Background::kTypeAbsolute;
}

} // namespace

// Takes the frame first, so an element without one uses up no spare sprite. Spares are taken from
// the end of the list, and a new sprite is made only when none is left.
pf::Sprite* BackgroundManager::decoration(const BackgroundElement& element)
{
    pf::SpriteFrame* frame = element.frameIn(pf::SpriteFrameCache::shared());
    if (!frame) return nullptr;
    if (m_spareDecorations.empty()) return pf::Sprite::createWithSpriteFrame(frame);
    // A decoration is only ever given its frame, anchor and position.
    pf::Sprite* sprite = m_spareDecorations.back();
    m_spareDecorations.pop_back();
    sprite->setDisplayFrame(frame);
    // The sprite may come from a random or absolute layer, which anchors at the corner. Relative
    // layers set no anchor of their own, so the centre has to be restored here.
    sprite->setAnchorPoint(pf::Point(0.5f, 0.5f));
    // Hands the reference that update() took when it kept the sprite to the autorelease pool. The
    // caller must add the sprite to a node to keep it.
    sprite->autorelease();
    return sprite;
}

BackgroundManager* BackgroundManager::sharedManager()
{
    if (!s_manager) {
        s_manager = new BackgroundManager();
        pf::SingletonRegistry::addDeleting(s_manager, pf::SingletonRegistry::kServices);
    }
    return s_manager;
}

// clear() gives back the spare sprites and the sheets of the built layers; remember(nullptr) then
// drops the reference held on the parallax node.
BackgroundManager::~BackgroundManager()
{
    clear();
    remember(nullptr);
}

void BackgroundManager::load(const std::string& name, const Json::Value& root)
{
    if (!root.isArray()) {
        pf::log("background.json of %s is not an array of layers", name.c_str());
        return;
    }
    // Loading the same name again appends to its list. Entries already there do not move, so
    // instances pointing at them stay valid.
    std::list<Background>& layers = m_table[name];
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
        const Json::Value& entry = root[i];
        std::string type;
        std::string texture;
        if (!JsonFields::text(entry, "type", type) || !JsonFields::text(entry, "texture", texture)) {
            pf::log("background layer %u of %s without a type or a texture skipped", i, name.c_str());
            continue;
        }
        Background layer;
        layer.type = typeOf(type);
        layer.parallax = JsonFields::number(entry, "parallax");
        layer.size = JsonFields::number(entry, "size");
        layer.texture = texture;
        layer.permanent = JsonFields::flag(entry, "permanent");
        // The index counts skipped entries too, so a layer keeps the z-order of its place in the
        // file: if entry 1 is skipped, entry 2 still has index 2.
        layer.index = static_cast<int>(i);
        // A segment that does not advance (or by less than a point) would be
        // laid out again at the same place on every tick. A relative layer's
        // size is a fraction of the window's width.
        const float window = winSize().width;
        // For a relative layer of size 0.5 in a window 960 wide the advance is 480. A size of
        // 0.001 would give 0.96, less than a point, and the layer is skipped below.
        const float advance =
            layer.type == Background::kTypeRelative && window > 0.0f ? layer.size * window : layer.size;
        // Written as a negated test so that a size that is not a number is refused as well. Fill
        // layers pass whatever their size, since they advance by the window's width.
        if (layer.type != Background::kTypeFill && !(layer.size > 0.0f && advance >= 1.0f)) {
            pf::log("background layer %u of %s has a size of %g, skipped", i, name.c_str(),
                    static_cast<double>(layer.size));
            continue;
        }
        // A fill layer shows its texture directly, so its elements are not even read.
        if (layer.type != Background::kTypeFill && JsonFields::has(entry, "elements")) {
            const Json::Value& elements = JsonFields::array(entry, "elements");
            layer.elements.reserve(elements.size());
            for (const Json::Value& value : elements) {
                BackgroundElement element;
                if (!JsonFields::text(value, "sprite", element.sprite) || element.sprite.empty()) {
                    pf::log("background element without a sprite in layer %u of %s skipped", i, name.c_str());
                    continue;
                }
                element.frequence = JsonFields::number(value, "frequence");
                element.x = JsonFields::number(value, "x");
                element.y = JsonFields::number(value, "y");
                element.x2 = JsonFields::number(value, "x2");
                element.y2 = JsonFields::number(value, "y2");
                layer.elements.push_back(std::move(element));
            }
        }
        layers.push_back(std::move(layer));
    }
}

const std::list<Background>* BackgroundManager::getBackgrounds(const std::string& name) const
{
    auto found = m_table.find(name);
    return found == m_table.end() ? nullptr : &found->second;
}

// Only looks: unlike getNode() it neither creates a node nor calls clear(), so clear() can use it
// without calling itself.
pf::ParallaxNode* BackgroundManager::findNode() const
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    return world ? dynamic_cast<pf::ParallaxNode*>(world->getChildByTag(kParallaxTag)) : nullptr;
}

// Besides finding the node, this notices a change of world: a world without a child of this tag
// gets a new node, and everything built before is cleared first. Callers must therefore expect
// m_instances and m_current to be emptied by the call.
pf::ParallaxNode* BackgroundManager::getNode()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    if (!world) {
        remember(nullptr);
        return nullptr;
    }
    if (pf::Node* existing = world->getChildByTag(kParallaxTag)) {
        // remember() is only given nodes that passed the cast, or null, so an equal address is
        // enough for the static cast.
        if (existing == m_knownParallax) return static_cast<pf::ParallaxNode*>(existing);
        auto* parallax = dynamic_cast<pf::ParallaxNode*>(existing);
        if (!parallax) pf::log("the world's child tagged %d is not a parallax node", kParallaxTag);
        // With a child of another type this forgets the known node and returns null, and no layers
        // are built in that world.
        remember(parallax);
        return parallax;
    }
    // A new world: the layers built in the previous one are gone with it.
    clear();
    pf::ParallaxNode* parallax = pf::ParallaxNode::create();
    world->addChild(parallax, 0, kParallaxTag);
    remember(parallax);
    return parallax;
}

// The new node is retained before the old one is released, and the early return leaves the count
// alone when nothing changes.
void BackgroundManager::remember(pf::Node* parallax)
{
    if (parallax == m_knownParallax) return;
    if (parallax) parallax->retain();
    pf::safeRelease(m_knownParallax);
    m_knownParallax = parallax;
}

void BackgroundManager::setEnvironment(const std::string& name)
{
    // Must come before the name is compared: in a new world getNode() clears m_current, so asking
    // for the same environment builds it again instead of returning early. It also ensures the
    // node exists before the loop below, where a clear() from buildNode() would destroy the
    // instances being added.
    if (!getNode()) return;
    if (name == m_current) return;
    auto found = m_table.find(name);
    // An unknown name leaves the present layers and m_current as they are.
    if (found == m_table.end()) return;
    clear();
    for (Background& background : found->second) {
        m_instances.push_back(std::make_unique<BackgroundInstance>(&background, background.index));
        // The first segment also builds the node. If the sheet can't be loaded the instance stays
        // without a node, and update() does not come back to it because it walks nodes, not
        // instances.
        addSegment(m_instances.back().get());
    }
    m_current = name;
}

void BackgroundManager::showBackgrounds(bool visible)
{
    // Kept as well as applied, because buildNode() reads it for layers built later.
    m_visible = visible;
    for (const auto& instance : m_instances) {
        if (instance->getNode() && !instance->getBackground()->permanent) instance->getNode()->setVisible(visible);
    }
}

void BackgroundManager::update(float /*dt*/)
{
    pf::ParallaxNode* parallax = getNode();
    if (!parallax || parallax->getChildrenCount() == 0) return;
    const float scale = gameScale();
    // Refuses zero, negative and not-a-number scales, with which the filled length below could
    // never reach the window's width.
    if (!(scale > 0.0f)) return;
    GameManager* game = GameManager::sharedManager();
    const float worldX = game->getWorld()->getPositionX();
    const float width = winSize().width;

    // By index, without a copy that would allocate every tick: segments are
    // added to and trimmed from the layers, never layers to the parallax node.
    const std::vector<pf::Node*>& layers = parallax->getChildren();
    for (std::size_t n = 0; n < layers.size(); ++n) {
        pf::Node* layer = layers[n];
        auto* instance = static_cast<BackgroundInstance*>(layer->getUserData());
        // Children that buildNode() did not make carry no instance and are left alone.
        if (!instance) continue;
        const float layerX = layer->getPositionX();
        const std::vector<pf::Node*>& children = layer->getChildren();
        // Walks backwards so that removing a child does not shift the ones still to be visited.
        for (std::size_t i = children.size(); i-- > 0;) {
            pf::Node* element = children[i];
            // True once the element's right edge is left of the screen. With the world at -1000,
            // the layer at 600 and a scale of 0.5, an element at 700 that is 80 wide ends at 600 +
            // 390 = 990, which is less than 1000, so it goes.
            if (layerX + (element->getPositionX() + element->getContentSize().width) * scale < -worldX) {
                auto* sprite = dynamic_cast<pf::Sprite*>(element);
                if (sprite && m_spareDecorations.size() < kMaxSpareDecorations) {
                    // Retained before the removal below, which could otherwise drop the last
                    // reference. Beyond the limit the sprite is simply removed.
                    sprite->retain();
                    m_spareDecorations.push_back(sprite);
                }
                layer->removeChild(element, true);
            }
        }
        // The filled length is unscaled, so it is scaled before the comparison. With the world at
        // -1000, the layer at 600, a total of 1920 and a scale of 0.5 the fill ends at 560, short
        // of a window of 960, and one segment is added. A larger gap is closed over several ticks.
        if (worldX + layerX + instance->total * scale < width) addSegment(instance);
    }
}

void BackgroundManager::clear()
{
    // Guards against a second entry while the first is still taking nodes and instances apart.
    if (m_clearing) return;
    m_clearing = true;
    // Nodes go first, while the instances their user data points to still exist.
    if (pf::ParallaxNode* parallax = findNode()) parallax->removeAllChildrenWithCleanup(true);
    // Stays null only when there are no instances, and then the loop that uses it does not run.
    pf::SpriteFrameCache* frames = m_instances.empty() ? nullptr : pf::SpriteFrameCache::shared();
    for (const auto& instance : m_instances) {
        const std::string& sheet = instance->getBackground()->texture;
        // The cache is keyed by the image path, which only the sheet record knows.
        const std::string key = frames->textureKeyForSheet(sheet);
        // The key is taken before this call because it comes from the sheet's record. An empty key
        // leaves the texture cache untouched.
        frames->removeSpriteFramesFromFile(sheet);
        if (!key.empty()) pf::TextureCache::shared()->removeTextureForKey(key);
    }
    m_instances.clear();
    for (pf::Sprite* sprite : m_spareDecorations)
        sprite->release();
    m_spareDecorations.clear();
    m_current.clear();
    // The instance list is already empty, so this only resets the flag: the next environment
    // starts visible even if the last one was hidden.
    showBackgrounds(true);
    m_clearing = false;
}

void BackgroundManager::addSegment(BackgroundInstance* instance)
{
    switch (instance->getBackground()->type) {
    case Background::kTypeFill:
        addFillBackground(instance);
        break;
    case Background::kTypeRandom:
        addRandomBackground(instance);
        break;
    case Background::kTypeRelative:
        addRelativeBackground(instance);
        break;
    default:
        addAbsoluteBackground(instance);
        break;
    }
}

// Returns at once when the node exists, so each segment method can call it first. On failure those
// methods return without advancing the total.
bool BackgroundManager::buildNode(BackgroundInstance* instance)
{
    if (instance->getNode()) return true;
    pf::ParallaxNode* parallax = getNode();
    if (!parallax) return false;
    const Background* background = instance->getBackground();
    pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(background->texture);
    if (!texture) {
        pf::log("background sheet %s can't be loaded, layer %d left out", background->texture.c_str(),
                background->index);
        return false;
    }
    const float scale = gameScale();
    pf::Node* node = nullptr;
    if (background->type == Background::kTypeFill) {
        // Repeating sideways lets the band be wider than the texture; clamping vertically keeps
        // the top and bottom rows from blending into each other.
        pf::TexParams params;
        params.minFilter = pf::kTexLinear;
        params.magFilter = pf::kTexLinear;
        params.wrapS = pf::kTexRepeat;
        params.wrapT = pf::kTexClampToEdge;
        texture->setTexParameters(params);
        // With a texture 1024 high and a window 640 high, the band runs from 384 down to 1024.
        const pf::Size window = winSize();
        // The bottom window-high band of the texture, repeated sideways.
        const pf::Rect band(0.0f, texture->getContentSize().height - window.height, window.width, window.height);
        pf::Sprite* sprite = pf::Sprite::createWithTexture(texture, band);
        if (!sprite) return false;
        sprite->setAnchorPoint(pf::Point(0.0f, 0.0f));
        node = sprite;
    } else {
        // Reported here, once per built layer, because the segment methods skip a missing frame
        // silently.
        for (const BackgroundElement& element : background->elements) {
            if (!pf::SpriteFrameCache::shared()->spriteFrameByName(element.sprite))
                pf::log("background sheet %s has no frame %s, the element is never shown", background->texture.c_str(),
                        element.sprite.c_str());
        }
        pf::SpriteBatchNode* batch = pf::SpriteBatchNode::createWithTexture(texture);
        if (!batch) return false;
        batch->setTag(background->index);
        node = batch;
    }
    node->setScale(scale);
    // This link is how update() gets from a child of the parallax node back to its layer.
    node->setUserData(instance);
    parallax->addChild(node, background->index, pf::Point(background->parallax, background->parallax),
                       pf::Point(0.0f, 0.0f));
    instance->setNode(node);
    // A layer built while backgrounds are hidden starts hidden too, unless it is permanent.
    if (!background->permanent) node->setVisible(m_visible);
    return true;
}

void BackgroundManager::addFillBackground(BackgroundInstance* instance)
{
    if (!buildNode(instance)) return;
    // Places nothing: the one sprite made by buildNode() is the whole layer, and only the filled
    // length grows.
    instance->total += winSize().width;
}

void BackgroundManager::addRandomBackground(BackgroundInstance* instance)
{
    if (!buildNode(instance)) return;
    const Background* background = instance->getBackground();
    const float origin = instance->total;
    for (const BackgroundElement& element : background->elements) {
        // The chance is drawn afresh for each element and segment: with a frequence of 0.3 a draw
        // of 0.42 skips it, and a frequence of 1 always places it.
        if (draw() > element.frequence) continue;
        // Both position draws are taken even when the frame is missing, so a
        // damaged sheet does not shift every later draw.
        const float x = origin + static_cast<float>(draw() * (element.x2 - element.x)) + element.x;
        // x2 and y2 are the far ends of the ranges. For x from 100 to 300, a draw of 0.25 and an
        // origin of 1920, the sprite lands at 1920 + 50 + 100 = 2070.
        const float y = static_cast<float>(draw() * (element.y2 - element.y)) + element.y;
        pf::Sprite* sprite = decoration(element);
        if (!sprite) continue;
        sprite->setAnchorPoint(pf::Point(0.0f, 0.0f));
        sprite->setPosition(pf::Point(x, y));
        instance->getNode()->addChild(sprite);
    }
    instance->total += background->size;
}

// Elements sit at fixed offsets from the segment's start, so the same pattern returns every size
// units, thinned only by the chance draw. Here x2 and y2 are not used.
void BackgroundManager::addAbsoluteBackground(BackgroundInstance* instance)
{
    if (!buildNode(instance)) return;
    const Background* background = instance->getBackground();
    const float origin = instance->total;
    for (const BackgroundElement& element : background->elements) {
        if (draw() > element.frequence) continue;
        pf::Sprite* sprite = decoration(element);
        if (!sprite) continue;
        sprite->setAnchorPoint(pf::Point(0.0f, 0.0f));
        sprite->setPosition(pf::Point(origin + element.x, element.y));
        instance->getNode()->addChild(sprite);
    }
    instance->total += background->size;
}

void BackgroundManager::addRelativeBackground(BackgroundInstance* instance)
{
    if (!buildNode(instance)) return;
    const Background* background = instance->getBackground();
    const float scale = gameScale();
    const pf::Size window = winSize();
    // The node is scaled, so the window is converted to layer units: 960 points at a scale of 0.5
    // are 1920 units. An x of 0.25 then gives 480 units, shown 240 points from the segment's
    // start.
    const float w = scale > 0.0f ? window.width / scale : window.width;
    const float h = scale > 0.0f ? window.height / scale : window.height;
    const float origin = instance->total;
    for (const BackgroundElement& element : background->elements) {
        if (draw() > element.frequence) continue;
        pf::Sprite* sprite = decoration(element);
        if (!sprite) continue;
        // No anchor is set, so the position is not that of the lower left corner as in random and
        // absolute layers.
        sprite->setPosition(pf::Point(origin + element.x * w, element.y * h));
        instance->getNode()->addChild(sprite);
    }
    instance->total += background->size * window.width;
}

} // namespace vantelo_mzk
