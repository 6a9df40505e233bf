/*
 * Exercises a sectioned table in a running scene by feeding it rows from a Source, injecting
 * touches and frames, and comparing cells, offsets and delegate calls with worked-out positions.
 * The usual path is to adjust the source, call load(), then act on the table and read back its
 * state or the Delegate's log. Content y grows upwards, so row 0 has the highest position, and the
 * offset for the first rows is the view height minus the content height.
 */
#include "KZTableView.h"

#include "KZIndexPath.h"
#include "KZScrollBar.h"
#include "KZTableViewDataSource.h"
#include "KZTableViewDelegate.h"
#include "KZTableViewSection.h"
#include "support/RunningScene.h"
#include "support/VisibleRows.h"

#include "pf/base/Array.h"
#include "pf/base/String.h"
#include "pf/lists/TableViewCell.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using kz::KZIndexPath;
using pf::Point;
using pf::Size;
using TouchInput = pf::test::Touch;

constexpr float kFrame = 1.0f / 60.0f;

// Rows of the given heights per section, 200 wide. Section 0 gets a header
// node of `headerHeight` when it is above 0; the others get the default one.
struct Source : kz::KZTableViewDataSource {
    // Pairs with the retain in viewForSection; the field is null when no test asked for a header.
    ~Source() override { pf::safeRelease(header); }

    Size cellSizeForTableAtIdxInSection(pf::TableView* table, KZIndexPath* path) override
    {
        sizePaths.insert(path);
        auto* kzTable = static_cast<kz::KZTableView*>(table);
        // The table's shared path is recognised by address, not by value, so a temporary path for
        // the same row and section is not counted.
        if (kzTable->retrieveIndexPath(path->getRow(), path->getSection()) == path) sharedSizeQueries++;
        const auto section = static_cast<std::size_t>(path->getSection());
        const auto row = static_cast<std::size_t>(path->getRow());
        // The whole-table size asks for row 0 of section 0 even when it is empty.
        if (section >= heights.size() || row >= heights[section].size()) return Size(200.0f, 20.0f);
        return Size(200.0f, heights[section][row]);
    }
    int numberOfCellsForSectionInTableView(pf::TableView*, int section) override
    {
        // at() throws on an unknown section, so a wrong section number from the table shows up
        // here, while the size question above tolerates one.
        return static_cast<int>(heights.at(section).size());
    }
    pf::TableViewCell* tableCellAtIndexPath(pf::TableView* table, KZIndexPath* path) override
    {
        cellPaths.push_back(path);
        // A freed cell is used first and a new one made only when the pool is empty, as a real
        // data source would do.
        pf::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : pf::TableViewCell::create();
    }
    int numberOfSectionsInTableView(pf::TableView*) override { return static_cast<int>(heights.size()); }
    pf::Array* sectionIndexTitlesForTableView(pf::TableView*) override { return titles; }
    pf::Node* viewForSection(int section) override
    {
        // Null for a later section makes the table build its default header. Null for section 0
        // makes it treat the data as having no sections at all.
        if (section != 0 || headerHeight <= 0.0f) return nullptr;
        // The node is made once and handed out again on each reload. Retaining it keeps it valid
        // while the table drops its old headers.
        if (!header) {
            header = pf::Node::create();
            header->retain();
            header->setContentSize(Size(200.0f, headerHeight));
        }
        return header;
    }

    // Ten rows of 20 give a content height of 200, twice the view height of 100, so offsets run
    // from -100 (first rows) to 0 (last rows).
    std::vector<std::vector<float>> heights{std::vector<float>(10, 20.0f)};
    float headerHeight = 0.0f;
    pf::Node* header = nullptr;
    // Borrowed: this struct does not release it, so a test that sets it retains the array and
    // releases it itself.
    pf::Array* titles = nullptr;
    std::set<KZIndexPath*> sizePaths;
    int sharedSizeQueries = 0;
    std::vector<KZIndexPath*> cellPaths;
};

