/*
 * Declares a table row whose visible parts are nodes handed over by name from a designer layout.
 * The node pointers start null and are filled through onAssignMember or the virtual setters, which
 * share one retaining helper, while button handlers are resolved by name through the two selector
 * resolvers. Display calls take a title, a mission or an item, and the refresh calls work on what
 * the row already holds. The buy handlers have the shape of control callbacks, and the shop is
 * reached only through the Delegate interface.
 */
#pragma once
// The one row of the items shop, with four faces: a section title, the coin
// doubler's store offer, a catalogue item with its level pips and price or
// lock, or a mission skip. Buys the next level with coins or bones, or asks
// the shop for the nearest pack when the player cannot pay.

#include "Economy/CreditsShopType.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"
#include "pf/nodes/Control.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

#include <string>

namespace pf {
class Texture2D;
}
// The declarations below use these types only through pointers, so forward declarations are
// enough. A source that calls into them has to include their own headers.
class BimMission;
class ItemData;

class ItemsCell : public pf::TableViewCell, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    static constexpr const char* kDesignerFile = "ItemsCell.ccbi";
    static constexpr const char* kDesignerClass = "ItemsCell";

    // What the row needs of its shop; the row never retains it.
    class Delegate {
    public:
        // Public and virtual, so destroying an implementer through a Delegate pointer runs the
        // full destructor.
        virtual ~Delegate() = default;
        virtual void buyCreditsPack(ItemData* item, CreditsShopType type) = 0;
        virtual void reloaddatatable() = 0;
    };

    PF_CREATE_FUNC(ItemsCell)

    ItemsCell();
    ~ItemsCell() override;

    // The node getters return the held pointer without an extra retain. A caller that keeps a node
    // longer than the row must retain it itself.
    virtual pf::Node* getMainView() const { return mainView; }
    virtual void setMainView(pf::Node* node) { setRetained(mainView, node); }
    virtual pf::LabelTTF* getNameLabel() const { return nameLbl; }
    virtual void setNameLabel(pf::LabelTTF* label) { setRetained(nameLbl, label); }
    virtual pf::LayerColor* getBg() const { return bg; }
    virtual void setBg(pf::LayerColor* layer) { setRetained(bg, layer); }
    virtual pf::Node* getCenterMainView() const { return centerMainView; }
    virtual void setCenterMainView(pf::Node* node) { setRetained(centerMainView, node); }
    virtual pf::Node* getContainerLevels() const { return containerLevel; }
    // Accessor and field names don't always match: this pair is plural while the field is
    // containerLevel, and getDescription serves descriptionLbl. Search for both spellings when
    // changing either.
    virtual void setContainerLevels(pf::Node* node) { setRetained(containerLevel, node); }
    virtual pf::LabelTTF* getDescription() const { return descriptionLbl; }
    virtual void setDescription(pf::LabelTTF* label) { setRetained(descriptionLbl, label); }
    virtual pf::Node* getContainerImg() const { return containerImg; }
    virtual void setContainerImg(pf::Node* node) { setRetained(containerImg, node); }
    virtual pf::ControlButton* getBtBuy() const { return btBuy; }
    virtual void setBtBuy(pf::ControlButton* button) { setRetained(btBuy, button); }
    virtual pf::ControlButton* getBtKey() const { return btKey; }
    virtual void setBtKey(pf::ControlButton* button) { setRetained(btKey, button); }
    virtual pf::Node* getViewLock() const { return viewLock; }
    virtual void setViewLock(pf::Node* node) { setRetained(viewLock, node); }
    virtual pf::LabelTTF* getRequiredLevelLbl() const { return requiredLevelLbl; }
    virtual void setRequiredLevelLbl(pf::LabelTTF* label) { setRetained(requiredLevelLbl, label); }
    virtual ItemData* getItem() const { return m_item; }
    virtual void setItem(ItemData* item);
    virtual pf::Sprite* getImgItem() const { return imgItem; }
    virtual void setImgItem(pf::Sprite* sprite) { setRetained(imgItem, sprite); }
    virtual Delegate* getDelegate() const { return m_delegate; }
    // A plain assignment, unlike the node setters. If the row can outlive its shop, the shop must
    // pass null here before it goes away, or the pointer dangles.
    virtual void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    virtual pf::LabelTTF* getNbItemConso() const { return nbItemConso; }
    virtual void setNbItemConso(pf::LabelTTF* label) { setRetained(nbItemConso, label); }
    virtual pf::Node* getX2TicketNode() const { return x2TicketNode; }
    virtual void setX2TicketNode(pf::Node* node) { setRetained(x2TicketNode, node); }
    virtual pf::Node* getShopCellNode() const { return shopCellNode; }
    virtual void setShopCellNode(pf::Node* node) { setRetained(shopCellNode, node); }
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    void loadCell();
    // 1 white, anything else light turquoise.
    void setBackgroundColor(int odd);
    void displayCellWithTitle(const std::string& title);
    void setMissionData(BimMission* mission, int index);
    BimMission* getMission() const { return m_mission; }
    void displayCell(ItemData* item, bool expanded);
    void refreshCell();
    void refreshCoinDoublerIAPCell();
    void refreshShopItemCell();
    void setIsLock(bool locked);
    bool getIsLock() const { return m_locked; }
    void setIsCredit(bool coins);

    // The sender and event parameters give these three handlers the signature of
    // pf::SEL_ControlHandler, the type onResolveControlSelector returns. Changing the parameters
    // of one breaks its use as a control callback.
    void buyItemAction(pf::Ref* sender, pf::ControlEvent event);
    void buyWithKeyAction(pf::Ref* sender, pf::ControlEvent event);
    void buyTicket(pf::Ref* sender, pf::ControlEvent event);

    pf::Node* getTitleNode() const { return titleNode; }
    pf::LabelTTF* getTitleLabel() const { return title; }

