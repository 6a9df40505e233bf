/*
 * Checks how game objects come into being, change and go away: type descriptions are parsed from
 * XML or registered by hand, objects are built from them inside a brick, and their components,
 * sprites, listeners and particles are then observed. The fixture gives each test a fresh brick
 * and two skins on top of the engine set-up. Tests reach shared managers for types, particles and
 * the collide, behaviour and monitor registries, so a type or particle model has to be registered
 * before an object that uses it is added. Where destruction matters, a test removes the brick from
 * the environment and drains the autorelease pool before it looks at the result.
 */
#include "objects/Object.h"

#include "components/Component.h"
#include "components/ComponentKind.h"
#include "components/CollideManager.h"
#include "components/MonitorManager.h"
#include "components/BehaviourManager.h"
#include "engine/doubles/EngineFixture.h"
#include "objects/ObjectListener.h"
#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/ParticleElement.h"
#include "world/ParticleManager.h"
#include "world/ParticleModel.h"

#include "pf/actions/MoveBy.h"
#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;
using enginetest::EngineFixture;

TEST(ObjectTypesFile, ReadsTypesComponentsAndProperties)
{
    // Good and bad entries are mixed on purpose: an element that isn't an objecttype, a repeated
    // kind, an unknown kind word, a type without a name, components lacking type or ref, and a
    // second "coin". The root element's name plays no part.
    const char* xml = R"(<anything>
      <objecttype name="coin">
        <component type="collide" ref="CoinCollideComponent"/>
        <component type="skin" ref="StandardSkinComponent"><x type="skin" ref="coin_skin"/>text<y type="z" ref="1"/></component>
      </objecttype>
      <other name="ignored"/>
      <objecttype name="twice">
        <component type="collide" ref="BlockCollideComponent"/>
        <component type="collide" ref="GroundCollideComponent"/>
        <component type="wobble" ref="BlockCollideComponent"/>
      </objecttype>
      <objecttype><component type="collide" ref="BlockCollideComponent"/></objecttype>
      <objecttype name="broken"><component ref="BlockCollideComponent"/><component type="skin"/></objecttype>
      <objecttype name="coin"><component type="move" ref="HedgehogMoveComponent"/></objecttype>
    </anything>)";
    pf::Dictionary* types = ObjectTypesManager::parseObjectTypes(xml);
    ASSERT_NE(types, nullptr);
    // The three are coin, twice and broken. The nameless type and the "other" element add nothing,
    // and the second coin takes the place of the first.
    EXPECT_EQ(types->count(), 3u);

    // A later type of the same name replaces the earlier one.
    auto* coin = dynamic_cast<ObjectType*>(types->objectForKey("coin"));
    ASSERT_NE(coin, nullptr);
    // Replacing is not merging: the collide and skin components of the first coin are gone and
    // just the move component of the second is left.
    EXPECT_EQ(coin->getComponents()->count(), 1u);
    EXPECT_NE(coin->getComponents()->objectForKey(kComponentKindMove), nullptr);

    auto* twice = dynamic_cast<ObjectType*>(types->objectForKey("twice"));
    ASSERT_NE(twice, nullptr);
    // Both collide entries share one key, so the later GroundCollideComponent wins, and "wobble"
    // is dropped because it names no known kind.
    EXPECT_EQ(twice->getComponents()->count(), 1u);
    auto* collide = dynamic_cast<pf::Dictionary*>(twice->getComponents()->objectForKey(kComponentKindCollide));
    ASSERT_NE(collide, nullptr);
    EXPECT_EQ(collide->valueForKey("component")->getString(), "GroundCollideComponent");
    // A component element without children gets no "properties" entry at all, so readers must be
    // ready for null rather than an empty dictionary.
    EXPECT_EQ(collide->objectForKey("properties"), nullptr);

    auto* broken = dynamic_cast<ObjectType*>(types->objectForKey("broken"));
    ASSERT_NE(broken, nullptr);
    // One component has no type and the other no ref, so both are skipped, yet the type itself is
    // still registered with an empty component list.
    EXPECT_EQ(broken->getComponents()->count(), 0u);
    // The caller owns the dictionary that parseObjectTypes returns and has to release it. The
    // pointers to coin, twice and broken must not be used after this.
    types->release();

    // The first document's skin description was lost when the second coin replaced it, so nested
    // properties need a parse of their own.
    pf::Dictionary* again = ObjectTypesManager::parseObjectTypes(R"(<t><objecttype name="coin">
        <component type="skin" ref="StandardSkinComponent"><x type="skin" ref="coin_skin"/>text<y type="z" ref="1"/></component>
        </objecttype></t>)");
    auto* skin = dynamic_cast<pf::Dictionary*>(
        dynamic_cast<ObjectType*>(again->objectForKey("coin"))->getComponents()->objectForKey(kComponentKindSkin));
    auto* properties = dynamic_cast<pf::Dictionary*>(skin->objectForKey("properties"));
    ASSERT_NE(properties, nullptr);
    // Each child element becomes one property, with its type attribute as key and its ref as
    // value. The tag names x and y don't matter, and the loose text between them is skipped.
    EXPECT_EQ(properties->count(), 2u);
    EXPECT_EQ(properties->valueForKey("skin")->getString(), "coin_skin");
    again->release();

    // Malformed XML yields null, which a caller can tell apart from a document that holds no
    // types.
    EXPECT_EQ(ObjectTypesManager::parseObjectTypes("not xml <"), nullptr);
}

