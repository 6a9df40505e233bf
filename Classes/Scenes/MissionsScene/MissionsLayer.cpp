/*
 * Builds the missions popup from its layout and sets up its close menu. createMissionsLayer
 * registers the loaders of the popup, the embedded view and the table before it reads the file,
 * because the reader looks classes up by name.
 */
#include "Scenes/MissionsScene/MissionsLayer.h"

#include "KZFormat.h"
#include "KZTableViewLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/MissionsScene/MissionsLayerLoader.h"
#include "Scenes/MissionsScene/MissionsViewLoader.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/Menu.h"

MissionsLayer* MissionsLayer::createMissionsLayer()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, MissionsLayerLoader::loader());
    library->registerNodeLoader(MissionsView::kDesignerClass, MissionsViewLoader::loader());
    library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    // The cast also gives null when the layout's root is some other class, so the log covers both
    // failures.
    auto* popup = dynamic_cast<MissionsLayer*>(root);
    if (!popup) kz::log("MissionsLayer: %s gave no missions popup", kDesignerFile);
    return popup;
}

MissionsLayer::~MissionsLayer()
{
    pf::safeRelease(btClose);
}

bool MissionsLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // Names not bound here go on to the popup base class.
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

void MissionsLayer::onEnter()
{
    kz::KZPopup::onEnter();
    // Set after the base class has entered, so this priority is the one that stays.
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
}
