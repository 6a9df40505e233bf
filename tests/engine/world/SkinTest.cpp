/*
 * Follows skins from JSON to moving sprites. SkinManager keeps SkinModels by name, a Skin built
 * from a model resolves frame names against the sprite frame cache, and each SkinElement hands out
 * a sprite whose animation and callback start when it is asked for. The tests load a small
 * document, build a skin, put the sprite in the scene and step time to compare frames, positions
 * and callback counts. They also cover damaged input, replaced skins and a frame cache that
 * changes between builds.
 */
#include "world/Skin.h"

#include "engine/world/StageFixture.h"
#include "world/SkinElement.h"
#include "world/SkinElementComplex.h"
#include "world/SkinElementModel.h"
#include "world/SkinFrameModel.h"
#include "world/SkinManager.h"
#include "world/SkinModel.h"

#include "pf/actions/CallFunc.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;

namespace {

// Holds one skin at a time for the tests that use element(). Tests needing several skins build
// them as locals and manage them themselves.
class SkinTest : public stagetest::StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        // The sheet must be in the cache before any skin is built, since building looks the frames
        // up. A failed assertion here makes gtest skip the test body.
        ASSERT_NE(pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("tiles_objects.plist"), nullptr);
    }

    // The element of a one-skin file, built into an object's own skin.
    SkinElement* element(const std::string& elementJson, const std::string& name = "default")
    {
        SkinManager::sharedManager()->load(parse("{\"skins\":[{\"name\":\"s\",\"elements\":[" + elementJson + "]}]}"));
        SkinModel* model = SkinManager::sharedManager()->getSkinModel("s");
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
        // cannot be used in a function that returns one.
        EXPECT_NE(model, nullptr);
        pf::safeRelease(skin);
        skin = new Skin(model);
        return skin->getElement(name);
    }

    void TearDown() override
    {
        // The skin goes before the base class takes the stage down.
        pf::safeRelease(skin);
        StageFixture::TearDown();
    }

    // Shows the sprite in the scene so its actions run.
    pf::Sprite* show(SkinElement* shown)
    {
        pf::Sprite* sprite = shown->getSprite();
        if (!sprite->getParent()) scene->addChild(sprite);
        return sprite;
    }

    // Owns the reference that new returned; released when element() builds another skin and in
    // TearDown.
    Skin* skin = nullptr;
};

} // namespace

TEST_F(SkinTest, FileBuildsEachElementTypeAndLeavesOutTheUnknown)
{
    SkinManager::sharedManager()->load(parse(R"({"skins":[
        {"name": "box", "elements": [
            {"name": "default", "type": "static", "frames": [{"sprite": "box", "duration": 1}, {"sprite": "x2"}]},
            {"name": "onCollide", "type": "once", "duration": 0.06,
             "frames": [{"sprite": "poof-1", "duration": 1}, {"sprite": "poof-2", "duration": 3}]},
            {"name": "onExplode", "type": "loop", "duration": 0.1, "frames": [{"sprite": "coin-1", "duration": 2}]},
            {"name": "stack", "type": "complex", "layers": [
                {"type": "loop", "duration": 0.1, "frames": [{"sprite": "hen-1", "duration": 1}]},
                {"type": "wobble"},
                {"type": "complex", "layers": [{"type": "static", "frames": [{"sprite": "sparkle-1"}]}]}]},
            {"name": "odd", "type": "spin"},
            {"type": "static", "frames": [{"sprite": "box"}]}]},
        {"elements": []}]})"));

    SkinModel* model = SkinManager::sharedManager()->getSkinModel("box");
    ASSERT_NE(model, nullptr);
    // "odd" has an unknown type and the last element has no name, so neither gets a key, while the
    // rest of the skin is kept.
    EXPECT_EQ(model->getSkinElements()->stringKeys(),
              (std::vector<std::string>{"default", "onCollide", "onExplode", "stack"}));
    auto modelOf = [&](const char* name) {
        return dynamic_cast<SkinElementModel*>(model->getSkinElements()->objectForKey(name));
    };
    EXPECT_EQ(modelOf("default")->getType(), SkinElement::kSkinTypeStatic);
    EXPECT_EQ(modelOf("default")->getSprite(), "box.png");
    // A static element keeps only the sprite of its first frame. The second frame, "x2", is
    // dropped and no frame list is made.
    EXPECT_EQ(modelOf("default")->getFrames(), nullptr);

    SkinElementModel* once = modelOf("onCollide");
    EXPECT_EQ(once->getType(), SkinElement::kSkinTypeOnce);
    EXPECT_FLOAT_EQ(once->getDuration(), 0.06f);
    ASSERT_EQ(once->getFrames()->count(), 2u);
    auto* second = dynamic_cast<SkinFrameModel*>(once->getFrames()->objectAtIndex(1));
    EXPECT_EQ(second->getSpriteName(), "poof-2.png");
    // A frame's duration is a whole number of delay units, not seconds: here 3 units of the
    // element's 0.06 s, or 0.18 s.
    EXPECT_EQ(second->getDuration(), 3);

    SkinElementModel* stack = modelOf("stack");
    EXPECT_EQ(stack->getType(), SkinElement::kSkinTypeComplex);
    EXPECT_FLOAT_EQ(stack->getDuration(), 0.0f);
    // With "wobble" gone the nested stack moves up to index 1, which is why it is fetched from
    // there.
    ASSERT_EQ(stack->getLayers()->count(), 2u) << "the layer of unknown type is left out";
    auto* nested = dynamic_cast<SkinElementModel*>(stack->getLayers()->objectAtIndex(1));
    EXPECT_EQ(nested->getType(), SkinElement::kSkinTypeComplex);

    Skin instance(model);
    EXPECT_EQ(instance.getElement("odd"), nullptr);
    EXPECT_NE(instance.getElement("stack"), nullptr);
    // Comes from the last entry of the document, which has elements but no name.
    EXPECT_TRUE(pf::LogCapture::engineContains("skin without a name skipped"));
}

