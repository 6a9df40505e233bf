#pragma once
// The costume shop popup. For now its title and close button: the costume
// carousel, the detail panel and the preview come with the shops.

#include "KZPopup.h"

namespace pf {
class LabelTTF;
class Menu;
} // namespace pf

class SuitShopLayer : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "SuitShopLayer.ccbi";
    static constexpr const char* kDesignerClass = "SuitShopLayer";

    PF_CREATE_FUNC(SuitShopLayer)
    // Not shown; null (logged) when the layout gives no shop.
    static SuitShopLayer* createSuitShopLayer();

    SuitShopLayer() = default;
    ~SuitShopLayer() override;

    void onEnter() override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    pf::Menu* getBtClose() const { return btClose; }
    pf::LabelTTF* getShopTitle() const { return shopTitle; }

private:
    pf::Menu* btClose = nullptr;
    pf::LabelTTF* shopTitle = nullptr;
};
