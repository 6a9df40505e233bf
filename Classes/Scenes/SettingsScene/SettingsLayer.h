#pragma once
// The settings popup: a fixed table of four rows (effects, music, fan page,
// cloud account). Follows the social login to refresh the cloud row; a
// logout also forgets the stored ranking.

#include "Social/FacebookManager.h"
#include "KZPopup.h"
#include "KZTableViewDataSource.h"
#include "KZTableViewDelegate.h"

namespace kz {
class KZTableView;
}

namespace pf {
class Menu;
class NodeLoaderLibrary;
} // namespace pf

class SettingsLayer : public kz::KZPopup,
                      public kz::KZTableViewDataSource,
                      public kz::KZTableViewDelegate,
                      public FacebookManager::Listener {
public:
    static constexpr const char* kDesignerFile = "SettingsLayerv2.ccbi";
    static constexpr const char* kDesignerClass = "SettingsLayer";
    static constexpr int kRows = 4;

    static SettingsLayer* create();
    // Not shown; null (logged) when the layout gives no popup.
    static SettingsLayer* createSettingsLayer();

    SettingsLayer() = default;
    ~SettingsLayer() override;
    bool init() override;

    virtual kz::KZTableView* getTableView() const { return tableView; }
    virtual void setTableView(kz::KZTableView* table);

    pf::TableViewCell* tableCellAtIndexPath(pf::TableView* table, kz::KZIndexPath* path) override;
    int numberOfCellsForSectionInTableView(pf::TableView* table, int section) override;
    pf::Size cellSizeForTableAtIdxInSection(pf::TableView* table, kz::KZIndexPath* path) override;
    void tableCellTouchedAtIndexPath(pf::TableView* table, pf::TableViewCell* cell, kz::KZIndexPath* path) override;
    void FacebookManager_onLoginSuccess() override;
    void FacebookManager_onLoginFail() override;
    void FacebookManager_onLogout() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    void onEnter() override;

    void loginFbAction(pf::Ref* sender, pf::ControlEvent event);
    void visitFacebookPageAction(pf::Ref* sender, pf::ControlEvent event);

    const pf::Size& getRowSize() const { return rowSize; }

private:
    kz::KZTableView* tableView = nullptr;
    pf::NodeLoaderLibrary* library = nullptr;
    pf::Size rowSize;
    pf::Menu* btClose = nullptr;
    float ratioWidth = 1.0f;
    float ratioHeight = 1.0f;
};
