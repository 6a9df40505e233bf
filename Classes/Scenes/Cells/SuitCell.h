#pragma once
// One costume of the costume shop's carousel: its picture with the marks
// that tell at a glance whether it is worn, bought, locked, discounted or
// changes the run.

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"

#include <string>

namespace pf {
class LabelTTF;
class Sprite;
} // namespace pf

class Suit;

class SuitCell : public pf::TableViewCell, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    static constexpr const char* kDesignerFile = "SuitCell.ccbi";
    static constexpr const char* kDesignerClass = "SuitCell";
    static constexpr const char* kMarkSelected = "suitPopup-mark-selected.png";
    static constexpr const char* kMarkBought = "suitPopup-mark-bought.png";

    PF_CREATE_FUNC(SuitCell)

    SuitCell() = default;
    ~SuitCell() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    virtual Suit* getItem() const { return item; }
    virtual void setItem(Suit* suit);
    pf::Sprite* getImgBim() const { return imgBim; }

    void displayCell(Suit* suit);
    // Redraws the row from its costume; the shop builds fresh rows after a
    // purchase or a costume change, so a row never follows its costume.
    void refreshCell();

    pf::Sprite* getMarkImg() const { return markImg; }
    pf::Sprite* getHasEffectImg() const { return hasEffectImg; }
    pf::Sprite* getCadenas() const { return cadenas; }
    pf::Sprite* getSuitDiscount() const { return suitDiscount; }
    pf::LabelTTF* getSuitDiscountLbl() const { return suitDiscountLbl; }

private:
    Suit* item = nullptr;
    pf::Sprite* imgBim = nullptr;
    pf::Sprite* markImg = nullptr;
    pf::Sprite* hasEffectImg = nullptr;
    pf::Sprite* cadenas = nullptr;
    pf::LabelTTF* suitDiscountLbl = nullptr;
    pf::Sprite* suitDiscount = nullptr;
};
