#include "HUD/HUDPermanent.h"

HUDPermanent* HUDPermanent::create()
{
    return pf::createAutoreleased<HUDPermanent>();
}