// Touch callbacks go into one list of texts so that their order can be compared, while scrolling
// and deceleration are only counted.
struct Delegate : kz::KZTableViewDelegate {
    void tableCellTouchedAtIndexPath(pf::TableView*, pf::TableViewCell*, KZIndexPath* path) override
    {
        touchedPaths.push_back(path);
        log.push_back("touched " + std::to_string(path->getRow()) + "/" + std::to_string(path->getSection()));
    }
    // Logged so that an exact log comparison fails if this call is made in addition to the index
    // path version.
    void tableCellTouched(pf::TableView*, pf::TableViewCell*) override { log.push_back("plain touched"); }
    void tableCellHighlight(pf::TableView*, pf::TableViewCell* c) override
    {
        log.push_back("highlight " + std::to_string(c->getIdx()));
    }
    void tableCellUnhighlight(pf::TableView*, pf::TableViewCell* c) override
    {
        log.push_back("unhighlight " + std::to_string(c->getIdx()));
    }
    void scrollViewWillBeginDragging(pf::ScrollView*) override { log.push_back("drag"); }
    void scrollViewDidEndDecelerating(pf::ScrollView*) override { ++endDecelerating; }
    void scrollViewDidScroll(pf::ScrollView*) override { ++scrolls; }

    std::vector<std::string> log;
    std::vector<KZIndexPath*> touchedPaths;
    int endDecelerating = 0;
    int scrolls = 0;
};

// A 200 x 100 table at (100, 50) of a running scene.
class KZTableViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = bimtest::runScene();
        table = kz::KZTableView::create();
        table->setViewSize(Size(200.0f, 100.0f));
        // World y is 50 + offset + content y. With the default rows at offset -100, row 0 at
        // content y 180..200 is therefore touched at world y 130..150.
        table->setPosition(100.0f, 50.0f);
        scene->addChild(table);
    }

    // The source must be set before the reload that queries it. The log is cleared last, so a test
    // sees only the calls it causes; the two counters are not reset here.
    void load(bool withDelegate = true)
    {
        table->setDataSource(&source);
        if (withDelegate) table->setDelegate(&delegate);
        table->reloadData();
        delegate.log.clear();
    }

    std::vector<unsigned int> shown() { return bimtest::visibleRows(table); }
    static std::vector<unsigned int> range(unsigned int first, unsigned int last)
    {
        return bimtest::rowRange(first, last);
    }

    pf::Scene* scene = nullptr;
    kz::KZTableView* table = nullptr;
    Source source;
    Delegate delegate;
};

TEST_F(KZTableViewTest, FirstReloadShowsTheFirstRowsAtTheTop)
{
    source.heights = {{30.0f, 20.0f, 50.0f, 20.0f, 20.0f, 20.0f}};
    load();
    EXPECT_FALSE(table->isSectioned());
    EXPECT_EQ(table->getContentSize(), Size(200.0f, 160.0f));
    // The top of the content is aligned with the top of the view: 100 - 160 = -60.
    EXPECT_EQ(table->getContentOffset(), Point(0.0f, -60.0f));
    // Content y 60..160 in sight: rows 0 (130..160), 1 (110..130), 2 (60..110).
    EXPECT_EQ(shown(), range(0, 2));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Point(0.0f, 130.0f));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Point(0.0f, 60.0f));
    EXPECT_EQ(table->cellAtIndex(2)->getContentSize(), Size(200.0f, 50.0f));
    EXPECT_EQ(source.sharedSizeQueries, static_cast<int>(shown().size()))
        << "only the per-cell size question gets the shared path";
}

