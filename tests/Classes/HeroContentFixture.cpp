/*
 * Puts a test on a running scene with the real asset folders and builds the game state piece by
 * piece. SetUp starts the scene and selects the "ld" folders before it first fetches the game
 * manager. A test then sets a scale, loads sheets or particle models, builds the world and steps
 * frames at a fixed length. The scene holds the nodes, so the raw pointers kept here are good only
 * while it does.
 */
#include "Classes/HeroContentFixture.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"

#include "core/Layer.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/ParticleManager.h"

#include "support/RunningScene.h"
#include "support/TempDir.h"

#include "KZFormat.h"

#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <json/reader.h>

#include <fstream>

namespace gametest {

void useAssetTier(const std::string& tier)
{
    pf::FileUtils* files = pf::FileUtils::shared();
    files->setResourceRoot(bimtest::sourceDir() + "/content/assets");
    files->setSearchPaths({"data/" + tier + "/skeletons/", "data/" + tier + "/"});
    // The scale is 2 for "hd" and 1 for every other string, so it has to change together with the
    // folders above.
    pf::Director::shared()->setContentScaleFactor(tier == "hd" ? 2.0f : 1.0f);
}

void HeroContentFixture::SetUp()
{
    scene = bimtest::runScene();
    useAssetTier("ld");
    BGameManager::sharedBManager();
}

void HeroContentFixture::setScale(float scale)
{
    BGameManager::sharedBManager()->setScale(scale);
}

void HeroContentFixture::loadSheet(const std::string& plist)
{
    ASSERT_NE(pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(plist), nullptr) << plist;
}

void HeroContentFixture::loadParticleModels()
{
    std::ifstream in(bimtest::sourceDir() + "/content/data/particles.json");
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    vantelo_mzk::ParticleManager::sharedManager()->load(root);
}

void HeroContentFixture::buildWorld()
{
    world = new vantelo_mzk::World();
    // The layers must exist before the runner can be put on layer 4.
    world->buildLayers();
    player = vantelo_mzk::Player::create();
    world->getLayer(4)->addChild(player);
    world->setPlayer(player);
    BGameManager::sharedBManager()->setWorld(world);
    scene->addChild(world);
    // Drops the reference that came with new; the scene took its own in addChild, so releasing
    // earlier would destroy the world.
    world->release();
}

void HeroContentFixture::stage(pf::Node* node)
{
    scene->addChild(node);
}

void HeroContentFixture::step(float seconds)
{
    pf::test::run(seconds, kStep);
}

int HeroContentFixture::catalogueLevel(const char* vehicle, int owned)
{
    // Built on the first call only, so later calls in a test just change the count and reload the
    // catalogue.
    if (!environment) {
        environment = std::make_shared<GameEnvironment>();
        BGameSaveDocument::sharedDocument()->load();
        ItemsManager::sharedItemsManager()->init();
    }
    BGameSaveDocument::sharedDocument()->getDocument()["userData"]["items"][vehicle] = owned;
    ItemsManager::sharedItemsManager()->load();
    return ItemsManager::sharedItemsManager()->getCurrentItemStateByName(vehicle);
}

std::vector<std::string> describeChildren(pf::Node* node)
{
    std::vector<std::string> lines;
    for (pf::Node* child : node->getChildren()) {
        auto* sprite = dynamic_cast<pf::Sprite*>(child);
        const std::string frame = sprite && !sprite->getFrameName().empty() ? sprite->getFrameName() : "?";
        // %g drops trailing zeros: frame "a" at (10, 2.5) with z 3 gives "a (10, 2.5) 3".
        lines.push_back(kz::createWithFormat("%s (%g, %g) %d", frame.c_str(), child->getPosition().x,
                                             child->getPosition().y, child->getZOrder()));
    }
    return lines;
}

} // namespace gametest
