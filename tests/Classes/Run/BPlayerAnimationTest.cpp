/*
 * Checks the lookup tables of the hero's animation against the sample skeleton. The tables map a
 * costume, an item or a mushroom to bone names; wear walks one whole table as the hero does, and
 * shown then reads back the state of a bone. The clip test plays each named clip long enough to
 * tell one-shots from loops. The last test needs no skeleton, because it only turns clip numbers
 * into text and back.
 */
#include "Run/BPlayerAnimation.h"

#include "Run/BPlayerArmature.h"
#include "Classes/HeroContentFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/factorys/BaseFactory.h"

#include "pf/scene/Node.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using gametest::HeroContentFixture;

// The hero's body built from the sample skeleton, as the runner builds it.
class BPlayerAnimationTest : public HeroContentFixture {
protected:
    void SetUp() override
    {
        HeroContentFixture::SetUp();
        armature = BPlayerArmature::getFactory()->buildArmature(BPlayerArmature::kPlayerArmatureName);
        ASSERT_NE(armature, nullptr);
    }

    // The bone exists and its drawn sprite shows or not.
    bool shown(const std::string& name) const
    {
        // A missing bone fails the test but does not stop it, since a fatal assertion cannot be
        // used in a function that returns a value. The bone's own flag, its display and the
        // display's flag must all agree.
        skeletal::Bone* bone = armature->getBone(name);
        EXPECT_NE(bone, nullptr) << "the sample skeleton lacks \"" << name << "\"";
        return bone && bone->getVisible() && bone->getDisplay() && bone->getDisplay()->isVisible();
    }

    // What the hero does to wear one key of a table: every entry shown or hidden.
    template <class Table, class Key> void wear(const Table& table, Key wanted)
    {
        // The whole table is walked, so a key with no entry hides everything. A bone listed under
        // two keys would be left as the later entry sets it, so the entries of a table must not
        // share bones.
        for (const auto& [key, bones] : table)
            skeletal::setMultipleBonesVisibilityOnArmature(armature, bones, key == wanted);
    }

    skeletal::Armature* armature = nullptr;
};

TEST_F(BPlayerAnimationTest, EachCostumeShowsItsBonesAndHidesEveryOtherCostume)
{
    const BPlayerAnimation::SuitTable& suits = BPlayerAnimation::instance()->getSuits();
    ASSERT_EQ(suits.size(), 17u);
    EXPECT_EQ(suits.begin()->first, Suit::kSuitMusketeer);
    EXPECT_EQ(suits.rbegin()->first, Suit::kSuitHerobim);
    EXPECT_EQ(suits.at(Suit::kSuitBunny).size(), 7u);
    EXPECT_EQ(suits.at(Suit::kSuitShark).back(), "Calque 2");
    EXPECT_EQ(suits.at(Suit::kSuitRhinobim).at(6), "rini_cache_manche");

    // Eighteen values against 17 entries: at least one matches no costume and must leave all
    // costume bones hidden.
    for (int wanted = 0; wanted <= 17; ++wanted) {
        wear(suits, static_cast<Suit::SuitIdentifier>(wanted));
        for (const auto& [key, bones] : suits) {
            for (const std::string& bone : bones) {
                EXPECT_EQ(shown(bone), key == wanted) << "costume " << wanted << ", bone \"" << bone << "\"";
            }
        }
    }
}

TEST_F(BPlayerAnimationTest, ItemAndMushroomTablesShowOneKeyAtATime)
{
    using Item = vantelo_mzk::Player::PlayerItem;
    // The key is a plain int so that one struct serves both the item and the mushroom enum; it is
    // cast back at each use.
    struct Case {
        int key;
        std::vector<std::string> bones;
    };
    const Case items[] = {{vantelo_mzk::Player::kPlayerItemSoap, {"bonus_bulle", "bulle_reflets"}},
                          {vantelo_mzk::Player::kPlayerItemMagnet, {"magnet", "magnet2"}},
                          {vantelo_mzk::Player::kPlayerItemCoinDoubler, {"piecesx2"}}};
    const Case mushrooms[] = {{Mushroom::kMushroomType1, {"champ_rouge"}},
                              {Mushroom::kMushroomType2, {"champ_violet01"}},
                              {Mushroom::kMushroomType3, {"champ_vert01"}}};

    const BPlayerAnimation::ItemTable& itemTable = BPlayerAnimation::instance()->getItems();
    ASSERT_EQ(itemTable.size(), 3u);
    for (const Case& c : items) {
        EXPECT_EQ(itemTable.at(static_cast<Item>(c.key)), c.bones) << c.key;
        wear(itemTable, static_cast<Item>(c.key));
        for (const Case& other : items) {
            for (const std::string& bone : other.bones)
                EXPECT_EQ(shown(bone), other.key == c.key) << c.key << bone;
        }
    }
    wear(itemTable, vantelo_mzk::Player::kPlayerItemNone);
    for (const Case& c : items) {
        for (const std::string& bone : c.bones)
            EXPECT_FALSE(shown(bone)) << bone;
    }

    const BPlayerAnimation::MushroomTable& mushroomTable = BPlayerAnimation::instance()->getMushrooms();
    ASSERT_EQ(mushroomTable.size(), 3u);
    for (const Case& c : mushrooms) {
        EXPECT_EQ(mushroomTable.at(static_cast<Mushroom::MushroomType>(c.key)), c.bones) << c.key;
        wear(mushroomTable, static_cast<Mushroom::MushroomType>(c.key));
        // Each mushroom has a single bone, so the first one is enough.
        for (const Case& other : mushrooms)
            EXPECT_EQ(shown(other.bones[0]), other.key == c.key) << c.key;
    }
}