// An edge shared by two rows goes to the upper one, so y 180 is row 0 and 179.9 is row 1. Points
// outside the content take the nearest row: 250 gives row 0 and -40 gives row 9.
TEST_F(KZTableViewTest, BoundaryPointsBelongToTheUpperOrLeftRow)
{
    load();
    // H = 200; row r spans 200 - 20 (r + 1) .. 200 - 20 r.
    struct Case {
        float y;
        int row;
    } vertical[] = {{200.0f, 0}, {250.0f, 0}, {180.0f, 0}, {179.9f, 1}, {160.0f, 1}, {1.0f, 9}, {-40.0f, 9}};
    for (const Case& c : vertical)
        EXPECT_EQ(table->__kzIndexFromOffset(Point(5.0f, c.y)).getRow(), c.row) << c.y;

    table->setDirection(pf::kScrollViewDirectionHorizontal);
    // Sizes are fixed at 50 wide, so the heights given below only set the number of rows: 4 x 50 =
    // 200.
    struct Wide : Source {
        Size cellSizeForTableAtIdxInSection(pf::TableView*, KZIndexPath*) override { return Size(50.0f, 100.0f); }
    } wide;
    wide.heights = {std::vector<float>(4, 0.0f)};
    table->setDataSource(&wide);
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(200.0f, 100.0f));
    struct HCase {
        float x;
        int row;
    } horizontal[] = {{0.0f, 0}, {50.0f, 0}, {50.1f, 1}, {150.0f, 2}, {199.0f, 3}, {900.0f, 3}};
    for (const HCase& c : horizontal)
        EXPECT_EQ(table->__kzIndexFromOffset(Point(c.x, 5.0f)).getRow(), c.row) << c.x;
    // `wide` is destroyed when the test returns, while the table still belongs to the scene, so
    // the table is pointed back at the fixture's source.
    table->setDataSource(&source);
}

// The distance from the top is what a reload keeps. At offset -60 the view is 40 below its top
// offset of -100; with 14 rows the top offset is 100 - 280 = -180, and the same 40 gives -140.
TEST_F(KZTableViewTest, GrowingContentKeepsTheTopRowsInPlace)
{
    load();
    table->setContentOffset(Point(0.0f, -60.0f));
    // The cell measured is row 2, the topmost one in sight: content y 60..160 is shown and row 2
    // spans 140..160.
    const Point rowZeroOnScreen = table->cellAtIndex(2)->convertToWorldSpace(Point());
    source.heights[0].resize(14, 20.0f);
    table->reloadData();
    EXPECT_EQ(table->getContentSize().height, 280.0f);
    EXPECT_EQ(table->getContentOffset(), Point(0.0f, -140.0f));
    ASSERT_NE(table->cellAtIndex(2), nullptr);
    EXPECT_EQ(table->cellAtIndex(2)->convertToWorldSpace(Point()), rowZeroOnScreen);
}

