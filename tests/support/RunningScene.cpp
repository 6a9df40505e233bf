/*
 * Overrides the director's window size before it creates a scene, runs it and returns it to the
 * test.
 */
#include "support/RunningScene.h"

#include "pf/base/Geometry.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

namespace bimtest {

pf::Scene* runScene()
{
    pf::Director* director = pf::Director::shared();
    director->setWinSizeOverride(pf::Size(480.0f, 320.0f));
    pf::Scene* scene = pf::Scene::create();
    director->runWithScene(scene);
    return scene;
}

} // namespace bimtest
