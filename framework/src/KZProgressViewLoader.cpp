/*
 * Hands the designer a plain progress view, which shows no bar until it is given a maximum.
 */
#include "KZProgressViewLoader.h"

#include "KZProgressView.h"

namespace kz {

pf::Node* KZProgressViewLoader::createNode(pf::Node*, pf::LayoutReader*)
{
    return KZProgressView::create();
}

} // namespace kz
