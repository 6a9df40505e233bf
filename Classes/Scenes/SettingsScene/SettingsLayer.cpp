/*
 * Runs the settings popup as a small table whose rows come from a fixed list of types.
 * createSettingsLayer() reads the popup from its layout, the layout binds the table and close
 * menu, and onEnter() then connects the table and loads it. The table calls back here for row
 * count, size and cells. Login, failure and logout callbacks reload the table so that its rows
 * show the new state.
 */
#include "Scenes/SettingsScene/SettingsLayer.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "App/BSoundManager.h"
#include "KZFormat.h"
#include "KZScrollBar.h"
#include "KZTableView.h"
#include "KZTableViewLoader.h"
#include "Scenes/Cells/SettingsCell.h"
#include "Scenes/Cells/SettingsCellLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "Scenes/SettingsScene/SettingsLayerLoader.h"
#include "facebook/KZFacebookConnector.h"
#include "networkstatus/KZNetworkManager.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Menu.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"

namespace {

// Indexed by table row, not by enum value: row 3 gives kSettingsCloud, whose value is 4. The array
// must stay in step with kRows, which is also the row count given to the table.
const SettingsType kRowTypes[SettingsLayer::kRows] = {kSettingsEffects, kSettingsMusic, kSettingsFanPage,
                                                      kSettingsCloud};

} // namespace

SettingsLayer* SettingsLayer::create()
{
    auto* layer = new SettingsLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

SettingsLayer* SettingsLayer::createSettingsLayer()
{
    pf::NodeLoaderLibrary* loaders = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    loaders->registerNodeLoader(kDesignerClass, SettingsLayerLoader::loader());
    loaders->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    auto* reader = new pf::LayoutReader(loaders);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<SettingsLayer*>(root);
    if (!popup) kz::log("SettingsLayer: %s gave no settings popup", kDesignerFile);
    return popup;
}

SettingsLayer::~SettingsLayer()
{
    // Both the login manager and the table hold plain pointers back to this object, so they are
    // detached before anything is torn down. The table is still valid here because its own
    // reference is released further below.
    FacebookManager::removeListener(this);
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
    removeAllChildrenWithCleanup(true);
    pf::safeRelease(tableView);
    pf::safeRelease(btClose);
    pf::safeRelease(library);
}

bool SettingsLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    FacebookManager::addListener(this);
    if (pf::GLView* view = pf::Director::shared()->getOpenGLView()) {
        // Sizes are designed for a 480 by 320 frame. A 960 by 640 frame gives ratios of 2 and 2,
        // so a row is 852 by 76; with no view the ratios stay 1 and a row is 426 by 38.
        ratioWidth = view->getFrameSize().width / 480.0f;
        ratioHeight = view->getFrameSize().height / 320.0f;
    }
    rowSize = pf::Size(426.0f * ratioWidth, 38.0f * ratioHeight);
    return true;
}

void SettingsLayer::setTableView(kz::KZTableView* table)
{
    pf::assignRetained(tableView, table);
}

bool SettingsLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // The destructor releases both bound members, so each must hold a reference of its own.
    PF_BIND_MEMBER(this, "tableView", kz::KZTableView, tableView)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

pf::SEL_ControlHandler SettingsLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "loginFbAction", SettingsLayer::loginFbAction)
    PF_BIND_CONTROL_SELECTOR(this, "visitFacebookPageAction", SettingsLayer::visitFacebookPageAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void SettingsLayer::onEnter()
{
    kz::KZPopup::onEnter();
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
    // The popup can enter more than once, so the row library is built on the first entry and
    // retained until the destructor.
    if (!library) {
        // A library of the screen's own: see the missions view.
        library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->retain();
        library->registerNodeLoader(SettingsCell::kDesignerClass, SettingsCellLoader::loader());
    }
    if (!tableView) {
        kz::log("SettingsLayer: no table in %s", kDesignerFile);
        return;
    }
    tableView->setDelegate(this);
    tableView->setDataSource(this);
    tableView->setVerticalFillOrder(pf::kTableViewFillTopDown);
    tableView->setTouchEnabled(false);
    if (kz::KZScrollBar* bar = tableView->getScrollBar()) bar->setVisible(false);
    // Loading comes last because it asks for cells, which need the data source and the row library
    // to be in place.
    tableView->reloadData();
}

int SettingsLayer::numberOfCellsForSectionInTableView(pf::TableView*, int)
{
    return kRows;
}

pf::Size SettingsLayer::cellSizeForTableAtIdxInSection(pf::TableView*, kz::KZIndexPath*)
{
    return rowSize;
}

pf::TableViewCell* SettingsLayer::tableCellAtIndexPath(pf::TableView* table, kz::KZIndexPath* path)
{
    // A null path counts as row 0. A recycled row is used when the table has one; otherwise a new
    // one is read from the layout at rowSize.
    const int row = path ? path->getRow() : 0;
    auto* cell = dynamic_cast<SettingsCell*>(table->dequeueCell());
    if (!cell && library) {
        auto* reader = new pf::LayoutReader(library);
        cell = dynamic_cast<SettingsCell*>(reader->readNodeGraphFromFile(SettingsCell::kDesignerFile, this, rowSize));
        reader->release();
        if (!cell) kz::log("SettingsLayer: no settings row (%s)", SettingsCell::kDesignerFile);
    }
    // The table still gets a cell when the layout fails, only a blank one.
    if (!cell) return pf::TableViewCell::create();
    // Recycled rows carry their old look, so background and type are set every time. Row 3 gets
    // background 1 and kSettingsCloud; a row outside 0 to 3 gets kSettingsNone.
    cell->setBackgroundColor(row % 2);
    cell->refreshCell(row >= 0 && row < kRows ? kRowTypes[row] : kSettingsNone);
    return cell;
}

void SettingsLayer::tableCellTouchedAtIndexPath(pf::TableView*, pf::TableViewCell*, kz::KZIndexPath*) {}

void SettingsLayer::loginFbAction(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    HomeUi::addOptionsEvent(3);
    FacebookManager* facebook = FacebookManager::sharedFacebookManager();
    // One button serves both ways, chosen by the session state at the time of the tap. The table
    // is not reloaded here; that waits for the FacebookManager callbacks.
    if (kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen())
        facebook->logout();
    else
        facebook->login();
}

void SettingsLayer::visitFacebookPageAction(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    kz::KZNetworkManager::sharedManager()->openURL(SocialUi::translation("URL_FACEBOOK"));
    HomeUi::addPushEvent(0);
}

void SettingsLayer::FacebookManager_onLoginSuccess()
{
    if (tableView) tableView->reloadData();
}

void SettingsLayer::FacebookManager_onLoginFail()
{
    if (tableView) tableView->reloadData();
}

void SettingsLayer::FacebookManager_onLogout()
{
    pf::NotificationCenter::shared()->postNotification(BGameManager::kRefreshGameScreensNotification);
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value& root = document->getDocument();
    // removeMember() is valid on a JSON object but not on an array or plain value, hence the
    // check. root is a reference, so the removal changes the document that save() then writes.
    if (root.isObject()) root.removeMember("ranking");
    document->save();
    if (tableView) tableView->reloadData();
}