TEST_F(SkinTest, LoopPlaysEachFrameForItsDelayUnitsForever)
{
    SkinElement* loop = element(R"({"name": "default", "type": "loop", "duration": 0.1, "frames": [
        {"sprite": "coin-1", "duration": 1}, {"sprite": "coin-2", "duration": 2}, {"sprite": "coin-3", "duration": 1}]})");
    ASSERT_NE(loop, nullptr);
    pf::Sprite* sprite = show(loop);
    EXPECT_EQ(sprite->getFrameName(), "coin-1.png");
    // Frames of 0.1 s, 0.2 s and 0.1 s, then the first again.
    const struct {
        // Seconds since the first showing. One round lasts 0.4 s, so 0.45 is 0.05 into the second
        // round (coin-1) and 0.65 is 0.25 into it (coin-2).
        float at;
        const char* frame;
    } cases[] = {{0.05f, "coin-1.png"}, {0.15f, "coin-2.png"}, {0.25f, "coin-2.png"},
                 {0.35f, "coin-3.png"}, {0.45f, "coin-1.png"}, {0.65f, "coin-2.png"}};
    float elapsed = 0.0f;
    for (const auto& c : cases) {
        // step() takes the time to add, so the moments in the table are turned into differences.
        pf::test::step(c.at - elapsed);
        elapsed = c.at;
        EXPECT_EQ(sprite->getFrameName(), c.frame) << "at " << c.at;
    }
}

