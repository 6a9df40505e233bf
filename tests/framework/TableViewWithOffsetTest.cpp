/*
 * Checks how a table view's scroll range is computed, widened by margins and applied to drags, and
 * what the factory hands back. The Columns source supplies the cell count and one size for all
 * cells, from which the expected content sizes and offsets follow. Most scrolling numbers come
 * from carousel(), whose eight 50-wide columns make a 400-wide content in a 200-wide view.
 */
#include "TableViewWithOffset.h"

#include "TableViewFactory.h"
#include "support/RunningScene.h"

#include "pf/lists/TableViewCell.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/scene/Scene.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

namespace {

using pf::Point;
using pf::Size;
using TouchInput = pf::test::Touch;

struct Columns : pf::TableViewDataSource {
    Size cellSizeForTable(pf::TableView*) override { return size; }
    unsigned int numberOfCellsInTableView(pf::TableView*) override { return count; }
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override
    {
        ++asked;
        lastAsked = idx;
        // A cell the table has retired is reused first, and a new one is made only when there is
        // none to take.
        pf::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : pf::TableViewCell::create();
    }
    Size size{50.0f, 100.0f};
    unsigned int count = 8;
    int asked = 0;
    unsigned int lastAsked = 0;
};

class TableViewWithOffsetTest : public testing::Test {
protected:
    void SetUp() override { scene = bimtest::runScene(); }

    // The direction is set before reloadData(), so the cells are laid out in a row. The view
    // covers x 100 to 300 and y 50 to 150 when its parent sits at the origin, which is why the
    // drag test starts at (150, 100).
    TableViewWithOffset* carousel()
    {
        TableViewWithOffset* table = TableViewWithOffset::create(&columns, Size(200.0f, 100.0f));
        table->setDirection(pf::kScrollViewDirectionHorizontal);
        table->setBounceable(false);
        table->setPosition(100.0f, 50.0f);
        scene->addChild(table);
        table->reloadData();
        return table;
    }

    pf::Scene* scene = nullptr;
    Columns columns;
};

TEST_F(TableViewWithOffsetTest, CreateSetsTheDataSourceAndTheContentSize)
{
    TableViewWithOffset* table = TableViewWithOffset::create(&columns, Size(200.0f, 100.0f));
    EXPECT_EQ(table->getDataSource(), &columns);
    // Eight cells of 50 x 100 stacked vertically give 50 x 800, already known before any explicit
    // reload.
    EXPECT_EQ(table->getContentSize(), Size(50.0f, 800.0f)) << "vertical until told otherwise";
    EXPECT_EQ(table->getMinOffset(), Point());
    EXPECT_EQ(table->getMaxOffset(), Point());
}

TEST_F(TableViewWithOffsetTest, MarginsWidenTheClampedRangeAtBothEnds)
{
    TableViewWithOffset* table = carousel();
    struct Case {
        Point margin;
        float asked;
        float expected;
    } cases[] = {
        {{0, 0}, -1000.0f, -200.0f}, // the plain limits: content 400 in a 200 view
        {{0, 0}, 500.0f, 0.0f},      {{130, 0}, -1000.0f, -330.0f},
        {{130, 0}, 500.0f, 130.0f},  {{130, 0}, 60.0f, 60.0f},
    };
    for (const Case& c : cases) {
        // Both margins are set before the offset, because the offset is clamped when it is set. A
        // margin of 130 moves the lower end from 200 - 400 = -200 to -330 and the upper end from 0
        // to 130.
        table->setMinOffset(c.margin);
        table->setMaxOffset(c.margin);
        table->setContentOffset(Point(c.asked, 0.0f));
        EXPECT_EQ(table->getContentOffset().x, c.expected) << c.margin.x << " " << c.asked;
    }
    // The last case leaves the margin at 130, so these limits are the widened ones.
    EXPECT_EQ(table->minContainerOffset(), Point(-330.0f, 0.0f));
    EXPECT_EQ(table->maxContainerOffset(), Point(130.0f, 0.0f));
}

TEST_F(TableViewWithOffsetTest, DragIntoTheMarginStaysThereWithoutBounce)
{
    TableViewWithOffset* table = carousel();
    table->setMaxOffset(Point(130.0f, 0.0f));
    TouchInput::begin(1, 150.0f, 100.0f);
    TouchInput::move(1, 250.0f, 100.0f);
    // The finger has moved 250 to the right by now, well past the upper limit of 130.
    TouchInput::move(1, 400.0f, 100.0f);
    EXPECT_EQ(table->getContentOffset(), Point(130.0f, 0.0f)) << "the drag is clamped to the widened range";
    TouchInput::end(1);
    // The non-bouncing view ends its flick at once and has nothing to settle.
    EXPECT_EQ(table->getContentOffset(), Point(130.0f, 0.0f));
}

TEST_F(TableViewWithOffsetTest, FactoryReloadsAVerticalTableBeforeReturning)
{
    // Eight rows of 25 make 200 in a view 100 high, so showing the top row needs an offset of 100
    // - 200 = -100, and row 0 sits at 200 - 25 = 175.
    columns.size = Size(200.0f, 25.0f);
    pf::TableView* table =
        kz::TableViewFactory::createVertical(&columns, Size(200.0f, 100.0f), pf::kTableViewFillTopDown);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getDirection(), pf::kScrollViewDirectionVertical);
    EXPECT_EQ(table->getVerticalFillOrder(), pf::kTableViewFillTopDown);
    EXPECT_EQ(table->getContentSize(), Size(200.0f, 200.0f));
    EXPECT_EQ(table->getContentOffset(), Point(0.0f, -100.0f));
    ASSERT_NE(table->cellAtIndex(0), nullptr) << "rows are there without a reload by the caller";
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Point(0.0f, 175.0f));
    // The factory adds the table to no parent, which is left to the caller.
    EXPECT_EQ(table->getParent(), nullptr);
}

} // namespace
