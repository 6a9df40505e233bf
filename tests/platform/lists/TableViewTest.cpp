/*
 * Checks which rows a table builds, where it places them, how it recycles their cells and which
 * touch events it reports. The table asks the data source for the row count, sizes and cells, and
 * the source takes freed cells from the table before creating new ones. Scrolling or reloading
 * changes the set of visible rows, and the delegate logs each event in order. Row data has to be
 * in place before reloadData, which is why the fixture builds its table on request and not in
 * SetUp.
 */
#include "pf/lists/TableView.h"

#include "pf/lists/TableViewCell.h"
#include "pf/lists/TableViewDataSource.h"
#include "pf/lists/TableViewDelegate.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"
#include "support/VisibleRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::Point;
using pf::Size;
using TouchInput = pf::test::Touch;

// Rows 200 wide and 20 high unless `heights` says otherwise; cells are
// dequeued when the table has freed ones.
struct Rows : pf::TableViewDataSource {
    Size cellSizeForTable(pf::TableView*) override { return Size(200.0f, 20.0f); }
    Size tableCellSizeForIndex(pf::TableView* table, unsigned int idx) override
    {
        // Rows without an entry in heights use the common size, so a test can list just the first
        // few and leave the others at 20.
        return idx < heights.size() ? Size(200.0f, heights[idx]) : cellSizeForTable(table);
    }
    unsigned int numberOfCellsInTableView(pf::TableView*) override { return count; }
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override
    {
        // Logs each request in order, while created counts only the cells that had to be made.
        // Requests beyond that number were served by recycled cells.
        asked.push_back(idx);
        // Returns null when no freed cell is waiting, and only then is a new one made.
        pf::TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = pf::TableViewCell::create();
            ++created;
        }
        return cell;
    }

    unsigned int count = 10;
    std::vector<float> heights;
    std::vector<unsigned int> asked;
    int created = 0;
};

struct Events : pf::TableViewDelegate {
    void scrollViewDidScroll(pf::ScrollView*) override { log.push_back("scroll"); }
    void tableCellTouched(pf::TableView*, pf::TableViewCell* c) override { add("touched", c); }
    void tableCellHighlight(pf::TableView*, pf::TableViewCell* c) override { add("highlight", c); }
    void tableCellUnhighlight(pf::TableView*, pf::TableViewCell* c) override { add("unhighlight", c); }
    void tableCellWillRecycle(pf::TableView*, pf::TableViewCell* c) override { add("recycle", c); }
    void add(const char* what, pf::TableViewCell* c)
    {
        log.push_back(std::string(what) + " " + std::to_string(c->getIdx()));
    }
    // Drops the entries that begin with the given text. Searching backwards from position 0 can
    // match only at the start, so skipping "highlight" would still keep "unhighlight 1".
    std::vector<std::string> without(const std::string& skipped) const
    {
        std::vector<std::string> kept;
        for (const auto& l : log)
            if (l.rfind(skipped, 0) != 0) kept.push_back(l);
        return kept;
    }
    // Leaves the highlight, unhighlight and touched entries, so that touch tests need not depend
    // on how much the table scrolled or recycled.
    std::vector<std::string> touches() const
    {
        std::vector<std::string> kept;
        for (const auto& l : without("scroll"))
            if (l.rfind("recycle", 0) != 0) kept.push_back(l);
        return kept;
    }
    std::vector<std::string> log;
};

// A 200 x 100 table at (100, 50).
class TableViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::Director::shared()->setWinSizeOverride(Size(480.0f, 320.0f));
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
    }

    pf::TableView* makeTable(pf::TableViewVerticalFillOrder order, bool withDelegate = true)
    {
        pf::TableView* table = pf::TableView::create(&rows, Size(200.0f, 100.0f));
        // Fill order and delegate are set before reloadData, which lays out the rows. The log is
        // emptied afterwards, so a test sees just the events it causes itself.
        table->setVerticalFillOrder(order);
        if (withDelegate) table->setDelegate(&events);
        table->setPosition(100.0f, 50.0f);
        scene->addChild(table);
        table->reloadData();
        events.log.clear();
        return table;
    }

    static std::vector<unsigned int> shown(pf::TableView* table) { return bimtest::visibleRows(table); }
    // Both ends are included: range(0, 5) stands for six rows.
    static std::vector<unsigned int> range(unsigned int first, unsigned int last)
    {
        return bimtest::rowRange(first, last);
    }

    pf::Scene* scene = nullptr;
    Rows rows;
    Events events;
};