TEST_F(SkinTest, OnceCallsItsCallbackAfterTheLastFrameAndOnlyOnce)
{
    SkinElement* once = element(R"({"name": "default", "type": "once", "duration": 0.1, "frames": [
        {"sprite": "poof-1", "duration": 1}, {"sprite": "poof-2", "duration": 1}, {"sprite": "poof-3", "duration": 1}]})");
    ASSERT_NE(once, nullptr);
    int calls = 0;
    // Set before the sprite is shown, because showing takes the callback along and leaves the
    // element without one.
    once->setCallback(pf::CallFunc::create([&calls] { ++calls; }));
    pf::Sprite* sprite = show(once);
    EXPECT_EQ(once->getCallback(), nullptr) << "a callback serves one showing";
    // Three frames of 0.1 s end at 0.3 s. At 0.25 the third is up and nothing has been called; at
    // 0.35 the callback has run.
    pf::test::step(0.25f);
    EXPECT_EQ(sprite->getFrameName(), "poof-3.png");
    EXPECT_EQ(calls, 0);
    pf::test::step(0.1f);
    EXPECT_EQ(calls, 1);

    // Shown again: the same sprite replays from the first frame, without the callback.
    EXPECT_EQ(show(once), sprite);
    pf::test::step(0.05f);
    EXPECT_EQ(sprite->getFrameName(), "poof-1.png");
    // Long enough for the replay to finish, so a callback kept from the first showing would raise
    // the count to 2.
    pf::test::step(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SkinTest, LoopRunsItsCallbackAtOnce)
{
    SkinElement* loop = element(
        R"({"name": "default", "type": "loop", "duration": 0.1, "frames": [{"sprite": "coin-1", "duration": 1}]})");
    int calls = 0;
    loop->setCallback(pf::CallFunc::create([&calls] { ++calls; }));
    show(loop);
    // A loop has no last frame to wait for, so the callback runs during the showing, before any
    // time is stepped. The second showing finds none left.
    EXPECT_EQ(calls, 1);
    show(loop);
    EXPECT_EQ(calls, 1);
}

TEST_F(SkinTest, ExtraActionsUseTheGameScaleAndReverseAndRepeat)
{
    game->setScale(2.0f);
    SkinElement* moving = element(R"({"name": "default", "type": "static", "frames": [{"sprite": "hen-fly"}],
        "animations": [{"type": "move", "duration": 0.5, "x": 10, "y": 0, "reverse": true, "repeat": true},
                       {"type": "rotation", "duration": 1.0, "angle": 90},
                       {"type": "teleport", "duration": 1.0}]})");
    ASSERT_NE(moving, nullptr);
    pf::Sprite* sprite = show(moving);
    // Move and rotation are one action each; the reverse and repeat of the move do not add to the
    // count.
    EXPECT_EQ(pf::test::describeActions(sprite).size(), 2u) << "the unknown action is skipped";
    const struct {
        float at;
        float x;
        float rotation;
    } cases[] = {{0.5f, 20.0f, 45.0f}, {1.0f, 0.0f, 90.0f}, {1.25f, 10.0f, 90.0f}, {1.5f, 20.0f, 90.0f}};
    float elapsed = 0.0f;
    for (const auto& c : cases) {
        pf::test::step(c.at - elapsed);
        elapsed = c.at;
        EXPECT_NEAR(sprite->getPositionX(), c.x, 1e-3f) << "at " << c.at;
        EXPECT_NEAR(sprite->getRotation(), c.rotation, 1e-3f) << "at " << c.at;
    }
}

TEST_F(SkinTest, ObjectsShowingOneSkinEachGetTheirOwnActions)
{
    SkinManager::sharedManager()->load(parse(R"({"skins":[{"name": "s", "elements": [
        {"name": "default", "type": "static", "frames": [{"sprite": "hen-fly"}],
         "animations": [{"type": "move", "duration": 1.0, "x": 10, "y": 0}]}]}]})"));
    // Two skins on one model. Each sprite must be halfway along its own move after 0.5 s, at x =
    // 5, which would fail if they shared a single running action.
    Skin first(SkinManager::sharedManager()->getSkinModel("s"));
    Skin second(SkinManager::sharedManager()->getSkinModel("s"));
    pf::Sprite* a = show(first.getElement("default"));
    pf::Sprite* b = show(second.getElement("default"));
    EXPECT_NE(a, b);
    pf::test::step(0.5f);
    EXPECT_NEAR(a->getPositionX(), 5.0f, 1e-3f);
    EXPECT_NEAR(b->getPositionX(), 5.0f, 1e-3f);
    // The skins are locals, so their sprites are taken out of the scene before the skins are
    // destroyed at the end of the test.
    a->removeFromParent();
    b->removeFromParent();
}

