/*
 * Builds the full-screen scene for one event, with a repeating sky behind and the designer-made
 * event layer in front. The type and origin are stored on the scene first; showEventScene then
 * reads the layout and copies both onto the layer, so setters called after that no longer reach
 * it. The scene keeps its own reference to the layer and drops it in the destructor.
 */
#include "Scenes/EventScene/EventScene.h"

#include "KZTableViewLoader.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "Scenes/EventScene/EventLayerLoader.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/scene/Director.h"

namespace {
constexpr const char* kSkySheet = "sky_01.plist";
}

EventScene* EventScene::create()
{
    return pf::createAutoreleased<EventScene>();
}

EventScene* EventScene::create(EventLayerType type, EventFrom from)
{
    EventScene* scene = create();
    if (!scene) return nullptr;
    scene->setEventType(type);
    scene->setEventFrom(from);
    scene->showEventScene();
    return scene;
}

EventScene::EventScene() = default;

EventScene::~EventScene()
{
    pf::safeRelease(m_layer);
}

pf::Sprite* EventScene::createSky()
{
    pf::Texture2D* texture = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSkySheet);
    if (!texture) {
        kz::log("EventScene: %s not loaded, no sky", kSkySheet);
        return nullptr;
    }
    pf::TexParams params;
    params.minFilter = pf::kTexLinear;
    params.magFilter = pf::kTexLinear;
    params.wrapS = pf::kTexRepeat;
    // The sprite's rect is as wide as the window, so where the texture is narrower its columns
    // repeat; clamping would smear the last one.
    params.wrapT = pf::kTexClampToEdge;
    texture->setTexParameters(params);
    const pf::Size window = pf::Director::shared()->getWinSize();
    const float textureHeight = texture->getContentSize().height;
    // Texture rects count from the top: a 1024 high texture and a 640 high window give y 384, and
    // the band ends on the bottom row.
    pf::Sprite* sky = pf::Sprite::createWithTexture(
        texture, pf::Rect(0.0f, textureHeight - window.height, window.width, window.height));
    if (!sky) return nullptr;
    sky->setScale(pf::LayoutReader::getResolutionScale());
    sky->setAnchorPoint(pf::Point(0.0f, 0.0f));
    return sky;
}

void EventScene::showEventScene()
{
    // A second call must not read the layout again and stack another layer.
    if (m_layer) return;
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(EventLayer::kDesignerClass, EventLayerLoader::loader());
    library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    auto* layer = dynamic_cast<EventLayer*>(reader->readNodeGraphFromFile(EventLayer::kDesignerFile, this));
    reader->release();
    if (!layer) {
        // Continue must still be reachable: an empty layer leads on like the designer's.
        kz::log("EventScene: %s gave no event layer", EventLayer::kDesignerFile);
        layer = EventLayer::create();
        if (!layer) return;
    }
    layer->setTypeEvent(m_type);
    layer->setEventFrom(m_from);
    pf::assignRetained(m_layer, layer);

    m_sky = createSky();
    if (m_sky) addChild(m_sky);
    addChild(m_layer);
}
