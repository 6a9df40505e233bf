#pragma once
// The engine benchmark's track, which the game's run-tick benchmark runs as
// its baseline: a world with the engine's own runner and truck, four object
// types, and bricks of ground with objects out of the runner's reach.

#include "core/Layer.h"
#include "core/Truck.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"

namespace benchtrack {

class BenchTrackWorld : public vantelo_mzk::World {
public:
    void placePlayer() override
    {
        vantelo_mzk::Player* player = vantelo_mzk::Player::create();
        player->setRunSize(pf::Size(20, 40));
        player->setContentSize(pf::Size(20, 40));
        player->initialize();
        getLayer(4)->addChild(player);
        setPlayer(player);
        auto* truck = new vantelo_mzk::Truck();
        truck->init();
        setTruck(truck);
    }

    // The types of the track's objects, as an object-types file writes them.
    static constexpr const char* kObjectTypes = R"(<objecttypes>
  <objecttype name="ground">
    <component type="collide" ref="GroundCollideComponent"/>
    <component type="replace" ref="BoxReplaceComponent"/>
  </objecttype>
  <objecttype name="coin"><component type="collide" ref="CoinCollideComponent"/></objecttype>
  <objecttype name="block">
    <component type="collide" ref="BlockCollideComponent"/>
    <component type="replace" ref="BoxReplaceComponent"/>
  </objecttype>
  <objecttype name="hedgehog">
    <component type="collide" ref="BlockCollideComponent"/>
    <component type="behaviour" ref="EnnemyCollideBehaviourComponent"/>
    <component type="monitor" ref="HedgehogMonitorComponent"/>
  </objecttype>
  <objecttype name="bird">
    <component type="collide" ref="BlockCollideComponent"/>
    <component type="behaviour" ref="EnnemyCollideBehaviourComponent"/>
    <component type="monitor" ref="BirdMonitorComponent"/>
  </objecttype>
</objecttypes>)";

    // Lays `bricks` bricks of 480 x 320 side by side, each with its ground and
    // perBrick - 1 objects of the other types (once kObjectTypes is loaded);
    // returns the objects laid.
    static int layBricks(vantelo_mzk::Environment* environment, int bricks, int perBrick)
    {
        using namespace vantelo_mzk;
        ObjectTypesManager* types = ObjectTypesManager::sharedManager();
        const char* kinds[] = {"coin", "block", "hedgehog", "bird"};
        int objects = 0;
        for (int b = 0; b < bricks; ++b) {
            auto* model = new BrickModel("bench", environment, "tiles_bench.plist");
            model->setWidth(480);
            model->setHeight(320);
            Brick* brick = model->buildNewBrick();
            brick->setUserObject(model);
            model->release();
            environment->addBrick(brick, pf::Point(480.0f * static_cast<float>(b), 0.0f));
            brick->addObject(
                Object::create(types->getObjectType("ground"), brick, pf::Size(480, 32), pf::Point(240, 16)));
            ++objects;
            for (int i = 1; i < perBrick; ++i) {
                // Out of reach above the runner: tested and sorted every tick, never touched.
                const pf::Point at(static_cast<float>(i * 9 % 480), 200.0f + static_cast<float>(i % 7) * 12.0f);
                brick->addObject(Object::create(types->getObjectType(kinds[i % 4]), brick, pf::Size(16, 16), at));
                ++objects;
            }
        }
        return objects;
    }
};

} // namespace benchtrack
