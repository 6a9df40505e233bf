#include "Scenes/EventScene/EventScene.h"

#include "pf/scene/Director.h"
#include "Scenes/GameScene/GameLayer.h"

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

void EventScene::showEventScene()
{
}

void EventScene::onEnterTransitionDidFinish()
{
    pf::Scene::onEnterTransitionDidFinish();
    // No content yet: once shown, the scene leads straight back to a new game scene.
    pf::Director::shared()->replaceScene(GameLayer::scene());
}
