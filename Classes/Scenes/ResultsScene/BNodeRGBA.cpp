/*
 * Builds an autoreleased group node whose init switches on opacity cascading.
 */
#include "Scenes/ResultsScene/BNodeRGBA.h"

BNodeRGBA* BNodeRGBA::create()
{
    return pf::createAutoreleased<BNodeRGBA>();
}

bool BNodeRGBA::init()
{
    if (!pf::NodeRGBA::init()) return false;
    setCascadeOpacityEnabled(true);
    return true;
}