TEST_F(SkinTest, ComplexStackKeepsItsLayersWhenShownAgain)
{
    SkinElement* stack = element(R"({"name": "default", "type": "complex", "layers": [
        {"type": "loop", "duration": 0.1, "frames": [{"sprite": "hen-1", "duration": 1}, {"sprite": "hen-2", "duration": 1}]},
        {"type": "static", "frames": [{"sprite": "sparkle-1"}]}]})");
    ASSERT_NE(stack, nullptr);
    pf::Sprite* sprite = show(stack);
    // The stack's own sprite only carries the empty frame; what is seen are its children, one for
    // each layer in file order.
    EXPECT_EQ(sprite->getFrameName(), "empty-00.png");
    ASSERT_EQ(sprite->getChildrenCount(), 2u);
    EXPECT_EQ(static_cast<pf::Sprite*>(sprite->getChildren()[0])->getFrameName(), "hen-1.png");
    EXPECT_EQ(static_cast<pf::Sprite*>(sprite->getChildren()[1])->getFrameName(), "sparkle-1.png");
    // A copy of the child pointers, so the comparison after the second showing catches replaced
    // layers as well as added ones.
    const std::vector<pf::Node*> layers = sprite->getChildren();

    EXPECT_EQ(show(stack), sprite);
    EXPECT_EQ(sprite->getChildren(), layers) << "the layers are not added twice";
    // The first frame lasts 0.1 s, so 0.15 s is inside the second. The layer is never shown by
    // itself; being a child of the stack's sprite is enough for it to run.
    pf::test::step(0.15f);
    EXPECT_EQ(static_cast<pf::Sprite*>(sprite->getChildren()[0])->getFrameName(), "hen-2.png")
        << "the layer's animation runs under the stack";
}

TEST_F(SkinTest, MissingFramesAreLoggedAndLeaveAnEmptySprite)
{
    SkinManager::sharedManager()->load(parse(R"({"skins":[{"name": "s", "elements": [
        {"name": "partly", "type": "loop", "duration": 0.1, "frames": [{"sprite": "nope", "duration": 1},
                                                                      {"sprite": "coin-2", "duration": 1}]},
        {"name": "none", "type": "once", "duration": 0.1, "frames": [{"sprite": "gone", "duration": 1}]},
        {"name": "still", "type": "static", "frames": [{"sprite": "missing"}]}]}]})"));
    Skin instance(SkinManager::sharedManager()->getSkinModel("s"));
    // Both errors are already logged by building the skin, before any sprite is asked for.
    EXPECT_TRUE(pf::LogCapture::engineContains("error spriteFrame : nope.png"));
    EXPECT_TRUE(pf::LogCapture::engineContains("error spriteFrame : gone.png"));

    EXPECT_EQ(instance.getElement("partly")->getSprite()->getFrameName(), "coin-2.png")
        << "the sprite starts on the first frame found";

    SkinElement* none = instance.getElement("none");
    ASSERT_NE(none, nullptr);
    // None of its frames were found, so the element starts without a sprite and makes an empty one
    // on the first request.
    EXPECT_FALSE(none->hasSprite());
    int calls = 0;
    none->setCallback(pf::CallFunc::create([&calls] { ++calls; }));
    pf::Sprite* empty = none->getSprite();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    // With no animation there is no last frame to trigger the callback, so it is run during
    // getSprite.
    EXPECT_EQ(calls, 1) << "nothing to wait for: the callback is not lost";
    EXPECT_EQ(none->getSprite(), empty) << "one empty sprite for the element's life";

    // A static element with a missing sprite also exists and gives a sprite without a texture, not
    // nullptr.
    ASSERT_NE(instance.getElement("still"), nullptr);
    EXPECT_EQ(instance.getElement("still")->getSprite()->getTexture(), nullptr);
}

TEST_F(SkinTest, OverrideFileReplacesSkinsByNameForLaterObjects)
{
    SkinManager* skins = SkinManager::sharedManager();
    skins->load(parse(readText(bimtest::sourceDir() + "/content/data/skins.json")));
    // The shared manager may already hold other skins, so the later check compares with this count
    // and not with a fixed number.
    const std::size_t loaded = skins->getSkinModels()->count();
    SkinModel* before = skins->getSkinModel("coin");
    ASSERT_NE(before, nullptr);
    // Built from the old model before the override, to show below that replacing the model in the
    // manager does not pull it away from a living skin.
    Skin early(before);

    skins->load(parse(readText(bimtest::sourceDir() + "/content/data/skins-xmas.json")));
    SkinModel* after = skins->getSkinModel("coin");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(skins->getSkinModels()->count(), loaded) << "both skins of the override replace loaded ones";
    auto* loop = dynamic_cast<SkinElementModel*>(after->getSkinElements()->objectForKey("default"));
    // These values come from the override file, so they have to follow any edit of its "coin"
    // skin.
    EXPECT_FLOAT_EQ(loop->getDuration(), 0.05f);
    EXPECT_EQ(loop->getAnimations()->count(), 1u);
    EXPECT_NE(early.getElement("default")->getSprite(), nullptr) << "a skin built earlier keeps working";
}

