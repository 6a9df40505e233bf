#include "Scenes/PauseMenu/PauseMenu.h"

PauseMenu* PauseMenu::create()
{
    return pf::createAutoreleased<PauseMenu>();
}

PauseMenu* PauseMenu::createPauseMenu(pf::Node*)
{
    return create();
}
