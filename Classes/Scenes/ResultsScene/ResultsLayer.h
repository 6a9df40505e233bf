/*
 * Declares one layer that owns the loaded designer tree and also acts as data source and listener
 * for what it displays. During loading, the tree's nodes arrive by name through onAssignMember,
 * while the two resolvers turn selector names into handler pointers for the buttons. Social
 * replies and login changes come in through the listener callbacks, and the table view pulls its
 * rows through the data source methods, with separate friends and world lists held as shared
 * state. nextScene is static, so it can't read this layer's fields and has to choose from state
 * kept elsewhere.
 */
#pragma once
// The results screen's content, read from "FinishLayerv2.ccbi": the run's
// distance and coins, the totals, the promoted item with its buy buttons,
// the coin-doubler offer, the cloud badge and the compact friends / world
// ranking strip. Its play button opens the first pending end-of-run event.

#include "Social/FacebookManager.h"
#include "KZPopupProtocol.h"
#include "Scenes/Cells/FacebookConnectionCellMini.h"
#include "Scenes/Cells/MiniRankingCell.h"
#include "Scenes/NamedMembers.h"
#include "Social/UserData.h"
#include "Social/UsersManager.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/nodes/Control.h"
#include "pf/scene/Layer.h"

#include <vector>

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
class MenuItemImage;
class NodeLoaderLibrary;
class Scene;
class Sprite;
class TableView;
} // namespace pf

class CreditsPushPopup;
class ItemData;