private:
    // Setting the node already held changes nothing, so its reference count is left alone;
    // otherwise assignRetained swaps the two. T is deduced from both arguments, so they must have
    // the same static pointer type and a bare nullptr does not compile here. The setters avoid
    // that because their parameters are already typed, so setBg(nullptr) works.
    template <class T> static void setRetained(T*& member, T* value)
    {
        if (member != value) pf::assignRetained(member, value);
    }
    void showPip(int tag, bool ok);
    // Pips are found by tag, since the row has no fields for them. The tags passed here must
    // therefore match those in the layout.
    pf::Node* pip(int tag) const;
    // The coin price the coin button shows and compares.
    int coinPrice() const;

    ItemData* m_item = nullptr;
    // Null until setDelegate is called, so test it before each use.
    Delegate* m_delegate = nullptr;
    BimMission* m_mission = nullptr;
    int m_missionIndex = 0;
    // A new row reports itself unlocked through getIsLock.
    bool m_locked = false;
    int m_level = 0;
    float m_designerHeight = 0.0f;
    pf::Texture2D* m_pipOk = nullptr;
    pf::Texture2D* m_pipEmpty = nullptr;

    // From here on the fields are layout nodes, null until the designer file or a setter supplies
    // them. Code that can run earlier has to allow for null.
    pf::Node* x2TicketNode = nullptr;
    pf::Node* titleNode = nullptr;
    pf::LabelTTF* title = nullptr;
    pf::Node* shopCellNode = nullptr;
    pf::LayerColor* bg = nullptr;
    pf::Node* containerImg = nullptr;
    pf::Sprite* imgItem = nullptr;
    pf::Node* mainView = nullptr;
    pf::Node* centerMainView = nullptr;
    pf::LabelTTF* nbItemConso = nullptr;
    pf::Node* containerLevel = nullptr;
    pf::LabelTTF* nameLbl = nullptr;
    pf::LabelTTF* descriptionLbl = nullptr;
    pf::ControlButton* btKey = nullptr;
    pf::ControlButton* btBuy = nullptr;
    pf::Node* viewLock = nullptr;
    pf::LabelTTF* requiredLevelLbl = nullptr;
};