TEST_F(TableViewTest, FillOrderPlacesRowsAndTheFirstUpdateShowsTheStart)
{
    struct Case {
        pf::TableViewVerticalFillOrder order;
        std::vector<unsigned int> visible;
        unsigned int row;
        float rowY;
    } cases[] = {
        // Content 200 high, offset at the minimum (-100): content y 100..200 in
        // sight. A row that only touches the far edge of the view is built too.
        {pf::kTableViewFillTopDown, range(0, 5), 0, 180.0f},
        {pf::kTableViewFillBottomUp, range(5, 9), 5, 100.0f},
    };
    for (const Case& c : cases) {
        // Takes the previous case's table off the scene before the next one is added at the same
        // position.
        scene->removeAllChildren();
        pf::TableView* table = makeTable(c.order);
        EXPECT_EQ(table->getContentSize(), Size(200.0f, 200.0f));
        EXPECT_EQ(table->getContentOffset(), Point(0.0f, -100.0f));
        EXPECT_EQ(shown(table), c.visible) << c.order;
        pf::TableViewCell* cell = table->cellAtIndex(c.row);
        ASSERT_NE(cell, nullptr);
        // Filling from the top puts row 0 at 200 - 20 = 180; filling from the bottom puts row 5 at
        // 5 x 20 = 100. In the first case row 5 spans 80..100 and is built because it touches the
        // far edge, while in the second row 4 has the same span at the near edge and is left out.
        EXPECT_EQ(cell->getPosition(), Point(0.0f, c.rowY));
        EXPECT_EQ(cell->getAnchorPoint(), Point(0.0f, 0.0f));
        EXPECT_EQ(cell->getParent(), table->getContainer());
    }
}

TEST_F(TableViewTest, ScrollingRecyclesRowsOutOfSightAndBuildsTheNewOnes)
{
    pf::TableView* table = makeTable(pf::kTableViewFillTopDown);
    ASSERT_EQ(rows.created, 6);
    events.log.clear();

    // Content y 40..140 in sight: rows 3 (top edge at its top) to 8 (touching the bottom edge).
    table->setContentOffset(Point(0.0f, -40.0f));
    EXPECT_EQ(shown(table), range(3, 8));
    EXPECT_EQ(events.without("scroll"), (std::vector<std::string>{"recycle 0", "recycle 1", "recycle 2"}));
    EXPECT_EQ(events.log.front(), "scroll") << "the delegate hears of the scroll before the layout";
    EXPECT_EQ(rows.created, 6) << "rows 6 to 8 reuse the recycled cells";
    // Filling from the top, row 8 starts at 200 - 9 x 20 = 20 and ends at 40, exactly the bottom
    // of the visible part.
    EXPECT_EQ(table->cellAtIndex(8)->getPosition(), Point(0.0f, 20.0f));

    // Rows 3 to 5 stay in place, and the three cells freed by rows 6 to 8 serve rows 0 to 2, so
    // the created count does not change.
    table->setContentOffset(Point(0.0f, -100.0f));
    EXPECT_EQ(shown(table), range(0, 5));
    EXPECT_EQ(rows.created, 6);

    // Past the end of a table that does not bounce: clamped to the last rows.
    table->setBounceable(false);
    // The maximum offset is 0, so 500 is cut back to it and content y 0..100 is in sight: rows 5
    // to 9.
    table->setContentOffset(Point(0.0f, 500.0f));
    EXPECT_EQ(table->getContentOffset(), Point(0.0f, 0.0f));
    EXPECT_EQ(shown(table), range(5, 9));
}

