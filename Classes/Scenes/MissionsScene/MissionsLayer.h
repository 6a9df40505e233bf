#pragma once
// The missions popup opened from home: a close menu over the embedded
// missions view, which rewards the completed missions and settles the rest
// when the popup goes.

#include "KZPopup.h"

namespace pf {
class Menu;
}

class MissionsLayer : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "MissionsLayerv2.ccbi";
    static constexpr const char* kDesignerClass = "MissionsLayer";

    PF_CREATE_FUNC(MissionsLayer)
    // Not shown; null (logged) when the layout gives no popup.
    static MissionsLayer* createMissionsLayer();

    MissionsLayer() = default;
    ~MissionsLayer() override;

    void onEnter() override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    pf::Menu* getBtClose() const { return btClose; }

private:
    pf::Menu* btClose = nullptr;
};
