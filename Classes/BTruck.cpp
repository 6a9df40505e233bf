/*
 * Creates an autoreleased truck, which the caller must retain to keep.
 */
#include "BTruck.h"

BTruck* BTruck::create()
{
    return pf::createAutoreleased<BTruck>();
}
