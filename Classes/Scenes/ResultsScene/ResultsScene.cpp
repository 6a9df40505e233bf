/*
 * Builds the results screen from a designer layout and lays it over a sky sprite. init() calls
 * showResultsScene(), which registers the node loaders, reads the layout and keeps the resulting
 * layer. The scene holds its own reference to m_layer and gives it up in the destructor, while
 * m_sky is a plain pointer that relies on the child list.
 */
#include "Scenes/ResultsScene/ResultsScene.h"

#include "KZFormat.h"
#include "KZProgressViewLoader.h"
#include "KZTableViewLoader.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/ResultsScene/BNodeRGBALoader.h"
#include "Scenes/ResultsScene/ResultsLayerLoader.h"
#include "Views/InAppButton/InAppButtonLoader.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/Sprite.h"

ResultsScene* ResultsScene::create()
{
    return pf::createAutoreleased<ResultsScene>();
}

ResultsScene::ResultsScene() = default;

ResultsScene::~ResultsScene()
{
    pf::safeRelease(m_layer);
}

bool ResultsScene::init()
{
    if (!pf::Scene::init()) return false;
    showResultsScene();
    return true;
}

void ResultsScene::showResultsScene()
{
    // Once a layer is held, a further call does nothing. If no layer could be made, m_layer is
    // still null and a later call tries again.
    if (m_layer) return;
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(ResultsLayer::kDesignerClass, ResultsLayerLoader::loader());
    library->registerNodeLoader("KZProgressView", kz::KZProgressViewLoader::loader());
    library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    library->registerNodeLoader(InAppButton::kDesignerClass, InAppButtonLoader::loader());
    library->registerNodeLoader(BNodeRGBA::kDesignerClass, BNodeRGBALoader::loader());
    auto* reader = new pf::LayoutReader(library);
    auto* layer = dynamic_cast<ResultsLayer*>(reader->readNodeGraphFromFile(ResultsLayer::kDesignerFile, this));
    reader->release();
    if (!layer) {
        // The play button must stay reachable: an empty layer still leads on.
        kz::log("ResultsScene: %s gave no results layer", ResultsLayer::kDesignerFile);
        layer = ResultsLayer::create();
        if (!layer) return;
    }
    pf::assignRetained(m_layer, layer);
    // The sky is added first so that the layer draws over it; without a sky the layer is still
    // shown.
    m_sky = EventScene::createSky();
    if (m_sky) addChild(m_sky);
    addChild(m_layer);
}
