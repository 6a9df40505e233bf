#include "Scenes/Menu/MenuNode.h"

MenuNode* MenuNode::create()
{
    return pf::createAutoreleased<MenuNode>();
}
