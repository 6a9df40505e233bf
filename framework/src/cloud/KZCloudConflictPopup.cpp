#include "KZCloudConflictPopup.h"

#include "KZFormat.h"
#include "cloud/KZCloudConflictPopupLoader.h"
#include "device/KZDevice.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"

namespace kz {

const char* const KZCloudConflictPopup::kUseLocalDataNotification = "KZCloudConflictPopup::kUseLocalDataNotification";
const char* const KZCloudConflictPopup::kUseDistantDataNotification =
    "KZCloudConflictPopup::kUseDistantDataNotification";
const char* const KZCloudConflictPopup::kCloseNotification = "KZCloudConflictPopup::kCloseNotification";

bool KZCloudConflictPopup::s_isPopupDisplayed = false;

KZCloudConflictPopup::KZCloudConflictPopup() = default;

KZCloudConflictPopup::~KZCloudConflictPopup()
{
    pf::safeRelease(localContent);
    pf::safeRelease(distantContent);
    pf::safeRelease(popupTitle);
    pf::safeRelease(closeMenu);
    pf::safeRelease(useLocalButton);
    pf::safeRelease(useDistantButton);
}

void KZCloudConflictPopup::setIsPopupDisplayed(bool displayed)
{
    s_isPopupDisplayed = displayed;
}

bool KZCloudConflictPopup::getIsPopupDisplayed()
{
    return s_isPopupDisplayed;
}

bool KZCloudConflictPopup::init()
{
    if (!pf::Layer::init()) return false;

    // The file's scaled units follow the device, only while it is read.
    const float previousScale = pf::LayoutReader::getResolutionScale();
    pf::LayoutReader::setResolutionScale(KZDevice::getGLScale());

    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, KZCloudConflictPopupLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* content = reader->readNodeGraphFromFile(kDesignerFile, this);
    reader->release();

    if (content) {
        addChild(content, 1);
        if (useLocalButton) useLocalButton->setTouchPriority(kButtonTouchPriority);
        if (useDistantButton) useDistantButton->setTouchPriority(kButtonTouchPriority);
        if (closeMenu) closeMenu->setTouchPriority(kButtonTouchPriority);
        setTouchEnabled(true);
    } else {
        log("KZCloudConflictPopup: %s gave no content", kDesignerFile);
    }

    pf::LayoutReader::setResolutionScale(previousScale);
    return true;
}

void KZCloudConflictPopup::onEnter()
{
    pf::Layer::onEnter();
    s_isPopupDisplayed = true;
}

void KZCloudConflictPopup::onExit()
{
    pf::Layer::onExit();
    s_isPopupDisplayed = false;
}

void KZCloudConflictPopup::registerWithTouchDispatcher()
{
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, kTouchPriority, true);
}

bool KZCloudConflictPopup::touchBegan(pf::Touch* touch)
{
    return boundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

pf::Layer* KZCloudConflictPopup::getLocalContent() const
{
    return localContent;
}

pf::Layer* KZCloudConflictPopup::getDistantContent() const
{
    return distantContent;
}

pf::LabelTTF* KZCloudConflictPopup::getPopupTitle() const
{
    return popupTitle;
}

pf::Menu* KZCloudConflictPopup::getCloseMenu() const
{
    return closeMenu;
}

pf::ControlButton* KZCloudConflictPopup::getUseLocalButton() const
{
    return useLocalButton;
}

pf::ControlButton* KZCloudConflictPopup::getUseDistantButton() const
{
    return useDistantButton;
}

bool KZCloudConflictPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "localContent", pf::Layer, localContent)
    PF_BIND_MEMBER(this, "distantContent", pf::Layer, distantContent)
    PF_BIND_MEMBER(this, "popupTitle", pf::LabelTTF, popupTitle)
    PF_BIND_MEMBER(this, "closeMenu", pf::Menu, closeMenu)
    PF_BIND_MEMBER(this, "useLocalButton", pf::ControlButton, useLocalButton)
    PF_BIND_MEMBER(this, "useDistantButton", pf::ControlButton, useDistantButton)
    return false;
}

pf::SEL_MenuHandler KZCloudConflictPopup::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "closePopup", KZCloudConflictPopup::closePopupFromMenu)
    return nullptr;
}

pf::SEL_ControlHandler KZCloudConflictPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "useLocal", KZCloudConflictPopup::useLocalFromButton)
    PF_BIND_CONTROL_SELECTOR(this, "useDistant", KZCloudConflictPopup::useDistantFromButton)
    return nullptr;
}

void KZCloudConflictPopup::useLocal()
{
    // Removal may drop the last reference to the popup.
    retain();
    pf::NotificationCenter::shared()->postNotification(kUseLocalDataNotification);
    removeFromParentAndCleanup(true);
    log("Using local version");
    release();
}

void KZCloudConflictPopup::useDistant()
{
    retain();
    pf::NotificationCenter::shared()->postNotification(kUseDistantDataNotification);
    removeFromParentAndCleanup(true);
    log("Using distant version");
    release();
}

void KZCloudConflictPopup::closePopup()
{
    retain();
    pf::NotificationCenter::shared()->postNotification(kCloseNotification);
    removeFromParentAndCleanup(true);
    release();
}

void KZCloudConflictPopup::closePopupFromMenu(pf::Ref*)
{
    closePopup();
}

void KZCloudConflictPopup::useLocalFromButton(pf::Ref*, pf::ControlEvent)
{
    useLocal();
}

void KZCloudConflictPopup::useDistantFromButton(pf::Ref*, pf::ControlEvent)
{
    useDistant();
}

} // namespace kz
