/*
 * Builds and tears down a run and links its parts mostly through notifications. scene creates the
 * layer, whose init calls start to register observers and create the world, engine and HUDs; these
 * HUDs stay hidden until gameStart. Touches leave as left, right or slide notifications, and game
 * events come back to handlers that swap HUDs, show banners and tips or offer a revive. Overlays
 * are found by child tag rather than by pointer. restart reuses the same layer object, so dispose
 * has to undo what start and init set up before init runs again.
 */
#include "Scenes/GameScene/GameLayer.h"

#include "App/BGameManager.h"
#include "Run/BPlayer.h"
#include "App/BSoundManager.h"
#include "Run/BWorld.h"
#include "Progression/BimMissionManager.h"
#include "ConfirmDialog.h"
#include "Social/FacebookManager.h"
#include "Social/FriendsDistanceManager.h"
#include "Progression/FtuManager.h"
#include "HUD/HUDCar.h"
#include "HUD/HUDDefault.h"
#include "HUD/HUDFtu.h"
#include "HUD/HUDPermanent.h"
#include "HUD/HUDPlane.h"
#include "HUD/HUDSubmarine.h"
#include "Scenes/Popup/SecondChance/SecondChancePopup.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "KZUtils.h"
#include "Social/OpenGraphStory.h"
#include "Scenes/HomeScene/DailyChallengeWidgetLoader.h"
#include "Scenes/HomeScene/HomeLayerLoader.h"
#include "Scenes/HomeScene/PlayButtonLoader.h"
#include "Scenes/Menu/MenuNodeLoader.h"
#include "Views/BestScore/BestScoreLoader.h"
#include "Views/InAppButton/InAppButtonLoader.h"
#include "BrickDistributionManager.h"
#include "components/BehaviourManager.h"
#include "components/CollideManager.h"
#include "components/MonitorManager.h"
#include "core/Engine.h"
#include "core/Notifier.h"
#include "core/TimeoutManager.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "player/Player.h"
#include "tapjoy/KZTapJoyManager.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"
#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/base/Integer.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/Touch.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <memory>

using vantelo_mzk::GameManager;
using vantelo_mzk::Notifier;

namespace {

constexpr const char* kWhere = "GameLayer";

// Loaded at the beginning of start, before the world and HUDs are created; a sheet that fails is
// logged and the run is still built.
const char* const kRunSheets[] = {"explosion.plist",          "HUD_item_game.plist", "player_submarine.plist",
                                  "HUD_item_submarine.plist", "player_plane.plist",  "player_car.plist"};

BGameManager* rules()
{
    return BGameManager::sharedBManager();
}

const char* translated(const char* key)
{
    return kz::getTranslation(key)->text;
}

} // namespace

pf::Scene* GameLayer::scene()
{
    pf::Scene* scene = pf::Scene::create();
    // If the layer cannot be created, the scene is still returned, with only the home overlay
    // tried.
    if (GameLayer* layer = create()) scene->addChild(layer, 0);
    addHomeLayer(scene);
    return scene;
}

