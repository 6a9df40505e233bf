/*
 * Builds a small live game for tests of the running hero and records the notifications it posts.
 * SetUp loads the save and the catalogue, hooks the post spy and registers two object types;
 * buildRun then creates the world, the hero and a track of one long brick. From there tick drives
 * world and frame together, while the other methods change the save, place blocks or read the
 * recorded posts. buildRun has to come before tick, addBlock and clip, which use the pointers it
 * sets.
 */
#include "Classes/BPlayerFixture.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Run/BPlayer.h"
#include "Run/BWorld.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"

#include "core/Camera.h"
#include "core/Layer.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentTransition.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/system/Random.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

namespace gametest {

namespace {

// Runs a one-type XML through the manager's own parser and files the result in the shared
// dictionary, where addObject looks it up by name. Both arguments go into the XML unescaped, so
// they must hold no quotes or markup.
void addType(const std::string& name, const std::string& collide)
{
    const std::string xml = "<objecttypes><objecttype name=\"" + name + "\"><component type=\"collide\" ref=\"" +
                            collide +
                            "\"></component><component type=\"replace\" ref=\"BoxReplaceComponent\"></component>"
                            "</objecttype></objecttypes>";
    pf::Dictionary* parsed = vantelo_mzk::ObjectTypesManager::parseObjectTypes(xml);
    ASSERT_NE(parsed, nullptr) << name;
    vantelo_mzk::ObjectTypesManager* types = vantelo_mzk::ObjectTypesManager::sharedManager();
    if (!types->getObjectTypes()) {
        auto* all = new pf::Dictionary();
        types->setObjectTypes(all);
        all->release();
    }
    types->getObjectTypes()->setObject(parsed->objectForKey(name), name);
    parsed->release();
}

// The position is the object's centre: the ground at y 24 with height 48 spans 0 to 48. The type
// must have been registered with addType first.
vantelo_mzk::Object* addObject(vantelo_mzk::Brick* brick, const std::string& type, const pf::Point& at,
                               const pf::Size& size)
{
    vantelo_mzk::ObjectType* objectType = vantelo_mzk::ObjectTypesManager::sharedManager()->getObjectType(type);
    vantelo_mzk::Object* object = vantelo_mzk::Object::create(objectType, brick, size, at);
    brick->addObject(object);
    return object;
}

} // namespace

void BPlayerFixture::SetUp()
{
    HeroContentFixture::SetUp();
    setScale(1.0f);
    environment = std::make_shared<GameEnvironment>();
    BGameSaveDocument::sharedDocument()->load();
    ItemsManager::sharedItemsManager()->init();
    loadSheet("explosion.plist");
    pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
        auto* boxed = dynamic_cast<pf::Integer*>(object);
        // A payload that is no Integer, or none at all, is kept as 0 with boxed false, so a posted
        // 0 stays distinct.
        posts.push_back(Post{name, boxed != nullptr, boxed ? boxed->getValue() : 0});
        names.push_back(name);
    });
    addType("ground", "GroundCollideComponent");
    addType("block", "BlockCollideComponent");
    // Seeded last, so a test starts at the same point of the sequence whatever the setup drew
    // before.
    pf::sys::srand48(7);
}

void BPlayerFixture::TearDown()
{
    // The spy captures this fixture, so it has to be unhooked before the fixture is destroyed.
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
    // Objects keep an unretained pointer to their environment: the bricks go first.
    if (track) {
        track->removeAllBricks();
        pf::AutoreleasePool::shared().drain();
        track->release();
        track = nullptr;
    }
}

void BPlayerFixture::buildRun(bool midRun)
{
    world = BWorld::create();
    scene->addChild(world);
    // Set before initialize, so whatever initialize reaches through the manager finds this world.
    BGameManager::sharedBManager()->setWorld(world);
    world->initialize();
    hero = dynamic_cast<BPlayer*>(world->getPlayer());
    ASSERT_NE(hero, nullptr);
    player = hero;

    track = new vantelo_mzk::Environment("standard_test", 0);
    auto* model = new vantelo_mzk::BrickModel("brick", track, "tiles_standard_test.plist");
    model->setWidth(100000.0f);
    model->setHeight(320.0f);
    brick = model->buildNewBrick();
    track->addBrick(brick, pf::Point(0.0f, 0.0f));
    // The release waits for the pool's next drain, so the model is still valid when the next line
    // hands it to the brick.
    model->autorelease();
    brick->setUserObject(model);
    // Its top at 48, where the run start puts Bim.
    addObject(brick, "ground", pf::Point(50000.0f, 24.0f), pf::Size(100000.0f, 48.0f));

    if (!midRun) return;
    if (vantelo_mzk::EnvironmentTransition* start =
            vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getCurrentTransition())
        start->end();
    hero->setPosition(pf::Point(100.0f, 48.0f));
    hero->setCanRun(true);
    BGameManager::sharedBManager()->setTouchSensitive(true);
    tick(5);
    // Drops the posts of the start and of the five ticks, so a test counts only what it causes
    // itself.
    clearPosts();
}

void BPlayerFixture::tick(int count)
{
    for (int i = 0; i < count; ++i) {
        world->update(kStep);
        pf::test::step(kStep);
    }
}

void BPlayerFixture::wear(Suit::SuitIdentifier suit)
{
    // The save holds the costume's catalogue index, not its enum value; -1 stays for kSuitNone,
    // the one suit that may be missing from the list.
    int index = -1;
    for (const auto& entry : ItemsManager::sharedItemsManager()->getSuitList())
        if (entry.first == suit && entry.second) index = entry.second->getIndex();
    ASSERT_TRUE(suit == Suit::kSuitNone || index >= 0) << suit;
    BGameSaveDocument::sharedDocument()->getDocument()["userData"]["CurrentSuit"] = index;
    BGameManager::sharedBManager()->load();
    ASSERT_EQ(BGameManager::sharedBManager()->getCurrentSuit(), suit);
}

void BPlayerFixture::own(const char* item, int level)
{
    ASSERT_EQ(catalogueLevel(item, level), level) << item;
}

// Centred at y 64 and 32 high, the block spans 48 to 80, so its foot rests on the ground's top.
vantelo_mzk::Object* BPlayerFixture::addBlock(float x)
{
    return addObject(brick, "block", pf::Point(x, 64.0f), pf::Size(32.0f, 32.0f));
}

std::string BPlayerFixture::clip() const
{
    const char* name = hero->getCurrentAnimation();
    return name ? name : "";
}

int BPlayerFixture::countPosts(const std::string& name) const
{
    int n = 0;
    for (const Post& p : posts)
        n += p.name == name ? 1 : 0;
    return n;
}

// Skips posts without an Integer, so the list can be shorter than countPosts for the same name.
std::vector<int> BPlayerFixture::postedInts(const std::string& name) const
{
    std::vector<int> values;
    for (const Post& p : posts)
        if (p.name == name && p.boxed) values.push_back(p.value);
    return values;
}

void BPlayerFixture::clearPosts()
{
    posts.clear();
    names.clear();
}

} // namespace gametest
