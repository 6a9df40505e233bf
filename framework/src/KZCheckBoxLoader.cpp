/*
 * Supplies a new autoreleased KZCheckBox for each node the designer requests.
 */
#include "KZCheckBoxLoader.h"

#include "KZCheckBox.h"

namespace kz {

pf::Node* KZCheckBoxLoader::createNode(pf::Node*, pf::LayoutReader*)
{
    return KZCheckBox::create();
}

} // namespace kz