GameLayer* GameLayer::create()
{
    GameLayer* layer = new GameLayer();
    // Deleting after a failed init runs dispose through the destructor, so dispose must cope with
    // a layer that was only partly built.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void GameLayer::addHomeLayer(pf::Scene* scene)
{
    if (!scene) return;
    // The reader works from this library, so the loaders for the layout's custom classes are
    // registered before the file is read.
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader("HomeLayer", HomeLayerLoader::loader());
    library->registerNodeLoader("MenuNode", MenuNodeLoader::loader());
    library->registerNodeLoader("DailyChallengeWidget", DailyChallengeWidgetLoader::loader());
    library->registerNodeLoader("PlayButton", PlayButtonLoader::loader());
    library->registerNodeLoader("BestScore", BestScoreLoader::loader());
    library->registerNodeLoader("InAppButton", InAppButtonLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* home = reader->readNodeGraphFromFile(kHomeLayerFile, scene);
    // The reader was made with new; its reference is given back before the null check, so both
    // outcomes release it.
    reader->release();
    if (!home) {
        kz::log("%s: %s could not be read, no home overlay", kWhere, kHomeLayerFile);
        return;
    }
    scene->addChild(home, 1);
}

GameLayer::GameLayer() = default;

GameLayer::~GameLayer()
{
    dispose();
}

bool GameLayer::init()
{
    // init runs again on the same object after restart, so an earlier touch list is let go before
    // a new one is made.
    pf::safeRelease(usedTouches);
    usedTouches = new pf::Array();
    if (!pf::Layer::init()) return false;
    start();
    // Input is switched on only after start has returned, so no touch arrives while the run is
    // being built. All-at-once mode matches the handlers below, which take a vector of touches.
    setTouchMode(pf::kTouchesAllAtOnce);
    setTouchEnabled(true);
    BSoundManager::sharedSoundManager()->truckWaiting();
    setKeypadEnabled(true);
    kz::KZTapJoyManager::sharedManager()->getTapPoints();
    return true;
}

void GameLayer::onEnter()
{
    pf::Layer::onEnter();
    BimMissionManager::getInstance()->reset();
}

// ---- the run ----

void GameLayer::start()
{
    FtuManager::getActiveManager()->clear();
    removeFtuOverlay();

    // These managers are shared and outlive a single run, so what the last run left in them is
    // cleared before new objects are created.
    vantelo_mzk::TimeoutManager::sharedManager()->clear();
    vantelo_mzk::EnvironmentManager::sharedManager()->clear();
    vantelo_mzk::BrickDistributionManager::sharedManager()->clear();

    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    for (const char* sheet : kRunSheets)
        if (!frames->addSpriteFramesWithFile(sheet)) kz::log("%s: sheet %s not loaded", kWhere, sheet);

    BGameManager* game = rules();
    game->reset();

    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // No handler needs its own teardown: restart, stop and dispose drop them all with
    // removeAllObservers. An observer added here is covered by the same call.
    center->addObserver(this, notification_selector(GameLayer::onSpecialState), GameManager::kSpecialStateNotification);
    center->addObserver(this, notification_selector(GameLayer::ItemChange), BPlayer::kBItemChangeNotification);
    center->addObserver(this, notification_selector(GameLayer::playerCatched), GameManager::kPlayerCatchedNotification);
    center->addObserver(this, notification_selector(GameLayer::playerReleased),
                        GameManager::kPlayerReleaseNotification);
    center->addObserver(this, notification_selector(GameLayer::playerResurect),
                        GameManager::kPlayerResurectNotification);
    center->addObserver(this, notification_selector(GameLayer::gameStart), GameManager::kGameStartNotification);
    center->addObserver(this, notification_selector(GameLayer::playerDead), GameManager::kPlayerDeadNotification);
    center->addObserver(this, notification_selector(GameLayer::ftuHandler), GameManager::kShowFtuActionNotification);
    center->addObserver(this, notification_selector(GameLayer::ftuVehicles),
                        GameManager::kSpecialStateStartNotification);
    center->addObserver(this, notification_selector(GameLayer::endFtuVehicles),
                        GameManager::kFtuVehiclesActionNotification);
    // The three pickups share one handler because ftuBonus asks the player which item it holds.
    center->addObserver(this, notification_selector(GameLayer::ftuBonus), GameManager::kGetMagnetNotification);
    center->addObserver(this, notification_selector(GameLayer::ftuBonus), GameManager::kGetSoapNotification);
    center->addObserver(this, notification_selector(GameLayer::ftuBonus), GameManager::kGetX2Notification);
    center->addObserver(this, notification_selector(GameLayer::addOneSausage), BGameManager::kHUDDefaultAddOneSausage);
    // Paired with removeDelegate in dispose; stop does not undo it.
    FtuManager::addDelegate(this);

    // Held by the game state and the scene graph; the layer keeps a plain pointer.
    BWorld* newWorld = BWorld::create();
    if (!newWorld) {
        kz::log("%s: no world, the run is not built", kWhere);
        // start returns nothing, so init still succeeds here: the layer then exists without engine
        // or HUDs, and code using those pointers must check for null.
        return;
    }
    // The world knows its layer and the game rules know the world before initialize runs; keep
    // this order if initialize is to find either of them.
    newWorld->setGame(this);
    game->setWorld(newWorld);
    world = newWorld;
    newWorld->initialize();
    addChild(newWorld, 0, kTagWorld);

    if (vantelo_mzk::Engine* newEngine = vantelo_mzk::Engine::create()) {
        // The layer's own reference keeps the engine alive when restart removes the children,
        // until dispose has cleared the plain pointer held by the game rules.
        pf::assignRetained(engine, newEngine);
        game->setEngine(newEngine);
        newEngine->initialize();
        addChild(newEngine);
        newEngine->start();
    }

    pf::assignRetained(permanentHud, HUDPermanent::create());
    if (permanentHud) {
        addChild(permanentHud, kTagPermanentHud, kTagPermanentHud);
        permanentHud->start();
        permanentHud->setVisible(false);
    }

    // Retained because setHUD removes this HUD from the layer when a vehicle HUD takes over, and
    // the same object is put back when the player is on foot again.
    pf::assignRetained(defaultHud, HUDDefault::create());
    if (defaultHud) {
        setHUD(defaultHud);
        // Hidden, like the permanent HUD, until gameStart shows both.
        defaultHud->setVisible(false);
    }

    FriendsDistanceManager::sharedManager()->reset();
}

void GameLayer::restart()
{
    // Teardown comes strictly before init: observers and touches go first so that nothing calls in
    // while the children and then the references are dropped. init registers and enables them
    // again.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    setTouchEnabled(false);
    removeAllChildrenWithCleanup(true);
    dispose();
    init();
    // The overlay is a child of the scene, not of this layer, so it is added to the running scene;
    // addHomeLayer ignores a null one.
    addHomeLayer(pf::Director::shared()->getRunningScene());
}

void GameLayer::stop()
{
    // Unlike dispose, this leaves the layer's references to the engine, HUDs and touch list in
    // place; the destructor releases them later.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    removeAllChildrenWithCleanup(true);
    deleteEngineManagers();
    rules()->reset();
}

void GameLayer::dispose()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // The game rules keep plain pointers to the run's engine and the world
    // keeps one to this layer; neither may outlive what it points to.
    if (auto* game = dynamic_cast<BGameManager*>(GameManager::sharedManager())) {
        // Cleared only if the rules still point at this layer's engine. When one scene replaces
        // another, the new layer may already have set its own engine before the old layer is
        // destroyed, and that one must stay.
        if (engine && game->getEngine() == engine) game->setEngine(nullptr);
        // The layer holds no reference to the world, so it is compared with the one the rules hold
        // before it is dereferenced.
        if (world && game->getWorld() == world) world->setGame(nullptr);
    }
    world = nullptr;
    pf::safeRelease(engine);
    pf::safeRelease(permanentHud);
    pf::safeRelease(defaultHud);
    pf::safeRelease(usedTouches);
    deleteEngineManagers();
    FtuManager::removeDelegate(this);
}

void GameLayer::deleteEngineManagers()
{
    // Can run twice for one layer, from stop when quitting and again from dispose in the
    // destructor, so each delete call has to accept a manager that is already gone.
    vantelo_mzk::CollideManager::deleteCollideManager();
    vantelo_mzk::BehaviourManager::deleteManager();
    vantelo_mzk::EnvironmentTransitionsManager::deleteManager();
    vantelo_mzk::MonitorManager::deleteManager();
}

void GameLayer::gameStart(pf::Ref*)
{
    // The on-foot HUD is normally in place already; setHUD then stops it, removes it, and starts
    // and adds the same object again. The layer's own reference keeps it alive in between.
    setHUD(defaultHud);
    if (defaultHud) defaultHud->setVisible(true);
    if (permanentHud) permanentHud->setVisible(true);

    BGameManager* game = rules();
    if (kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector()) {
        // At level 1 or below the start is reported as tutorial step 0; from level 2 on it is a
        // start-play event.
        insights->addEvent(game->getLevel() <= 1 ? kz::KZInsightsEventFactory::createFTUStepEvent(0)
                                                 : kz::KZInsightsEventFactory::createStartPlayEvent(0));
    }
    game->addSausageSuit();
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryPlay, nullptr);
    if (!game->getFtuIsCompleted()) FtuManager::getActiveManager()->start();
    // Repeats the reset done in onEnter because restart rebuilds the run without the layer
    // entering the scene again.
    BimMissionManager::getInstance()->reset();
}