TEST_F(SkinTest, DamagedFilesLoadWhatTheyCan)
{
    SkinManager* skins = SkinManager::sharedManager();
    // The first document is no object, the second has "skins" of the wrong type, and the third
    // mixes bad entries with two that have a name. Each is loaded into the same manager, and none
    // may stop the next.
    const char* const documents[] = {
        R"([1, 2])",
        R"({"skins": {"name": "x"}})",
        R"({"skins": [7, {"name": 3}, {"name": "a", "elements": "none"},
                      {"name": "b", "elements": [{"name": "default", "type": "once", "duration": "slow",
                                                   "frames": [{"sprite": 5}, "frame", {"sprite": "coin-1", "duration": "x"}],
                                                   "animations": {"type": "move"}}]}]})",
    };
    for (const char* document : documents)
        skins->load(parse(document));
    ASSERT_NE(skins->getSkinModel("a"), nullptr);
    // "elements" is a string here: the skin is still registered, but empty.
    EXPECT_EQ(skins->getSkinModel("a")->getSkinElements()->count(), 0u);
    auto* once = dynamic_cast<SkinElementModel*>(skins->getSkinModel("b")->getSkinElements()->objectForKey("default"));
    ASSERT_NE(once, nullptr);
    EXPECT_FLOAT_EQ(once->getDuration(), 0.0f);
    // The frame with the number 5 as its sprite and the bare string "frame" are dropped. Only
    // coin-1 is left, with duration 0 in place of "x"; "slow" likewise became 0, and the
    // animations, given as an object, became an empty list.
    ASSERT_EQ(once->getFrames()->count(), 1u);
    EXPECT_EQ(dynamic_cast<SkinFrameModel*>(once->getFrames()->objectAtIndex(0))->getDuration(), 0);
    EXPECT_EQ(once->getAnimations()->count(), 0u);
    EXPECT_TRUE(pf::LogCapture::engineContains("skins file without a \"skins\" array"));
}

TEST_F(SkinTest, SameNameTwiceInOneFileKeepsTheLaterAndSaysSo)
{
    SkinManager::sharedManager()->load(parse(R"({"skins":[
        {"name": "twice", "elements": [{"name": "default", "type": "static", "frames": [{"sprite": "box"}]}]},
        {"name": "twice", "elements": [{"name": "default", "type": "static", "frames": [{"sprite": "bone"}]}]}]})"));
    SkinModel* model = SkinManager::sharedManager()->getSkinModel("twice");
    auto* still = dynamic_cast<SkinElementModel*>(model->getSkinElements()->objectForKey("default"));
    // The later definition replaces the earlier one, here box by bone, and the duplicate is
    // reported in the log.
    EXPECT_EQ(still->getSprite(), "bone.png");
    EXPECT_TRUE(pf::LogCapture::engineContains("skin twice given twice in one file"));
}

