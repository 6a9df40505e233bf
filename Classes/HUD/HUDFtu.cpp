#include "HUD/HUDFtu.h"

HUDFtu* HUDFtu::create(vantelo_mzk::GameManager::FtuState step)
{
    HUDFtu* hud = pf::createAutoreleased<HUDFtu>();
    if (hud) hud->m_step = step;
    return hud;
}