TEST_F(TableViewTest, ReloadRecyclesEveryRowAndReusesTheCells)
{
    pf::TableView* table = makeTable(pf::kTableViewFillTopDown);
    // Keeps the cell pointers from before the reload. Six cells go into the pool and six are asked
    // for, so each of them must be back in the container afterwards.
    std::vector<pf::TableViewCell*> before;
    for (unsigned int i : shown(table))
        before.push_back(table->cellAtIndex(i));
    events.log.clear();
    rows.asked.clear();

    table->reloadData();
    EXPECT_EQ(events.without("scroll").size(), 6u);
    EXPECT_EQ(events.without("scroll")[0], "recycle 0");
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "scroll"), 1) << "one layout pass";
    EXPECT_EQ(rows.asked, range(0, 5));
    EXPECT_EQ(rows.created, 6) << "the freed pool served the reload";
    for (pf::TableViewCell* cell : before)
        EXPECT_EQ(cell->getParent(), table->getContainer());

    rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(shown(table).empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    // The rows that were on show went to the pool when the table became empty, so a cell can still
    // be dequeued although none is visible.
    EXPECT_NE(table->dequeueCell(), nullptr);
}

TEST_F(TableViewTest, GrowingTheRowsChangesOffsetsAndSizes)
{
    // Set before the table is made, because the reload in makeTable measures the rows. The seven
    // rows without an entry add 140 to the listed 90, for a content height of 230.
    rows.heights = {50.0f, 10.0f, 30.0f};
    pf::TableView* table = makeTable(pf::kTableViewFillTopDown);
    EXPECT_EQ(table->getContentSize(), Size(200.0f, 50 + 10 + 30 + 7 * 20.0f));
    // H = 230: row 0 spans 180..230, row 1 170..180, row 2 140..170.
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Point(0.0f, 180.0f));
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Point(0.0f, 170.0f));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Point(0.0f, 140.0f));
    // 130..230 in sight: rows 0 to 3 (row 3 spans 120..140).
    EXPECT_EQ(shown(table), range(0, 3));
}

TEST_F(TableViewTest, UpdateCellAtIndexRebuildsOneRow)
{
    pf::TableView* table = makeTable(pf::kTableViewFillTopDown);
    pf::TableViewCell* old = table->cellAtIndex(2);
    // Keeps the cell alive while it is out of the container, so that comparing the pointer stays
    // meaningful.
    old->retain();
    rows.asked.clear();
    // Row 2's cell is freed before the source is asked for a new one. With six cells created and
    // six on show the pool was empty, so the source gets this same cell back.
    table->updateCellAtIndex(2);
    EXPECT_EQ(rows.asked, std::vector<unsigned int>{2});
    EXPECT_EQ(table->cellAtIndex(2), old) << "its own recycled cell came back";
    EXPECT_EQ(shown(table), range(0, 5));
    // Valid rows are 0 to 9. An index equal to the count and the invalid marker are both ignored,
    // and the source is not asked again.
    table->updateCellAtIndex(10);
    table->updateCellAtIndex(pf::TableViewCell::kInvalidIndex);
    EXPECT_EQ(rows.asked.size(), 1u);
    old->release();
}

TEST_F(TableViewTest, TapHighlightsAndTouchesTheRowUnderIt)
{
    pf::TableView* table = makeTable(pf::kTableViewFillTopDown);
    // Row 1 spans container y 160..180, i.e. world y 110..130 with the content offset -100.
    TouchInput::tap(150.0f, 120.0f);
    EXPECT_EQ(events.touches(), (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));

    events.log.clear();
    TouchInput::begin(1, 150.0f, 120.0f);
    // Fifteen points are enough to count as a drag, which removes the highlight and prevents the
    // touched event at the end.
    TouchInput::move(1, 150.0f, 105.0f);
    TouchInput::end(1);
    EXPECT_EQ(events.touches(), (std::vector<std::string>{"highlight 1", "unhighlight 1"})) << "a drag touches nothing";
    // Gives the scrolling left over from the drag time to finish, then restores the offset so that
    // (150, 120) is over row 1 again.
    pf::test::runFrames(60, 1.0f / 60.0f);
    table->setContentOffset(Point(0.0f, -100.0f));

    events.log.clear();
    TouchInput::begin(1, 150.0f, 120.0f);
    TouchInput::cancel(1);
    EXPECT_EQ(events.touches(), (std::vector<std::string>{"highlight 1", "unhighlight 1"}));

    events.log.clear();
    TouchInput::begin(1, 150.0f, 120.0f);
    TouchInput::begin(2, 160.0f, 120.0f);
    TouchInput::end(1);
    TouchInput::end(2);
    EXPECT_EQ(events.touches(), (std::vector<std::string>{"highlight 1", "unhighlight 1"}))
        << "a second finger takes the highlight away";
}