TEST(ObjectTypesFile, KindWordsAndExplodableNames)
{
    // Matching is exact in case and spelling: "Collide" and "behavior" both give 0, the answer for
    // an unknown word, while real kinds run from 1 to 7.
    const std::pair<const char*, int> words[] = {{"collide", 1}, {"replace", 2},  {"behaviour", 3},
                                                 {"skin", 4},    {"particle", 5}, {"monitor", 6},
                                                 {"move", 7},    {"Collide", 0},  {"behavior", 0}};
    for (const auto& w : words)
        EXPECT_EQ(ObjectTypesManager::kindOfWord(w.first), w.second) << w.first;
    for (const char* name : {"coin", "box", "hedgehog", "bird"})
        EXPECT_TRUE(ObjectType(name).isExplodable()) << name;
    for (const char* name :
         {"ground", "water", "bonus_slot", "friend_sausage", "friend_star", "friend_bone", "friend_musketeer",
          "milestone", "stop", "daily_car", "daily_plane", "daily_submarine", "daily_standard", "quit"})
        EXPECT_FALSE(ObjectType(name).isExplodable()) << name;
}

namespace {

class ObjectTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        brick = addBrick(0.0f, 1000.0f);
        // The two skins differ just in the onExplode element, which decides whether a sprite is
        // still shown after an explosion that asks for hiding.
        addSkin("explodes", {"default", "onExplode"});
        addSkin("plain", {"default"});
    }

    Brick* brick = nullptr;
};

// Counts destroy callbacks, so a test can tell a listener that was called twice from one called
// once or not at all.
struct DestroyLog : ObjectListener {
    int calls = 0;
    void ObjectListener_objectDestroyCallback(Object*) override { ++calls; }
};

} // namespace

TEST_F(ObjectTest, FactoryBuildsOnlyKnownNamesOfTheirKind)
{
    // Two of the four entries must fail: a skin class offered for the collide kind, and a class
    // name the factory doesn't know. A bad entry leaves its slot null without stopping the others
    // from being built.
    addType("mixed", {{"collide", "StandardSkinComponent", {}},
                      {"skin", "StandardSkinComponent", {}},
                      {"behaviour", "NoSuchBehaviour", {}},
                      {"monitor", "HedgehogMonitorComponent", {}}});
    Object* object = addObject(brick, "mixed", pf::Point(10, 10), pf::Size(10, 10));
    EXPECT_EQ(object->getComponent(kComponentKindCollide), nullptr);
    EXPECT_NE(object->getComponent(kComponentKindSkin), nullptr);
    EXPECT_EQ(object->getComponent(kComponentKindBehaviour), nullptr);
    ASSERT_NE(object->getComponent(kComponentKindMonitor), nullptr);
    EXPECT_EQ(object->getComponent(kComponentKindMonitor)->getObject(), object);
    // 0 and 8 lie just outside the valid kinds 1 to 7, and the third call has a valid kind and
    // class but no owning object. All three give null.
    EXPECT_EQ(Component::createComponent(0, "BlockCollideComponent", nullptr, object), nullptr);
    EXPECT_EQ(Component::createComponent(8, "BlockCollideComponent", nullptr, object), nullptr);
    EXPECT_EQ(Component::createComponent(1, "BlockCollideComponent", nullptr, nullptr), nullptr);
    // No skin property: the skin component has no skin and the object no sprite.
    EXPECT_EQ(object->getSprite(), nullptr);
}