// ---- HUDs ----

void GameLayer::setHUD(HUD* hud)
{
    // Only a real HUD is stopped before removal; another node under this tag is just removed.
    // Removal comes before the new HUD is added, so the tag never stands for two nodes. Passing in
    // the HUD that is already shown works only if someone else holds a reference to it, as the
    // layer does for defaultHud.
    if (auto* current = dynamic_cast<HUD*>(getChildByTag(kTagHud))) {
        current->stop();
        removeChild(current, true);
    } else if (pf::Node* other = getChildByTag(kTagHud)) {
        removeChild(other, true);
    }
    // Also covers a vehicle HUD whose create returned null: the on-foot HUD is shown instead.
    if (!hud) hud = defaultHud;
    if (!hud) return;
    hud->start();
    addChild(hud, kTagHud, kTagHud);
}

void GameLayer::onSpecialState(pf::Ref* value)
{
    HUDSwitch(Notifier::intValue(value));
}

void GameLayer::HUDSwitch(int state)
{
    // Vehicle HUDs are created anew on each switch and not kept in a member, whereas the on-foot
    // HUD is reused.
    switch (state) {
    case GameManager::kSpecialStateCar:
        setHUD(HUDCar::create());
        break;
    case GameManager::kSpecialStatePlane:
        setHUD(HUDPlane::create());
        break;
    case GameManager::kSpecialStateSubmarine:
        setHUD(HUDSubmarine::create());
        break;
    default:
        setHUD(nullptr);
        break;
    }
}