// The clips the hero waits on end and say so; the others loop for ever.
TEST_F(BPlayerAnimationTest, SampleClipsEndOrLoopAsTheHeroExpects)
{
    struct Case {
        const char* clip;
        bool ends;
    };
    const Case cases[] = {
        {BPlayerAnimation::kBPlayerAnimationStateRun, false},
        {BPlayerAnimation::kBPlayerAnimationStateJump, true},
        {BPlayerAnimation::kBPlayerAnimationStateJumpDouble, true},
        {BPlayerAnimation::kBPlayerAnimationStateAirUp, false},
        {BPlayerAnimation::kBPlayerAnimationStateAirDown, false},
        {BPlayerAnimation::kBPlayerAnimationStateSlide, false},
        {BPlayerAnimation::kBPlayerAnimationStateWall, true},
        {BPlayerAnimation::kBPlayerAnimationStateWallShort, true},
        {BPlayerAnimation::kBPlayerAnimationStateFear, true},
        {BPlayerAnimation::kBPlayerAnimationStatePike, true},
        {BPlayerAnimation::kBPlayerAnimationStateAngelUp, true},
        {BPlayerAnimation::kBPlayerAnimationStateAngelWait, false},
        {BPlayerAnimation::kBPlayerAnimationStateMushroom, false},
        {BPlayerAnimation::kBPlayerAnimationStateWait, false},
    };
    const std::vector<std::string>& clips = armature->getAnimation()->getAnimationList();
    EXPECT_EQ(clips.size(), 14u);
    std::set<std::string> names;
    for (const Case& c : cases) {
        names.insert(c.clip);
        ASSERT_TRUE(armature->getAnimation()->hasAnimation(c.clip)) << c.clip;
        // The clips are played one after another on the same armature, so each start must also
        // clear the completed state of the clip before: the looping air-up clip follows the double
        // jump, which has ended.
        armature->getAnimation()->gotoAndPlay(c.clip);
        // Two seconds: longer than any one-shot clip, several turns of the loops.
        for (int i = 0; i < 120; ++i)
            armature->advanceTime(gametest::kStep);
        ASSERT_NE(armature->getAnimation()->getMovementID(), nullptr);
        // An ended clip stays the current one; nothing moves on to another by itself.
        EXPECT_STREQ(armature->getAnimation()->getMovementID(), c.clip);
        EXPECT_EQ(armature->getAnimation()->getIsComplete(), c.ends) << c.clip;
    }
    // The set drops repeats: 14 different names, each found among the skeleton's 14 clips, so
    // constants and clips match one to one.
    EXPECT_EQ(names.size(), 14u);
}

} // namespace

TEST(BPlayerAnimationClips, EachClipIsKnownByItsConstantAndByItsText)
{
    for (int c = 0; c < BPlayerAnimation::kClipCount; ++c) {
        const auto clip = static_cast<BPlayerAnimation::Clip>(c);
        const char* name = BPlayerAnimation::clipName(clip);
        EXPECT_EQ(BPlayerAnimation::clipOf(name), clip) << name;
        // The same text elsewhere, as a caller's own copy holds it.
        const std::string copy = name;
        // The copy lies at another address, so the lookup has to compare characters and not only
        // pointers.
        EXPECT_EQ(BPlayerAnimation::clipOf(copy.c_str()), clip) << name;
    }
    // The loop shows only that number and text agree both ways; these two lines tie clips to their
    // constants.
    EXPECT_STREQ(BPlayerAnimation::clipName(BPlayerAnimation::kClipRun), BPlayerAnimation::kBPlayerAnimationStateRun);
    EXPECT_STREQ(BPlayerAnimation::clipName(BPlayerAnimation::kClipWait), BPlayerAnimation::kBPlayerAnimationStateWait);
    // The lookup is case-sensitive. Text it does not know and a null pointer both give kClipCount,
    // so a caller must test for that value before using the result as a clip.
    EXPECT_EQ(BPlayerAnimation::clipOf("Run"), BPlayerAnimation::kClipCount);
    EXPECT_EQ(BPlayerAnimation::clipOf(""), BPlayerAnimation::kClipCount);
    EXPECT_EQ(BPlayerAnimation::clipOf(nullptr), BPlayerAnimation::kClipCount);
}
