/*
 * Builds the pause menu from its designer file, binds its nodes and button handlers by name, and
 * runs it while it covers the paused run. Entering the stage silences the effects, claims touches
 * and shows the missions tab. Resume and retry both go through leave(), which undoes the pause and
 * detaches the menu; the tab buttons swap two containers, and the toggles change the sound manager
 * and then redraw from its volumes. Most buttons also report an insights event.
 */
#include "Scenes/PauseMenu/PauseMenu.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Run/BWorld.h"
#include "KZFormat.h"
#include "KZTableViewLoader.h"
#include "Scenes/MissionsScene/MissionsView.h"
#include "Scenes/MissionsScene/MissionsViewLoader.h"
#include "Scenes/PauseMenu/PauseMenuLoader.h"
#include "Scenes/PauseMenu/ScrollHelpLoader.h"
#include "Scenes/GameScene/GameLayer.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/lists/ScrollView.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/TextureCache.h"

namespace {

// Without an active connector the event is dropped, so the buttons work the same when nothing is
// collecting.
void addEvent(const kz::KZInsightsEvent& event)
{
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector()) connector->addEvent(event);
}

// The toggle's two images take the textures of these files.
void showToggle(pf::MenuItemImage* item, const char* normal, const char* selected)
{
    // The item is null when the designer file bound no such member.
    if (!item) return;
    const struct {
        pf::Node* image;
        const char* file;
    } images[] = {{item->getNormalImage(), normal}, {item->getSelectedImage(), selected}};
    for (const auto& entry : images) {
        auto* sprite = dynamic_cast<pf::Sprite*>(entry.image);
        pf::Texture2D* texture = pf::TextureCache::shared()->addImage(entry.file);
        if (!texture) {
            kz::log("PauseMenu: image %s missing, the toggle keeps its picture", entry.file);
            // Skips just this image: if the normal file is missing, the selected one is still
            // tried.
            continue;
        }
        if (sprite) sprite->setTexture(texture);
    }
}

} // namespace

PauseMenu* PauseMenu::create()
{
    return pf::createAutoreleased<PauseMenu>();
}

PauseMenu* PauseMenu::createPauseMenu(pf::Node* owner)
{
    // The loaders must be registered before the read, since the reader looks up the file's custom
    // classes in this library by these names.
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader("PauseMenu", PauseMenuLoader::loader());
    library->registerNodeLoader("MissionsView", MissionsViewLoader::loader());
    library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    library->registerNodeLoader("ScrollHelp", ScrollHelpLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile, owner);
    reader->release();
    auto* menu = dynamic_cast<PauseMenu*>(root);
    // A null root is left to the reader's own log line; this one covers a file that loaded but has
    // another class at its root.
    if (root && !menu) kz::log("PauseMenu: %s holds no pause menu at its root", kDesignerFile);
    return menu;
}

PauseMenu::~PauseMenu()
{
    // Pairs with onAssignMember: each bound member holds a reference, so a member added there
    // needs its release here.
    pf::safeRelease(btSound);
    pf::safeRelease(btMusic);
    pf::safeRelease(scrollHelp);
    pf::safeRelease(missionsView);
    pf::safeRelease(menu);
    pf::safeRelease(missionsContainer);
    pf::safeRelease(helpContainer);
}

bool PauseMenu::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // The strings must match the member names in the designer file; a name not listed falls
    // through to false.
    PF_BIND_MEMBER(this, "btSound", pf::MenuItemImage, btSound)
    PF_BIND_MEMBER(this, "btMusic", pf::MenuItemImage, btMusic)
    PF_BIND_MEMBER(this, "scrollHelp", pf::ScrollView, scrollHelp)
    PF_BIND_MEMBER(this, "missionsView", MissionsView, missionsView)
    PF_BIND_MEMBER(this, "menu", pf::Menu, menu)
    PF_BIND_MEMBER(this, "missionsContainer", pf::Node, missionsContainer)
    PF_BIND_MEMBER(this, "helpContainer", pf::Node, helpContainer)
    return false;
}

pf::SEL_MenuHandler PauseMenu::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    // These names come from the designer file too, so renaming a handler here without changing the
    // file leaves its button unresolved.
    PF_BIND_MENU_SELECTOR(this, "leaveMenuAction", PauseMenu::leaveMenuAction)
    PF_BIND_MENU_SELECTOR(this, "buttonRetryAction", PauseMenu::buttonRetryAction)
    PF_BIND_MENU_SELECTOR(this, "buttonMissionsAction", PauseMenu::buttonMissionsAction)
    PF_BIND_MENU_SELECTOR(this, "buttonHelpAction", PauseMenu::buttonHelpAction)
    PF_BIND_MENU_SELECTOR(this, "buttonSoundAction", PauseMenu::buttonSoundAction)
    PF_BIND_MENU_SELECTOR(this, "buttonMusicAction", PauseMenu::buttonMusicAction)
    PF_BIND_MENU_SELECTOR(this, "backHomeAction", PauseMenu::backHomeAction)
    return nullptr;
}

