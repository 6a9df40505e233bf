/*
 * Builds a plain RGBA node through the shared createAutoreleased helper.
 */
#include "pf/scene/NodeRGBA.h"

namespace pf {

NodeRGBA* NodeRGBA::create()
{
    return createAutoreleased<NodeRGBA>();
}

} // namespace pf
