#include "Scenes/GameScene/GameLayer.h"

#include "pf/scene/Scene.h"

pf::Scene* GameLayer::scene()
{
    pf::Scene* scene = pf::Scene::create();
    if (GameLayer* layer = create()) scene->addChild(layer, 0);
    return scene;
}

GameLayer* GameLayer::create()
{
    GameLayer* layer = new GameLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}