TEST_F(KZTableViewTest, SectionsFlattenIdentifiersAndStackHeaders)
{
    source.heights = {{20.0f, 20.0f}, {20.0f, 20.0f, 20.0f}, {20.0f}};
    source.headerHeight = 10.0f;
    source.titles = pf::Array::create();
    for (const char* t : {"A", "B", "C"})
        source.titles->addObject(pf::String::create(t));
    // The source does not own the titles, and the array is needed until the second reload below,
    // so the test holds its own reference.
    source.titles->retain();
    load();

    ASSERT_TRUE(table->isSectioned());
    EXPECT_EQ(table->getTotalRows(), 6);
    EXPECT_EQ(table->getRowsPerSection(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(table->getSectionHeaderHeight(), 10.0f);
    // The height of section 0's header counts for each section, even though the default header
    // nodes are 30 high.
    EXPECT_EQ(table->getContentSize().height, 6 * 20.0f + 3 * 10.0f);

    // Identifiers number the rows straight through the sections: section 1 starts at 2 after the
    // two rows of section 0, so its row 2 is identifier 4.
    struct Case {
        unsigned int id;
        int row, section;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {4, 2, 1}, {5, 0, 2}};
    for (const Case& c : cases) {
        KZIndexPath* path = table->getIndexPathWithIdentifier(c.id);
        ASSERT_NE(path, nullptr) << c.id;
        EXPECT_EQ(*path, KZIndexPath(c.row, c.section)) << c.id;
        // Pointers are compared on purpose: both lookups must return the same stored object, not
        // equal copies.
        EXPECT_EQ(path, table->retrieveIndexPath(c.row, c.section)) << "shared";
        EXPECT_EQ(table->getIdenfierAtIndexPath(*path), c.id);
    }
    // Six rows use identifiers 0 to 5, so 6 is the first one without a path.
    EXPECT_EQ(table->getIndexPathWithIdentifier(6), nullptr);

    // H = 150: header A 140..150, rows 100..140, header B 90..100, rows 30..90, header C 20..30, row 0..20.
    pf::Array* headers = table->getSectionHeaders();
    ASSERT_EQ(headers->count(), 3u);
    EXPECT_EQ(headers->objectAtIndex(0), source.header);
    EXPECT_EQ(source.header->getPosition(), Point(0.0f, 140.0f));
    auto* second = dynamic_cast<kz::KZTableViewSection*>(headers->objectAtIndex(1));
    ASSERT_NE(second, nullptr) << "sections without a header node get the default one";
    // Stacked by its own height (30) under section 0's rows, so it overlaps
    // row 0 of its section, which is placed with the common height (10).
    EXPECT_EQ(second->getPosition(), Point(0.0f, 70.0f));
    EXPECT_EQ(second->getParent(), table->getContainer());
    EXPECT_EQ(second->getContentSize(), Size(200.0f, 30.0f));
    // The default header shows its title in a label among its children; section 1 must have picked
    // the title at index 1.
    bool titled = false;
    for (pf::Node* child : second->getChildren())
        if (auto* label = dynamic_cast<pf::LabelTTF*>(child)) titled = label->getString() == "B";
    EXPECT_TRUE(titled);

    // The origin of the section's first row: 150, less header 10, rows 40, header 10 and the row's
    // own 20, leaves 70.
    EXPECT_EQ(table->_kzoffsetFromIndex(KZIndexPath(0, 1)), Point(0.0f, 70.0f));
    EXPECT_EQ(table->sectionFromOffset(Point(5.0f, 120.0f)), 0);
    EXPECT_EQ(table->sectionFromOffset(Point(5.0f, 50.0f)), 1);
    EXPECT_EQ(table->sectionFromOffset(Point(5.0f, 5.0f)), 2);
    // With sections, a point below the content falls back to the very first row, unlike the plain
    // table, where it gives the last one.
    EXPECT_EQ(table->__kzIndexFromOffset(Point(5.0f, -10.0f)), KZIndexPath(0, 0)) << "below the content";

    table->reloadData();
    EXPECT_EQ(table->getSectionHeaders()->count(), 3u) << "headers are replaced, not stacked";
    source.titles->release();
    // Cleared so that the source does not go on returning an array it holds no reference to.
    source.titles = nullptr;
}

TEST_F(KZTableViewTest, NoHeaderForSectionZeroMeansNoSections)
{
    // headerHeight stays 0, so the source returns no node for section 0 and the three rows of
    // section 1 are left out: 2 x 20 = 40.
    source.heights = {{20.0f, 20.0f}, {20.0f, 20.0f, 20.0f}};
    load();
    EXPECT_FALSE(table->isSectioned());
    EXPECT_EQ(table->getContentSize().height, 40.0f) << "only section 0 counts";
    EXPECT_EQ(table->sectionFromOffset(Point(5.0f, 5.0f)), 0);
    EXPECT_EQ(table->getSectionHeaders()->count(), 0u);
}

TEST_F(KZTableViewTest, TouchReportsTheSharedIndexPathOfTheRow)
{
    load();
    // Row 1 spans container y 160..180, world y 110..130.
    TouchInput::tap(150.0f, 120.0f);
    // A plain tap already reports the start of a drag, and the highlight is taken back before the
    // touch is reported. The list is exact, so the version without a path must not be called too.
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"drag", "highlight 1", "unhighlight 1", "touched 1/0"}));
    // Another point of the same row has to report the same path object, not a fresh one with equal
    // values.
    TouchInput::tap(150.0f, 125.0f);
    ASSERT_EQ(delegate.touchedPaths.size(), 2u);
    EXPECT_EQ(delegate.touchedPaths[0], delegate.touchedPaths[1]);
    EXPECT_EQ(delegate.touchedPaths[0], table->retrieveIndexPath(1, 0));
    EXPECT_NE(std::find(source.cellPaths.begin(), source.cellPaths.end(), table->retrieveIndexPath(1, 0)),
              source.cellPaths.end())
        << "cells are asked for with the shared path";

    delegate.log.clear();
    // Moving 20 away turns the press into a scroll: the highlight is removed and no touch is
    // reported.
    TouchInput::begin(1, 150.0f, 120.0f);
    TouchInput::move(1, 150.0f, 100.0f);
    TouchInput::end(1);
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"drag", "highlight 1", "unhighlight 1"}));

    delegate.log.clear();
    // A hidden table must ignore the tap completely, so not even "drag" is logged.
    table->setVisible(false);
    TouchInput::tap(150.0f, 120.0f);
    EXPECT_TRUE(delegate.log.empty());
}

