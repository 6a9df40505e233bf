#include "Views/InAppButton/InAppButton.h"

InAppButton* InAppButton::create()
{
    return pf::createAutoreleased<InAppButton>();
}