TEST_F(TableViewTest, TouchBelowAShortListTouchesNoRow)
{
    // Two rows make 40 points of content in a view 100 high, so the offset is 100 - 40 = 60 and
    // the rows sit at the top. The first tap maps to container y 60 - 50 - 60 = -50, below both
    // rows.
    rows.count = 2;
    makeTable(pf::kTableViewFillTopDown);
    // Rows at world y 130..150 and 110..130; the rest of the view is empty.
    TouchInput::tap(150.0f, 60.0f);
    EXPECT_TRUE(events.touches().empty());
    TouchInput::tap(150.0f, 140.0f);
    EXPECT_EQ(events.touches().back(), "touched 0");
}

TEST_F(TableViewTest, TouchesWithoutADelegateAreSafe)
{
    // With no delegate set, a tap, a drag, a cancel, the frames after them and a reload must all
    // run through; the final check shows that rows are still laid out.
    pf::TableView* table = makeTable(pf::kTableViewFillTopDown, false);
    TouchInput::tap(150.0f, 120.0f);
    TouchInput::begin(1, 150.0f, 120.0f);
    TouchInput::move(1, 150.0f, 100.0f);
    TouchInput::end(1);
    TouchInput::begin(2, 150.0f, 120.0f);
    TouchInput::cancel(2);
    pf::test::runFrames(30, 1.0f / 60.0f);
    table->reloadData();
    EXPECT_FALSE(shown(table).empty());
}

TEST_F(TableViewTest, DirectLayoutCallFollowsAContainerMovedByOtherMeans)
{
    pf::TableView* table = makeTable(pf::kTableViewFillTopDown);
    // Moving the container directly bypasses setContentOffset, so no layout follows until
    // scrollViewDidScroll is called. At -80, content y 80..180 is in sight: row 1 ends at 180 and
    // row 6 touches 80.
    table->getContainer()->setPosition(0.0f, -80.0f);
    EXPECT_EQ(shown(table), range(0, 5)) << "nothing happens until asked";
    table->scrollViewDidScroll(table);
    EXPECT_EQ(shown(table), range(1, 6));
}

TEST_F(TableViewTest, HorizontalTablesLayOutLeftToRight)
{
    struct Wide : Rows {
        Size cellSizeForTable(pf::TableView*) override { return Size(50.0f, 100.0f); }
        Size tableCellSizeForIndex(pf::TableView* t, unsigned int) override { return cellSizeForTable(t); }
    } wide;
    pf::TableView* table = pf::TableView::create(&wide, Size(200.0f, 100.0f));
    // The direction is set before reloadData, so the first layout already runs along x: ten cells
    // of 50 give a width of 500.
    table->setDirection(pf::kScrollViewDirectionHorizontal);
    table->setPosition(100.0f, 50.0f);
    scene->addChild(table);
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(500.0f, 100.0f));
    EXPECT_EQ(table->getContentOffset(), Point(0.0f, 0.0f));
    // Content x 0..200 is in sight, and row 4 starts at 200, so it is built for touching the far
    // edge. At offset -120 the range is 120..320, from row 2 (100..150) to row 6 (300..350).
    EXPECT_EQ(shown(table), range(0, 4));
    EXPECT_EQ(table->cellAtIndex(3)->getPosition(), Point(150.0f, 0.0f));
    table->setContentOffset(Point(-120.0f, 0.0f));
    EXPECT_EQ(shown(table), range(2, 6));
}

} // namespace