TEST_F(KZTableViewTest, TouchesWithoutADelegateDoNotCrash)
{
    // Covers the moments that would call a delegate: a tap, a drag with the frames after its
    // release, and two fingers down at once.
    load(false);
    TouchInput::tap(150.0f, 120.0f);
    TouchInput::begin(1, 150.0f, 120.0f);
    TouchInput::move(1, 150.0f, 60.0f);
    TouchInput::end(1);
    pf::test::runFrames(60, kFrame);
    TouchInput::begin(2, 150.0f, 120.0f);
    TouchInput::begin(3, 160.0f, 120.0f);
    TouchInput::end(2);
    TouchInput::end(3);
    EXPECT_FALSE(shown().empty());
}

TEST_F(KZTableViewTest, EmptyTableShowsNothingAndScrollingIsSilent)
{
    source.heights = {{}};
    load();
    // load() leaves this counter alone, so calls made during the reload are dropped here.
    delegate.scrolls = 0;
    // Called directly and then through an offset change, because neither route may reach the
    // delegate while there are no rows.
    table->scrollViewDidScroll(table);
    table->setContentOffset(Point(0.0f, -10.0f));
    EXPECT_EQ(delegate.scrolls, 0);
    EXPECT_TRUE(shown().empty());
    // The touch still begins a drag, but there is no cell to highlight or report.
    TouchInput::tap(150.0f, 120.0f);
    EXPECT_EQ(delegate.log, std::vector<std::string>{"drag"});
}

TEST_F(KZTableViewTest, FlickPastTheTopSnapsBackWithoutAnEndReport)
{
    load();
    TouchInput::begin(1, 150.0f, 120.0f);
    TouchInput::move(1, 150.0f, 100.0f);
    TouchInput::move(1, 150.0f, 90.0f);
    // The finger moved down by 20 and 10, which takes the content 30 beyond its top offset of
    // -100.
    ASSERT_EQ(table->getContentOffset(), Point(0.0f, -130.0f));
    TouchInput::end(1);
    // A single frame brings the content back to the limit and ends the deceleration; the later
    // frames show that nothing moves afterwards and that no end is reported.
    pf::test::step(kFrame);
    EXPECT_EQ(table->getContentOffset(), Point(0.0f, -100.0f));
    EXPECT_FALSE(table->isDecelerating());
    pf::test::runFrames(20, kFrame);
    EXPECT_EQ(table->getContentOffset(), Point(0.0f, -100.0f));
    EXPECT_EQ(delegate.endDecelerating, 0);
}