TEST_F(ObjectTest, ObjectsBuiltAfterTheirTypeChangesGetItsComponentsAsTheyAreThen)
{
    ObjectType* type = addType("changing", {{"collide", "BlockCollideComponent", {}}});
    ObjectType* other = addType("other", {{"monitor", "HedgehogMonitorComponent", {}},
                                          {"skin", "StandardSkinComponent", {}}});
    // Builds a new object of the given type and lists the kinds it really has. The loop climbs
    // through the kind numbers, so expected lists are in that order and not in the order the type
    // was described.
    auto kinds = [&](ObjectType* of) {
        Object* object = addObject(brick, of->getName(), pf::Point(10, 10), pf::Size(10, 10));
        std::vector<int> built;
        for (int kind = kComponentKindCollide; kind < kComponentKindCount; ++kind) {
            if (object->getComponent(kind)) built.push_back(kind);
        }
        return built;
    };
    EXPECT_EQ(kinds(type), (std::vector<int>{kComponentKindCollide}));
    // The second build from the unchanged type has to match the first, which gives a firm starting
    // point before the type is altered.
    EXPECT_EQ(kinds(type), (std::vector<int>{kComponentKindCollide}));

    // A kind added to the type: later objects have it too.
    auto* move = new pf::Dictionary();
    auto* moveClass = new pf::String("HedgehogMoveComponent");
    // The dictionary holds its own reference once the string is set, so the one from new is given
    // up straight after. The same goes for the move dictionary handed to setComponent.
    move->setObject(moveClass, "component");
    moveClass->release();
    type->setComponent(kComponentKindMove, move);
    move->release();
    EXPECT_EQ(kinds(type), (std::vector<int>{kComponentKindCollide, kComponentKindMove}));

    // The descriptions of another type put in whole: later objects follow them.
    type->setComponents(pf::Dictionary::createWithDictionary(other->getComponents()));
    // Setting the whole dictionary replaces what was there, so collide and move disappear. Skin
    // (4) comes before monitor (6) although the type lists monitor first.
    EXPECT_EQ(kinds(type), (std::vector<int>{kComponentKindSkin, kComponentKindMonitor}));
    EXPECT_EQ(kinds(other), (std::vector<int>{kComponentKindSkin, kComponentKindMonitor}));
}

TEST_F(ObjectTest, ComponentsLiveWithTheirObjectAndLeaveTheirRegistries)
{
    addType("enemy", {{"collide", "BlockCollideComponent", {}},
                      {"behaviour", "EnnemyCollideBehaviourComponent", {}},
                      {"monitor", "BirdMonitorComponent", {}}});
    Object* object = addObject(brick, "enemy", pf::Point(10, 10), pf::Size(10, 10));
    Component* collide = object->getComponent(kComponentKindCollide);
    // Being registered adds a reference to the component, so destroying the object alone would not
    // free it: the component also has to leave its registry.
    EXPECT_EQ(collide->retainCount(), 2u) << "the object and the collision registry";
    EXPECT_EQ(CollideManager::getCollideManager()->getComponents().size(), 1u);
    EXPECT_EQ(BehaviourManager::sharedManager()->getComponents().size(), 1u);
    EXPECT_EQ(MonitorManager::sharedManager()->getComponents().size(), 1u);
    DestroyLog log;
    object->addListener(&log);
    // Adding the same listener twice is not filtered out, which is why one destruction gives two
    // calls below.
    object->addListener(&log);
    environment->removeBrick(brick);
    // Autoreleased references can outlive removeBrick, so the pool is drained before the
    // destruction is checked.
    pf::AutoreleasePool::shared().drain();
    EXPECT_EQ(log.calls, 2);
    EXPECT_TRUE(CollideManager::getCollideManager()->getComponents().empty());
    EXPECT_TRUE(BehaviourManager::sharedManager()->getComponents().empty());
    EXPECT_TRUE(MonitorManager::sharedManager()->getComponents().empty());
}

TEST_F(ObjectTest, ListenerRemovedOnceIsToldNothing)
{
    addType("thing", {});
    Object* object = addObject(brick, "thing", pf::Point(10, 10), pf::Size(10, 10));
    DestroyLog log;
    object->addListener(&log);
    object->addListener(&log);
    // One removal clears both registrations of the listener. If it took away just one, the count
    // at the end would be 1 instead of 0.
    object->removeListener(&log);
    environment->removeBrick(brick);
    pf::AutoreleasePool::shared().drain();
    EXPECT_EQ(log.calls, 0);
}

