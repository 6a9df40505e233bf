#include "Scenes/SuitShopScene/SuitShopLayer.h"

#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/SuitShopScene/SuitShopLayerLoader.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"

SuitShopLayer* SuitShopLayer::createSuitShopLayer()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, SuitShopLayerLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* shop = dynamic_cast<SuitShopLayer*>(root);
    if (!shop) kz::log("SuitShopLayer: %s gave no costume shop", kDesignerFile);
    return shop;
}

SuitShopLayer::~SuitShopLayer()
{
    pf::safeRelease(btClose);
    pf::safeRelease(shopTitle);
}

bool SuitShopLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "shopTitle", pf::LabelTTF, shopTitle)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

void SuitShopLayer::onEnter()
{
    kz::KZPopup::onEnter();
    SocialUi::setFont(shopTitle);
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
}
