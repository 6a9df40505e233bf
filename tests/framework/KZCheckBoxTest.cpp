/*
 * Drives a check box from the sample popup's layout through setChecked and injected taps, and a
 * bare one through a direct click. The box knows its two items only once the popup has entered the
 * scene, so tests that tap it call appearInView first. Row records what the delegate can see at
 * the moment it is told.
 */
#include "KZCheckBox.h"

#include "KZCheckBoxDelegate.h"
#include "SamplePopup.h"
#include "pf/nodes/MenuItem.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Row : kz::KZCheckBoxDelegate {
    std::vector<bool> seen;
    std::vector<bool> checkedImageShown;
    void KZCheckBoxDidChecked(kz::KZCheckBox* box) override
    {
        seen.push_back(box->isChecked());
        // A box without items records false here instead of reading through null.
        checkedImageShown.push_back(box->getCheckedItem() && box->getCheckedItem()->isVisible());
    }
};

class KZCheckBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = startScreen();
        popup = readSamplePopup(nullptr);
        ASSERT_NE(popup, nullptr);
        box = popup->checkBox;
        ASSERT_NE(box, nullptr);
        box->setDelegate(&row);
    }
    // Tag 1 is the unchecked image and tag 2 the checked one.
    pf::MenuItem* item(int tag) { return static_cast<pf::MenuItem*>(box->getChildByTag(tag)); }

    pf::Scene* scene = nullptr;
    SamplePopup* popup = nullptr;
    kz::KZCheckBox* box = nullptr;
    Row row;
};

} // namespace

TEST_F(KZCheckBoxTest, BeforeEnteringSetCheckedOnlyStoresTheState)
{
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    EXPECT_TRUE(box->isChecked());
    // The designer's visibility stands until the box knows its items.
    EXPECT_TRUE(item(1)->isVisible());
    EXPECT_FALSE(item(2)->isVisible());

    popup->appearInView(scene);
    EXPECT_TRUE(item(1)->isVisible());
    // Entering does not apply the state stored earlier; setting the same value again does.
    box->setChecked(true);
    EXPECT_FALSE(item(1)->isVisible());
    EXPECT_TRUE(item(2)->isVisible());
    // Setting the state from code does not tell the delegate.
    EXPECT_TRUE(row.seen.empty());
}

TEST_F(KZCheckBoxTest, EachClickTogglesThenTellsTheDelegate)
{
    popup->appearInView(scene);
    EXPECT_EQ(box->getUncheckedItem(), item(1));
    EXPECT_EQ(box->getCheckedItem(), item(2));
    for (int i = 0; i < 3; ++i)
        pf::test::Touch::tap(40, 100);
    EXPECT_EQ(row.seen, (std::vector<bool>{true, false, true}));
    // The images had already switched when the delegate was told.
    EXPECT_EQ(row.checkedImageShown, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(item(2)->isVisible());
    EXPECT_FALSE(item(1)->isVisible());
}

TEST_F(KZCheckBoxTest, ABoxWithoutItsItemsStillToggles)
{
    kz::KZCheckBox* bare = kz::KZCheckBox::create();
    bare->setDelegate(&row);
    scene->addChild(bare);
    bare->handlerClick(nullptr);
    bare->setChecked(false);
    // Only the click is recorded; the setChecked after it adds nothing.
    EXPECT_EQ(row.seen, std::vector<bool>{true});
    EXPECT_FALSE(bare->isChecked());
}
