/*
 * Checks the table that ties member names from a layout to nodes, each entry having a name, an
 * expected kind and a node it holds a reference to. One table goes through its whole life:
 * binding, lookup by name and kind, rebinding and release. The reference counts show when an entry
 * takes or drops its node.
 */
#include "Scenes/NamedMembers.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"

#include <gtest/gtest.h>

namespace {

TEST(NamedMembersTest, BindsOnlyItsKindFindsByKindAndReleasesAll)
{
    NamedMembers::Entry table[] = {
        {"title", NamedMembers::kLabel, nullptr},
        {"icon", NamedMembers::kSprite, nullptr},
        {"area", NamedMembers::kNode, nullptr},
    };
    pf::LabelTTF* label = pf::LabelTTF::create();
    pf::Sprite* sprite = pf::Sprite::create();

    EXPECT_EQ(NamedMembers::assign(table, "unknown", label), nullptr);

    // A node of the wrong kind leaves the entry empty, for the screen to log.
    NamedMembers::Entry* icon = NamedMembers::assign(table, "icon", label);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->node, nullptr);
    EXPECT_EQ(label->retainCount(), 1u);

    ASSERT_NE(NamedMembers::assign(table, "title", label), nullptr);
    ASSERT_NE(NamedMembers::assign(table, "icon", sprite), nullptr);
    // A plain node entry takes any node.
    ASSERT_NE(NamedMembers::assign(table, "area", sprite), nullptr);
    // Each count starts at 1 from the test's use of create(). The title entry adds one to the
    // label, while the icon and area entries both hold the sprite: 1 + 2 = 3.
    EXPECT_EQ(label->retainCount(), 2u);
    EXPECT_EQ(sprite->retainCount(), 3u);

    EXPECT_EQ(NamedMembers::find(table, "title", NamedMembers::kLabel), label);
    EXPECT_EQ(NamedMembers::find(table, "title", NamedMembers::kSprite), nullptr);
    EXPECT_EQ(NamedMembers::find(table, "icon", NamedMembers::kAnyKind), sprite);
    EXPECT_EQ(NamedMembers::find(table, "missing", NamedMembers::kAnyKind), nullptr);

    // Binding the same name again drops the earlier node.
    ASSERT_NE(NamedMembers::assign(table, "area", label), nullptr);
    EXPECT_EQ(sprite->retainCount(), 2u);

    NamedMembers::releaseAll(table);
    EXPECT_EQ(label->retainCount(), 1u);
    EXPECT_EQ(sprite->retainCount(), 1u);
    for (const NamedMembers::Entry& entry : table)
        EXPECT_EQ(entry.node, nullptr);
}

} // namespace