void GameLayer::addOneSausage(pf::Ref*)
{
    if (!defaultHud) return;
    pf::SpriteBatchNode* row = defaultHud->getHudBatchNodeSausage();
    // The comparison is exact: a row at any other height, even slightly off zero, is not updated.
    if (row && row->getPositionY() == 0.0f) defaultHud->updateWithBuyInGame();
}

// ---- the item banner ----

void GameLayer::ItemChange(pf::Ref* item)
{
    // Done before the item is looked at, so losing an item also takes down its banner. Removing
    // the old banner with cleanup ends its action sequence too, which would otherwise call
    // clearOverHUD later and remove the new banner.
    clearOverHUD();
    const char* icon = nullptr;
    switch (Notifier::intValue(item)) {
    case vantelo_mzk::Player::kPlayerItemSoap:
        icon = "HUD-item-soap.png";
        break;
    case vantelo_mzk::Player::kPlayerItemMagnet:
        icon = "HUD-item-magnet.png";
        break;
    case vantelo_mzk::Player::kPlayerItemCoinDoubler:
        icon = "HUD-item-x2.png";
        break;
    default:
        return;
    }
    pf::Sprite* background = pf::Sprite::createWithSpriteFrameName("HUD-item-background.png");
    if (!background) {
        kz::log("%s: no item banner without HUD-item-background.png", kWhere);
        return;
    }
    const float s = rules()->getScale();
    const pf::Size window = pf::Director::shared()->getWinSize();
    // The banner starts at 700 units times the scale and comes to rest 80 scaled units below the
    // top. At scale 2 in a window 1280 high, it moves from y 1400 to 1280 - 160 = 1120.
    const pf::Point start(window.width / 2.0f, 700.0f * s);
    background->setScale(s);
    background->setPosition(start);

    if (pf::Sprite* picture = pf::Sprite::createWithSpriteFrameName(icon)) {
        const pf::Size size = background->getContentSize();
        picture->setScale(0.0f);
        // The icon is a child of the background, so it is centred in the background's own unscaled
        // size and follows its movement and scale.
        picture->setPosition(pf::Point(size.width / 2.0f, size.height / 2.0f));
        background->addChild(picture);
        picture->runAction(pf::EaseBounceOut::create(pf::ScaleTo::create(1.2f, 1.0f)));
    } else {
        // A missing icon does not stop the banner; the background still slides in alone.
        kz::log("%s: item banner without its icon %s", kWhere, icon);
    }

    // In for 0.5 s, held for 2 s, out for 0.5 s: after 3 s the banner removes itself through
    // clearOverHUD.
    background->runAction(pf::Sequence::create(
        {pf::MoveTo::create(0.5f, pf::Point(start.x, window.height - 80.0f * s)), pf::DelayTime::create(2.0f),
         pf::MoveTo::create(0.5f, start), pf::CallFunc::create(this, callfunc_selector(GameLayer::clearOverHUD))}));
    addChild(background, kTagItemBanner, kTagItemBanner);
}

