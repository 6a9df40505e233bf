/*
 * Builds scenes sized to the director's window and positioned without regard to their anchor
 * point.
 */
#include "pf/scene/Scene.h"

#include "pf/scene/Director.h"

namespace pf {

Scene* Scene::create()
{
    return createAutoreleased<Scene>();
}

Scene::Scene()
{
    ignoreAnchorPointForPosition(true);
}

bool Scene::init()
{
    setContentSize(Director::shared()->getWinSize());
    return true;
}

} // namespace pf