TEST_F(ObjectTest, ZIndexBoxCountAndGeometry)
{
    addType("box", {});
    // A new object goes on top: with the brick's maximum at 5 the box gets 6, and the maximum
    // rises to 6 with it.
    brick->setMaxZIndex(5);
    Object* box = addObject(brick, "box", pf::Point(40, 30), pf::Size(16, 8));
    EXPECT_EQ(box->getZIndex(), 6);
    EXPECT_EQ(brick->getMaxZIndex(), 6);
    EXPECT_EQ(environment->getBoxCount(), 1);
    EXPECT_EQ(box->getBounds(), pf::Point(16, 8));
    EXPECT_EQ(box->getHalfBounds(), pf::Point(8, 4));
    EXPECT_EQ(box->getAnchorPoint(), pf::Point(0.5f, 0.5f));
    brick->setPosition(pf::Point(100, 0));
    // World position is the brick's position plus the object's own: 100 + 40 = 140 and 0 + 30 =
    // 30.
    EXPECT_EQ(box->getPositionInWorld(), pf::Point(140, 30));
    EXPECT_NE(box->description().find(" | x:40 y:30"), std::string::npos);
    environment->removeBrick(brick);
    pf::AutoreleasePool::shared().drain();
    // The environment's box count has to fall again when the box is destroyed with its brick, not
    // just rise when it is added.
    EXPECT_EQ(environment->getBoxCount(), 0);
}

TEST_F(ObjectTest, TemplatesBuildObjectsWithTheirMoveAction)
{
    addType("mover", {});
    auto* model = new ObjectModel(nullptr);
    model->setType(ObjectTypesManager::sharedManager()->getObjectType("mover"));
    model->setContentSize(pf::Size(10, 10));
    model->setPosition(pf::Point(50, 50));
    model->setZIndex(3);
    model->setIsBreakable(true);
    auto* actions = new pf::Dictionary();
    actions->setObject(pf::MoveBy::create(1.0f, pf::Point(64, 0)), "MOVE");
    model->setActions(actions);
    actions->release();
    // copy() hands back the very same model rather than a duplicate. Its reference and the one
    // from new are balanced by the two release() calls, so the model is still alive for
    // buildNewObject.
    EXPECT_EQ(model->copy(), model);
    model->release();

    Object* object = model->buildNewObject(brick);
    // Building the object for a brick and adding it to that brick are separate steps here.
    brick->addObject(object);
    EXPECT_TRUE(object->getIsObjectMoving());
    EXPECT_TRUE(object->getIsBreakable());
    EXPECT_EQ(object->getZIndex(), 3);
    // One second in steps of 1/64 plays the whole move: 50 + 64 = 114. The step is a power of two
    // and so exact in binary, which keeps rounding in the summed time small.
    pf::test::run(1.0f, 1.0f / 64.0f);
    EXPECT_NEAR(object->getPositionX(), 114.0f, 1e-3f);
    EXPECT_TRUE(object->tryToBreak());
    EXPECT_TRUE(object->getIsBroken());
    model->release();
}

TEST_F(ObjectTest, ExplodeKeepsTheSpriteOnlyWithAnOnExplodeElement)
{
    addType("bursting", {{"skin", "StandardSkinComponent", {{"skin", "explodes"}}}});
    addType("fading", {{"skin", "StandardSkinComponent", {{"skin", "plain"}}}});
    struct Case {
        const char* type;
        bool hide;
        bool visible;
    };
    // The sprite disappears in one combination: hiding is asked for and the skin has no onExplode
    // element. With that element, or without the request, it stays visible. In all three cases the
    // object becomes unavailable.
    const Case cases[] = {{"bursting", true, true}, {"fading", true, false}, {"fading", false, true}};
    for (const Case& c : cases) {
        Object* object = addObject(brick, c.type, pf::Point(10, 10), pf::Size(10, 10));
        pf::Sprite* sprite = object->getSprite();
        ASSERT_NE(sprite, nullptr);
        // The sprite hangs under the brick's node for tile objects and not under the object
        // itself, so it doesn't inherit the object's position and has to be moved along.
        EXPECT_EQ(sprite->getParent(), static_cast<pf::Node*>(brick->getTilesObjectsNode()));
        object->explode(c.hide);
        EXPECT_FALSE(object->getIsAvailable());
        EXPECT_EQ(object->getSprite()->isVisible(), c.visible) << c.type << c.hide;
    }
    Object* plain = addObject(brick, "fading", pf::Point(10, 10), pf::Size(10, 10));
    pf::Sprite* before = plain->getSprite();
    // The "plain" skin has no element of this name, so the request changes nothing and the current
    // sprite is kept.
    plain->setSkin("onExplode");
    EXPECT_EQ(plain->getSprite(), before);
    // An object that was not made breakable refuses: the call returns false and the broken flag
    // stays unset.
    EXPECT_FALSE(plain->tryToBreak());
    EXPECT_FALSE(plain->getIsBroken());
}