void GameLayer::clearOverHUD()
{
    // Most item changes find no banner up: asked only when there is one, so
    // the engine logs no miss (a formatted line) in the frame.
    if (getChildByTag(kTagItemBanner)) removeChildByTag(kTagItemBanner, true);
}

// ---- tutorial ----

void GameLayer::showFtuOverlay()
{
    // The old overlay goes first so that one at most is up. The new one is built from the current
    // tutorial step, so callers that choose a tip must set the step before calling this.
    removeFtuOverlay();
    addChild(HUDFtu::create(rules()->getFtuCurrentStep()), kTagFtu, kTagFtu);
}

void GameLayer::removeFtuOverlay()
{
    if (getChildByTag(kTagFtu)) removeChildByTag(kTagFtu, true);
}

void GameLayer::stopdisplayInstructionFTU()
{
    removeFtuOverlay();
}

void GameLayer::ftuHandler(pf::Ref* value)
{
    // A value of 0 shows nothing, but it does not remove an overlay that is already up.
    if (rules()->getFtuIsCompleted() || Notifier::intValue(value) == 0) return;
    showFtuOverlay();
}

void GameLayer::ftuVehicles(pf::Ref*)
{
    BGameManager* game = rules();
    // The tips come once the tutorial is over: during it the step is the
    // lesson's, and taking it over would leave the tutorial unfinished for
    // good (the distance frozen, the truck held).
    if (!game->getFtuIsCompleted()) return;
    game->setFtuCurrentStep(0);
    vantelo_mzk::Player* player = game->getWorld() ? game->getWorld()->getPlayer() : nullptr;
    if (!player) return;
    // The tip number becomes the tutorial step the overlay is built from: 7 for the car, 9 for the
    // plane, 8 for the submarine. 0 means no tip is due. The vehicle is not marked as done here
    // but in endFtuVehicles.
    GameManager::FtuState tip = 0;
    switch (player->getSpecialState()) {
    case GameManager::kSpecialStateCar:
        if (!game->getFtuCarIsCompleted()) tip = 7;
        break;
    case GameManager::kSpecialStatePlane:
        if (!game->getFtuPlaneIsCompleted()) tip = 9;
        break;
    case GameManager::kSpecialStateSubmarine:
        if (!game->getFtuSMIsCompleted()) tip = 8;
        break;
    default:
        break;
    }
    // With no tip due the step stays at the 0 set above, and an overlay already shown is left
    // alone.
    if (tip == 0) return;
    game->setFtuCurrentStep(tip);
    FtuManager::getActiveManager()->displayMessageVehiculeAndBonus();
    showFtuOverlay();
}