pf::SEL_ControlHandler PauseMenu::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void PauseMenu::onEnter()
{
    pf::Layer::onEnter();
    // The volumes may have changed since the designer file was made, so the pictures are set from
    // the sound manager on every entry.
    refreshToggles();
    setTouchMode(pf::kTouchesOneByOne);
    setTouchEnabled(true);
    // The buttons and the help scroller use INT_MIN + 1, one below the layer's own INT_MIN + 2, so
    // they are asked first; at a later turn the layer would swallow their touches.
    if (menu) menu->setTouchPriority(kMenuTouchPriority);
    if (missionsView) missionsView->setIsPauseMenu(true);
    if (scrollHelp) {
        scrollHelp->setTouchEnabled(true);
        scrollHelp->setTouchPriority(kMenuTouchPriority);
    }
    // The same starting tab as buttonMissionsAction gives: missions shown, help hidden.
    if (helpContainer) helpContainer->setVisible(false);
    if (missionsContainer) missionsContainer->setVisible(true);
    // Balanced by resumeEffects() in leave().
    BSoundManager::sharedSoundManager()->pauseEffects();
}

void PauseMenu::registerWithTouchDispatcher()
{
    // The last argument makes the layer swallow the touches it claims in touchBegan, which keeps
    // them from the run beneath.
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, kTouchPriority, true);
}

bool PauseMenu::touchBegan(pf::Touch* touch)
{
    return boundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

void PauseMenu::refreshToggles()
{
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    // Only a volume of exactly 0 counts as muted; 0.1 still shows the normal pictures. Effects and
    // music are judged separately.
    if (sound->getEffectsVolume() == 0)
        showToggle(btSound, "bt-sound-mute-off.png", "bt-sound-mute-on.png");
    else
        showToggle(btSound, "bt-sound-off.png", "bt-sound-on.png");
    if (sound->getBackgroundMusicVolume() == 0)
        showToggle(btMusic, "bt-music-mute-off.png", "bt-music-mute-on.png");
    else
        showToggle(btMusic, "bt-music-off.png", "bt-music-on.png");
}

// Shared way out for resume and retry. Effects are resumed before the click is requested, as
// onEnter paused them. Removal comes last because it can drop the final reference to the menu, so
// callers that go on using the object must hold their own.
void PauseMenu::leave()
{
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    sound->resumeEffects();
    sound->onClick();
    BGameManager::sharedBManager()->pauseHandler(false);
    addEvent(kz::KZInsightsEventFactory::createStartPlayEvent(11));
    removeFromParentAndCleanup(true);
}

void PauseMenu::leaveMenuAction(pf::Ref*)
{
    retain(); // removed from its parent inside
    leave();
    release();
}

void PauseMenu::buttonRetryAction(pf::Ref*)
{
    // Keeps the menu alive past its removal in leave(), until the release at the end.
    retain();
    BSoundManager::sharedSoundManager()->onClick();
    // The pause is lifted and the menu detached before the restart. Leaving reports its own event
    // first, so a retry sends 11 and then 12.
    leave();
    addEvent(kz::KZInsightsEventFactory::createStartPlayEvent(12));
    // A missing world, a world of another type and a world without a game layer all end in the log
    // line; the menu is closed by then in any case.
    auto* world = dynamic_cast<BWorld*>(BGameManager::sharedBManager()->getWorld());
    if (GameLayer* layer = world ? world->getGame() : nullptr)
        layer->restart();
    else
        kz::log("PauseMenu: no game layer to build the next run");
    release();
}

void PauseMenu::buttonMissionsAction(pf::Ref*)
{
    BSoundManager::sharedSoundManager()->onClick();
    // Only visibility changes, so both tabs stay loaded and the help keeps its nodes while hidden.
    // Either container may be null.
    if (helpContainer) helpContainer->setVisible(false);
    if (missionsContainer) missionsContainer->setVisible(true);
    addEvent(kz::KZInsightsEventFactory::createStartPlayEvent(13));
}

void PauseMenu::buttonHelpAction(pf::Ref*)
{
    BSoundManager::sharedSoundManager()->onClick();
    // The reverse of buttonMissionsAction; the two must stay mirrored so that one tab shows at a
    // time.
    if (helpContainer) helpContainer->setVisible(true);
    if (missionsContainer) missionsContainer->setVisible(false);
    addEvent(kz::KZInsightsEventFactory::createStartPlayEvent(14));
}

void PauseMenu::buttonSoundAction(pf::Ref*)
{
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    // The click is requested before the switch, so it falls under the old volume: muting still
    // clicks, unmuting does so while effects are at 0.
    sound->onClick();
    sound->switchEffectsVolume();
    refreshToggles();
    addEvent(kz::KZInsightsEventFactory::createOptionsEvent(1));
}

void PauseMenu::buttonMusicAction(pf::Ref*)
{
    BSoundManager* sound = BSoundManager::sharedSoundManager();
    sound->onClick();
    sound->switchBackgroundMusicVolume();
    // Must follow the switch, because the pictures are chosen from the volume read back from the
    // sound manager.
    refreshToggles();
    addEvent(kz::KZInsightsEventFactory::createOptionsEvent(2));
}

void PauseMenu::backHomeAction(pf::Ref*) {}