TEST_F(ObjectTest, SpriteFollowsTheObjectUnlessAnActionHoldsIt)
{
    addType("fading", {{"skin", "StandardSkinComponent", {{"skin", "plain"}}}});
    Object* object = addObject(brick, "fading", pf::Point(10, 10), pf::Size(10, 10));
    object->setPosition(pf::Point(30, 40));
    object->setHackSkinPosition(true);
    // The sprite is put somewhere other than the object's (30, 40), so that the brick update shows
    // whether it pulls the sprite back.
    object->getSprite()->setPosition(pf::Point(0, 0));
    brick->update();
    EXPECT_EQ(object->getSprite()->getPosition(), pf::Point(0, 0));
    // With the hold lifted, the next brick update moves the sprite to the object's position again.
    // Clearing the flag must come before that update.
    object->setHackSkinPosition(false);
    brick->update();
    EXPECT_EQ(object->getSprite()->getPosition(), pf::Point(30, 40));
}

TEST_F(ObjectTest, BrickExplosionSparesGroundAndHappensOnce)
{
    addType("ground", {});
    addType("coin", {});
    Object* ground = addObject(brick, "ground", pf::Point(10, 10), pf::Size(10, 10));
    Object* coin = addObject(brick, "coin", pf::Point(30, 10), pf::Size(10, 10));
    // The brick passes over objects whose type name is not explodable, such as "ground", and still
    // counts as exploded itself.
    brick->explodeObjects();
    EXPECT_TRUE(ground->getIsAvailable());
    EXPECT_FALSE(coin->getIsAvailable());
    EXPECT_TRUE(brick->getIsExploded());
}

TEST_F(ObjectTest, ExplosionBurstsTheParticleEffectOverTheObject)
{
    auto* model = new ParticleModel("burst");
    // Each element of the model becomes a particle system of its own, so two elements give two
    // children on the object, with 20 particles each.
    for (int i = 0; i < 2; ++i) {
        auto* element = new ParticleElement();
        element->setQuantity(20);
        model->addElement(element);
        element->release();
    }
    ParticleManager::sharedManager()->addParticleModel(model);
    model->release();
    addType("sparkly", {{"particle", "UberCollideParticleComponent", {{"particle", "burst"}}}});
    // No particle model is registered under "missing". The object still explodes without trouble
    // and simply gets no particle children.
    addType("dull", {{"particle", "UberCollideParticleComponent", {{"particle", "missing"}}}});

    Object* sparkly = addObject(brick, "sparkly", pf::Point(10, 10), pf::Size(40, 20));
    Object* dull = addObject(brick, "dull", pf::Point(10, 10), pf::Size(40, 20));
    sparkly->explode(true);
    dull->explode(true);
    EXPECT_EQ(dull->getChildrenCount(), 0u);
    ASSERT_EQ(sparkly->getChildrenCount(), 2u);
    for (pf::Node* child : sparkly->getChildren()) {
        auto* particles = dynamic_cast<pf::ParticleSystem*>(child);
        ASSERT_NE(particles, nullptr);
        // Both values are half of the 40 by 20 size. The emitter sits in the middle and its spread
        // of 20 and 10 either way covers the object from 0 to 40 across and 0 to 20 up.
        EXPECT_EQ(particles->getPosition(), pf::Point(20, 10));
        EXPECT_EQ(particles->getPosVar(), pf::Point(20, 10));
        EXPECT_EQ(particles->getPositionType(), pf::kParticlePositionTypeRelative);
        EXPECT_EQ(particles->getTotalParticles(), 20u);
    }
}