TEST_F(SkinTest, SkinsBuiltAfterTheFrameCacheChangesShowItsFramesAsTheyAreThen)
{
    SkinManager::sharedManager()->load(parse(R"({"skins":[{"name": "s", "elements": [
        {"name": "default", "type": "loop", "duration": 0.1, "frames": [{"sprite": "coin-1", "duration": 1},
                                                                       {"sprite": "coin-2", "duration": 1}]},
        {"name": "still", "type": "static", "frames": [{"sprite": "box"}]},
        {"name": "stack", "type": "complex", "layers": [{"type": "static", "frames": [{"sprite": "bone"}]}]}]}]})"));
    SkinModel* model = SkinManager::sharedManager()->getSkinModel("s");
    pf::SpriteFrameCache* cache = pf::SpriteFrameCache::shared();
    // Frames are compared by pointer, so a new frame stored under an old name is told apart from
    // the one it replaced.
    pf::SpriteFrame* coin1 = cache->spriteFrameByName("coin-1.png");
    pf::SpriteFrame* coin2 = cache->spriteFrameByName("coin-2.png");
    ASSERT_NE(coin1, nullptr);
    ASSERT_NE(coin2, nullptr);
    // Records the frame at the start and at 0.15 s, inside the second 0.1 s frame. The sprite then
    // leaves the scene, so the skin can be destroyed and the next one measured alone.
    auto framesShown = [&](Skin& built) {
        std::vector<pf::SpriteFrame*> shown;
        pf::Sprite* sprite = show(built.getElement("default"));
        shown.push_back(sprite->displayFrame());
        pf::test::step(0.15f);
        shown.push_back(sprite->displayFrame());
        sprite->removeFromParent();
        return shown;
    };
    auto stillFrame = [](Skin& built, const char* name) {
        return built.getElement(name)->getSprite()->displayFrame();
    };
    auto layerFrame = [](Skin& built) {
        pf::Sprite* stack = built.getElement("stack")->getSprite();
        auto* layer = stack->getChildren().empty() ? nullptr : static_cast<pf::Sprite*>(stack->getChildren()[0]);
        // A layer without a texture has no frame to report, so it gives nullptr, the same answer
        // as a stack without layers.
        return layer && layer->getTexture() ? layer->displayFrame() : nullptr;
    };

    Skin before(model);
    // A second build with nothing changed between must show the very same frames as the first.
    Skin again(model);
    EXPECT_EQ(framesShown(before), (std::vector<pf::SpriteFrame*>{coin1, coin2}));
    EXPECT_EQ(framesShown(again), (std::vector<pf::SpriteFrame*>{coin1, coin2}));
    EXPECT_EQ(stillFrame(again, "still"), cache->spriteFrameByName("box.png"));

    // Replaced under the same names: skins built from now on show the new frames.
    pf::SpriteFrame* newCoin = pf::SpriteFrame::create(coin1->getTexture(), pf::Rect(0, 0, 4, 4));
    pf::SpriteFrame* newBox = pf::SpriteFrame::create(coin1->getTexture(), pf::Rect(4, 4, 4, 4));
    pf::SpriteFrame* newEmpty = pf::SpriteFrame::create(coin1->getTexture(), pf::Rect(8, 8, 4, 4));
    // Adding under an existing name replaces the frame. The coin2 pointer is not used after this,
    // since the cache no longer holds that frame for the test.
    cache->addSpriteFrame(newCoin, "coin-2.png");
    cache->addSpriteFrame(newBox, "box.png");
    cache->addSpriteFrame(newEmpty, "empty-00.png");
    Skin replaced(model);
    // Only the second frame was replaced, so coin-1 must still be the same object as before.
    EXPECT_EQ(framesShown(replaced), (std::vector<pf::SpriteFrame*>{coin1, newCoin}));
    EXPECT_EQ(stillFrame(replaced, "still"), newBox);
    // The stack's own sprite uses empty-00, so that frame too is looked up anew for each skin
    // built.
    EXPECT_EQ(stillFrame(replaced, "stack"), newEmpty);
    EXPECT_EQ(layerFrame(replaced), cache->spriteFrameByName("bone.png"));

    // Removed: every skin built without it says so, and plays what is left.
    cache->removeSpriteFrameByName("coin-2.png");
    cache->removeSpriteFrameByName("bone.png");
    for (int build = 0; build < 2; ++build) {
        // Cleared in each round, so the errors below must come from this build. The second round
        // shows that a missing frame is reported again and not only the first time.
        pf::LogCapture::clear();
        Skin without(model);
        EXPECT_TRUE(pf::LogCapture::engineContains("error spriteFrame : coin-2.png")) << "build " << build;
        // With coin-2 gone the loop has one frame left, so coin-1 is still shown at 0.15 s.
        EXPECT_EQ(framesShown(without), (std::vector<pf::SpriteFrame*>{coin1, coin1})) << "build " << build;
        EXPECT_EQ(layerFrame(without), nullptr) << "build " << build;
        EXPECT_TRUE(pf::LogCapture::engineContains("error spriteFrame : bone.png")) << "build " << build;
    }
}