void GameLayer::endFtuVehicles(pf::Ref*)
{
    pf::Node* overlay = getChildByTag(kTagFtu);
    BGameManager* game = rules();
    // During the tutorial the overlay is a lesson's, never a vehicle's tip.
    if (!dynamic_cast<HUDFtu*>(overlay) || !game->getFtuIsCompleted()) return;
    game->setFtuCurrentStep(0);
    overlay->removeFromParentAndCleanup(true);
    vantelo_mzk::Player* player = game->getWorld() ? game->getWorld()->getPlayer() : nullptr;
    // Completion is credited to the vehicle the player is in now. On foot or without a player no
    // flag is set, so that vehicle's tip can appear again.
    switch (player ? player->getSpecialState() : GameManager::kSpecialStateOnFoot) {
    case GameManager::kSpecialStateCar:
        game->setFtuCarIsCompleted(true);
        break;
    case GameManager::kSpecialStatePlane:
        game->setFtuPlaneIsCompleted(true);
        break;
    case GameManager::kSpecialStateSubmarine:
        game->setFtuSMIsCompleted(true);
        break;
    default:
        break;
    }
}

void GameLayer::ftuBonus(pf::Ref*)
{
    BGameManager* game = rules();
    // As for the vehicles; the item's tip stays due for a later run.
    if (!game->getFtuIsCompleted()) return;
    vantelo_mzk::Player* player = game->getWorld() ? game->getWorld()->getPlayer() : nullptr;
    if (!player) return;
    GameManager::FtuState tip = 0;
    switch (player->getItem()) {
    case vantelo_mzk::Player::kPlayerItemMagnet:
        // Unlike a vehicle tip, an item tip is marked as done as soon as it is chosen, before it
        // is displayed, so it comes up once.
        if (!game->getFtuMagnetIsCompleted()) {
            tip = 10;
            game->setFtuMagnetIsCompleted(true);
        }
        break;
    case vantelo_mzk::Player::kPlayerItemSoap:
        if (!game->getFtuSoapIsCompleted()) {
            tip = 11;
            game->setFtuSoapIsCompleted(true);
        }
        break;
    case vantelo_mzk::Player::kPlayerItemCoinDoubler:
        if (!game->getFtuX2IsCompleted()) {
            tip = 12;
            game->setFtuX2IsCompleted(true);
        }
        break;
    default:
        break;
    }
    if (tip == 0) return;
    removeFtuOverlay();
    game->setFtuCurrentStep(tip);
    FtuManager::getActiveManager()->displayMessageVehiculeAndBonus();
    showFtuOverlay();
}

// ---- the revive hand-off ----

void GameLayer::offerRevive(int kind)
{
    BGameManager* game = rules();
    // During the tutorial, or while the play count is 3 or less, the run ends at once without an
    // offer. A count of 4 is the first that can bring up the popup.
    if (!game->getFtuIsCompleted() || game->getNbPlays() <= 3) {
        Notifier::post(GameManager::kGameEndedNotification);
        return;
    }
    if (SecondChancePopup* popup = SecondChancePopup::create(kind)) addChild(popup, kTagSecondChance, kTagSecondChance);
}

void GameLayer::playerCatched(pf::Ref*)
{
    // Kind 0 is a caught player; playerDead passes 1. Both go through the same conditions.
    offerRevive(0);
}

void GameLayer::playerDead(pf::Ref*)
{
    offerRevive(1);
}

void GameLayer::playerReleased(pf::Ref*)
{
    // Takes down the offer that offerRevive put up under this tag, as playerResurect also does.
    removeChildByTag(kTagSecondChance, true);
}

void GameLayer::playerResurect(pf::Ref*)
{
    removeChildByTag(kTagSecondChance, true);
}

// ---- touches ----

void GameLayer::postHalf(const pf::Point& location, int pressed)
{
    // The position as a share of the window width: in a window 960 wide, x 240 gives 0.25 and goes
    // left, x 720 gives 0.75 and goes right, and x 480 gives exactly 0.5 and posts nothing.
    const float half = location.x / pf::Director::shared()->getWinSize().width;
    // A finger's every move: by names resolved once.
    static const auto left = pf::NotificationCenter::name(GameManager::kLeftTouchNotification);
    static const auto right = pf::NotificationCenter::name(GameManager::kRightTouchNotification);
    if (half < 0.5f) {
        Notifier::postInt(left, pressed);
    } else if (half > 0.5f) {
        Notifier::postInt(right, pressed);
    }
}

