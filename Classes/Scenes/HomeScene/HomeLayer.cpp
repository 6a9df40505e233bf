#include "Scenes/HomeScene/HomeLayer.h"

HomeLayer* HomeLayer::create()
{
    return pf::createAutoreleased<HomeLayer>();
}
