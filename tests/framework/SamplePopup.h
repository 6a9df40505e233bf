/*
 * Gives the popup tests a layout-backed popup and the two steps that bring it up. startScreen()
 * comes first, because it sets the search paths by which readSamplePopup() finds the layout under
 * its bare file name. While the layout is read, the popup's overrides receive member and selector
 * names and pass those they don't take to KZPopup. The menu priorities are set later, when the
 * popup enters the scene.
 */
#pragma once
// A screen popup as the game writes them, over content/layouts/SamplePopup:
// binds its members, answers its own selector and serves its menus before
// itself. Shared by the popup, check-box and progress-view tests.

#include "KZCheckBox.h"
#include "KZCheckBoxLoader.h"
#include "KZPopup.h"
#include "KZProgressView.h"
#include "KZProgressViewLoader.h"
#include "pf/designer/LayerLoader.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

class SamplePopup : public kz::KZPopup {
public:
    PF_CREATE_FUNC(SamplePopup)

    ~SamplePopup() override
    {
        // One reference is given up for each of the six pointers, so code that sets one of them
        // must leave a reference for this destructor.
        pf::safeRelease(background);
        pf::safeRelease(titleLabel);
        pf::safeRelease(closeMenu);
        pf::safeRelease(checkBox);
        pf::safeRelease(progressView);
        pf::safeRelease(okButton);
    }

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override
    {
        PF_BIND_MEMBER(this, "background", pf::Sprite, background)
        PF_BIND_MEMBER(this, "titleLabel", pf::LabelTTF, titleLabel)
        PF_BIND_MEMBER(this, "closeMenu", pf::Menu, closeMenu)
        PF_BIND_MEMBER(this, "checkBox", kz::KZCheckBox, checkBox)
        PF_BIND_MEMBER(this, "progressView", kz::KZProgressView, progressView)
        PF_BIND_MEMBER(this, "okButton", pf::ControlButton, okButton)
        return kz::KZPopup::onAssignMember(target, memberName, node);
    }

    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override
    {
        PF_BIND_CONTROL_SELECTOR(this, "validate", SamplePopup::validate)
        return kz::KZPopup::onResolveControlSelector(target, selectorName);
    }

    void onEnter() override
    {
        // The base enters first, so the priorities set below are the last ones applied on entry.
        // Either member may be null here, when the layout did not bind it.
        kz::KZPopup::onEnter();
        if (serveMenusFirst) {
            if (closeMenu) closeMenu->setTouchPriority(kMenuTouchPriority);
            if (checkBox) checkBox->setTouchPriority(kMenuTouchPriority);
        }
    }

    void validate(pf::Ref*, pf::ControlEvent) { ++validated; }

    // Read only in onEnter(), so a test that wants the menus left at their own priority must clear
    // it before adding the popup to a running scene.
    bool serveMenusFirst = true;
    // Counts the calls of validate(), the handler that the layout reaches by the selector name
    // "validate".
    int validated = 0;
    // This pointer and the five below stay null until onAssignMember() binds them by name.
    pf::Sprite* background = nullptr;
    pf::LabelTTF* titleLabel = nullptr;
    pf::Menu* closeMenu = nullptr;
    kz::KZCheckBox* checkBox = nullptr;
    kz::KZProgressView* progressView = nullptr;
    pf::ControlButton* okButton = nullptr;
};

class SamplePopupLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(SamplePopupLoader)
    PF_LOADER_CREATE_NODE(SamplePopup)
};

// The content layouts on the search paths, a 480 x 320 window with a running scene.
inline pf::Scene* startScreen()
{
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
    pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images"});
    return bimtest::runScene();
}

// Reads the sample popup the way a screen does: a fresh library with the
// screen's loaders, the owner passed in.
inline SamplePopup* readSamplePopup(pf::Ref* owner)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // These names are the keys by which the layout's custom classes find their loaders, so they
    // must match the names used in the layout.
    library->registerNodeLoader("SamplePopup", SamplePopupLoader::loader());
    library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
    library->registerNodeLoader("KZProgressView", kz::KZProgressViewLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    // The cast gives null when the root of the layout is not a SamplePopup, so callers should
    // check the result. No reference is taken for the caller, who must retain the popup or add it
    // to a parent to keep it.
    auto* popup = dynamic_cast<SamplePopup*>(reader->readNodeGraphFromFile("SamplePopup.ccbi", owner));
    reader->release();
    return popup;
}