// With this many polymorphic bases, the base subobjects sit at different addresses. Convert to a
// listener or delegate type with an implicit conversion or static_cast; a trip through void* to a
// different base gives a wrong pointer.
class ResultsLayer : public pf::Layer,
                     public pf::MemberAssigner,
                     public pf::SelectorResolver,
                     public pf::TableViewDataSource,
                     public kz::KZPopupProtocol,
                     public MiniRankingCell::Delegate,
                     public FacebookConnectionCellMini::Delegate,
                     public UsersManager::Listener,
                     public FacebookManager::Listener {
public:
    // The compiler can't check these strings against the designer data, so a rename on one side
    // has to be repeated on the other.
    static constexpr const char* kDesignerFile = "FinishLayerv2.ccbi";
    static constexpr const char* kDesignerClass = "ResultsLayer";
    static constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";
    static constexpr const char* kItemsSheet = "items_shop.plist";
    static constexpr const char* kCrownSheet = "crown_animation.plist";
    static constexpr const char* kDoublerProduct = "com.vantelo.pack.coindoubler";
    static constexpr int kWorldTabTag = 1;
    static constexpr int kFriendsTabTag = 2;

    static ResultsLayer* create();

    ResultsLayer();
    ~ResultsLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // These labels start as null and stay so until their setters run, so code that may run before
    // the designer file is loaded must allow for null.
    virtual pf::LabelTTF* getDistanceLbl() const { return distanceLbl; }
    virtual void setDistanceLbl(pf::LabelTTF* label);
    virtual pf::LabelTTF* getCreditsGainedLbl() const { return creditsGainedLbl; }
    virtual void setCreditsGainedLbl(pf::LabelTTF* label);
    virtual pf::LabelTTF* getUnityDistanceLbl() const { return unityDistanceLbl; }
    virtual void setUnityDistanceLbl(pf::LabelTTF* label);
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    // No row index is passed, so one size has to serve every row of the table.
    pf::Size cellSizeForTable(pf::TableView* table) override;
    // idx is unsigned: with idx 0, idx - 1 wraps to a huge value instead of -1, so compare before
    // subtracting.
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(pf::TableView* table) override;

    // The ranking callbacks carry neither data nor an error, so the result has to be fetched from
    // elsewhere once they fire.
    void UsersManager_getFriendsCallback() override;
    void UsersManager_getRankingCallback() override;
    void FacebookManager_onLoginSuccess() override;
    void FacebookManager_onLoginFail() override;
    void FacebookManager_onLogout() override;
    void MiniRankingCell_inviteFriends(MiniRankingCell* cell) override;
    void FacebookConnectionCellMini_connectToFb(FacebookConnectionCellMini* cell) override;
    void closePopup(kz::KZPopup* popup) override;

    // Buttons.
    void closeEventAction(pf::Ref* sender);
    void shopEventAction(pf::Ref* sender);
    void onSwitch(pf::Ref* sender);
    // Handlers that also take a ControlEvent fit SEL_ControlHandler, and those with only a sender
    // fit SEL_MenuHandler. Changing a handler's signature therefore means moving its name to the
    // other resolver.
    void buyItemAction(pf::Ref* sender, pf::ControlEvent event);
    void buyPermanentCoinsDoublerAction(pf::Ref* sender, pf::ControlEvent event);
    void inviteFriends(pf::Ref* sender, pf::ControlEvent event);
    void switchAction(pf::Ref* sender, pf::ControlEvent event);

    // The argument arrives as a plain pf::Ref, so its real type must be established before it is
    // used as a product.
    void purchaseSucceeded(pf::Ref* product);
    void refreshLayer(pf::Ref* object);
    void refreshNode(pf::Ref* object);
    void showPushedItem();
    void showTips();
    void switchAnim();
    void forgetClosedPopups();

    // The strip.
    void switchRankingView(UserData::UserDataRankingType type);
    void refreshRankingTableView();
    // Reordering a list changes which user an index names: cells built from the old order no
    // longer match until the table is reloaded.
    void sortFriends();
    void sortWorld();

    // The scene the play button leads to, from what the run left pending.
    static pf::Scene* nextScene();

    bool isLeaving() const { return m_leaving; }
    bool isItemBought() const { return m_itemBought; }
    bool isItemPanelShown() const { return m_itemPanelShown; }
    ItemData* getPushedItem() const { return m_pushedItem; }
    CreditsPushPopup* getCreditsPushPopup() const { return m_creditsPush; }
    UserData::UserDataRankingType getRankingType() const { return m_rankingType; }
    // Returns a reference to the live list, not a snapshot. Copy it before anything that may
    // refill or sort the list while you iterate.
    const std::vector<UserDataPtr>& getFriendsRank() const { return m_friends; }
    const std::vector<UserDataPtr>& getWorldRank() const { return m_world; }
    pf::TableView* getTableView() const { return m_tableView; }
    FacebookConnectionCellMini* getLoginRow() const { return m_loginRow; }
    const pf::Size& getCellSize() const { return m_cellSize; }
    int getGainedCoins() const { return m_gainedCoins; }
    int getCoinTotal() const { return m_coinTotal; }

    pf::LabelTTF* label(const std::string& memberName) const;
    pf::Sprite* sprite(const std::string& memberName) const;
    pf::Node* node(const std::string& memberName) const;
    pf::ControlButton* button(const std::string& memberName) const;
    pf::MenuItemImage* item(const std::string& memberName) const;

private:
    void slide(pf::Node* container, const pf::Point& to);

    pf::LabelTTF* distanceLbl = nullptr;
    pf::LabelTTF* creditsGainedLbl = nullptr;
    pf::LabelTTF* unityDistanceLbl = nullptr;
    // The other members, by name and kind.
    using Bound = NamedMembers::Entry;
    // The array has a fixed size, with valid indexes 0 to 24. Binding a 26th member means raising
    // this count first.
    static constexpr int kBoundCount = 25;
    Bound m_bound[kBoundCount];

    std::vector<UserDataPtr> m_friends;
    std::vector<UserDataPtr> m_world;
    // Friends is the view selected at the start, before any call to switchRankingView.
    UserData::UserDataRankingType m_rankingType = UserData::kRankingFriends;
    UserDataPtr m_player;
    pf::NodeLoaderLibrary* m_library = nullptr;
    pf::TableView* m_tableView = nullptr;
    FacebookConnectionCellMini* m_loginRow = nullptr;
    pf::Size m_cellSize;
    pf::Point m_tableHome;
    pf::Point m_itemHome;
    ItemData* m_pushedItem = nullptr;
    bool m_pushFound = false;
    int m_gainedCoins = 0;
    int m_coinTotal = 0;
    bool m_leaving = false;
    bool m_switchEnabled = true;
    bool m_itemBought = false;
    bool m_itemPanelShown = false;
    bool m_laidOut = false;
    // A reply that again leaves the player as entry 10 must not ask again.
    bool m_forcedWorldRefresh = false;
    // Retained while this screen may still close it.
    CreditsPushPopup* m_creditsPush = nullptr;
};