TEST_F(KZTableViewTest, FlickDecaysTwiceAFrameAndReportsItsEnd)
{
    load();
    table->setContentOffset(Point(0.0f, -60.0f));
    TouchInput::begin(1, 150.0f, 100.0f);
    TouchInput::move(1, 150.0f, 110.0f);
    TouchInput::move(1, 150.0f, 114.0f);
    // -60 plus moves of 10 and 4. The last move sets the flick's starting speed of 4 per frame.
    ASSERT_EQ(table->getContentOffset(), Point(0.0f, -46.0f));
    TouchInput::end(1);

    pf::test::step(kFrame);
    // The engine's step moves 4 and decays to 3.8; then the extra move of 3.8 and decay to 3.61.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -46.0f + 4.0f + 3.8f);
    EXPECT_TRUE(table->isDecelerating());
    EXPECT_EQ(delegate.endDecelerating, 0);

    ASSERT_TRUE(pf::test::runUntil([&] { return !table->isDecelerating(); }, 120));
    // At least one report is required; the exact number is left open.
    EXPECT_GE(delegate.endDecelerating, 1);
    pf::test::runFrames(20, kFrame);
    // The flick must come to rest between the limits, 100 - 200 = -100 and 0.
    EXPECT_GE(table->getContentOffset().y, -100.0f);
    EXPECT_LE(table->getContentOffset().y, 0.0f);
}

TEST_F(KZTableViewTest, ReplacingACellPutsTheNewOneInItsPlace)
{
    load();
    pf::TableViewCell* old = table->cellAtIndex(1);
    // The extra reference keeps the pointer valid for the comparisons below, whatever the table
    // does with the cell it removes.
    old->retain();
    pf::TableViewCell* fresh = pf::TableViewCell::create();
    table->replaceCellAtIndexWithCell(table->retrieveIndexPath(1, 0), fresh);
    EXPECT_EQ(table->cellAtIndex(1), fresh);
    // Row 1 starts at 200 - 2 x 20 = 160, the place the old cell had.
    EXPECT_EQ(fresh->getPosition(), Point(0.0f, 160.0f));
    EXPECT_EQ(fresh->getParent(), table->getContainer());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(table->dequeueCell(), old) << "the replaced cell went to the freed pool";
    old->release();

    table->resetTableView();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    // A reset discards the cells instead of pooling them, so nothing is left to reuse and the next
    // reload starts from new cells.
    EXPECT_EQ(table->dequeueCell(), nullptr);
    table->reloadData();
    // Content y 100..200: the row touching the bottom edge belongs to the one above.
    EXPECT_EQ(shown(), range(0, 4));
}

TEST_F(KZTableViewTest, ScrollBarStandsBesideTheTableAndFollowsIt)
{
    load();
    kz::KZScrollBar* bar = table->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isDrawn());
    EXPECT_EQ(bar->getParent(), scene);
    EXPECT_EQ(bar->getZOrder(), table->getZOrder() + 1);
    // The bar is a sibling of the table, so its position is in scene coordinates: the table's x of
    // 100 plus its width of 200.
    EXPECT_EQ(bar->getPosition(), Point(300.0f, 50.0f));
    // The scroller's share of the bar equals the visible share of the content: 100 x 100 / 200 =
    // 50. That leaves 50 to travel, so an offset of -50, half of the scroll range, puts it at 25.
    EXPECT_EQ(bar->getScroller()->getContentSize(), Size(10.0f, 50.0f)) << "content twice the bar";
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(0.0f, 50.0f)) << "first rows in sight: at the top";
    table->setContentOffset(Point(0.0f, 0.0f));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(0.0f, 0.0f));
    table->setContentOffset(Point(0.0f, -50.0f));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(0.0f, 25.0f));
}

} // namespace