int GameLayer::isTouchUsed(int id) const
{
    // Without a list, a touch counts as unused. A returned index holds only until the list
    // changes, so use it straight away.
    if (!usedTouches) return -1;
    for (unsigned int i = 0; i < usedTouches->count(); ++i) {
        auto* entry = dynamic_cast<pf::Integer*>(usedTouches->objectAtIndex(i));
        if (entry && entry->getValue() == id) return static_cast<int>(i);
    }
    return -1;
}

void GameLayer::touchesBegan(const std::vector<pf::Touch*>& touches)
{
    for (pf::Touch* touch : touches)
        postHalf(touch->getLocation(), 1);
}

void GameLayer::touchesMoved(const std::vector<pf::Touch*>& touches)
{
    BGameManager* game = rules();
    for (pf::Touch* touch : touches) {
        // The difference is signed, so leftward moves never count. At scale 2 the threshold is
        // 100: a touch starting at x 300 is not yet a slide at 390 but is one at 400.
        if (touch->getLocation().x - touch->getStartLocation().x < kSlideDistance * game->getScale()) continue;
        // Each touch can slide once; after that, further moves are skipped until touchesEnded
        // removes its entry.
        if (!usedTouches || isTouchUsed(touch->getID()) != -1) continue;
        usedTouches->addObject(pf::Integer::create(touch->getID()));
        if (game->getFtuIsCompleted()) {
            Notifier::post(GameManager::kRightSlideTouchNotification);
        } else {
            FtuManager* ftu = FtuManager::getActiveManager();
            // During the tutorial the slide is passed on only when the tutorial allows it. The
            // touch is already recorded as used either way, so the player has to lift the finger
            // before trying again.
            if (ftu->getCanUSeUber()) {
                ftu->setUserUber(true);
                Notifier::post(GameManager::kRightSlideTouchNotification);
            }
        }
        // A slide ends the press that touchesBegan posted. The start point is used because the
        // finger may have crossed the middle, and the release must go to the half that was
        // pressed.
        postHalf(touch->getStartLocation(), 0);
    }
}

void GameLayer::touchesEnded(const std::vector<pf::Touch*>& touches)
{
    for (pf::Touch* touch : touches) {
        const int used = isTouchUsed(touch->getID());
        if (used == -1) {
            // A touch that never slid still has its press open, so it is released on the half
            // where it began. One that slid was released in touchesMoved and only its entry is
            // removed.
            postHalf(touch->getStartLocation(), 0);
        } else {
            // The list cannot be null here, since isTouchUsed gives -1 without one.
            usedTouches->removeObjectAtIndex(static_cast<unsigned int>(used));
        }
    }
}

void GameLayer::touchesCancelled(const std::vector<pf::Touch*>& touches)
{
    // A cancelled touch must let go of its press and of its used-touch
    // entry, or the next touch with the same id could never slide.
    touchesEnded(touches);
}

// ---- the back key ----

void GameLayer::keyBackClicked()
{
    BGameManager* game = rules();
    // While a run is going, the key pauses it; otherwise it asks whether to quit.
    if (game->getGameRunning()) {
        game->pauseHandler(true);
        return;
    }
    showQuitDialog();
}

void GameLayer::showQuitDialog()
{
    auto* dialog = new kz::ConfirmDialog();
    dialog->title = translated("QUIT_TITLE");
    dialog->description = translated("QUIT_NOTIFICATION");
    dialog->yesText = translated("BUTTON_YES");
    dialog->noText = translated("BUTTON_NO");
    // The answer comes later through the bridge: keep the layer alive until then.
    retain();
    // The custom deleter gives back the retain above instead of deleting the layer. It runs when
    // the last copy of the callback is destroyed, so the reference is returned even if the
    // callback is never called.
    std::shared_ptr<GameLayer> self(this, [](GameLayer* layer) { layer->release(); });
    dialog->yesCallback = [self] {
        // The run is torn down before the director is told to end, while the captured pointer
        // still keeps the layer alive.
        self->stop();
        pf::Director::shared()->end();
    };
    kz::KZUtils::sharedManager()->showConfirmDialog(dialog);
}
