/*
 * Checks a view that shows a list of items as pages side by side, with a row of indicator sprites
 * marking the current page. The fixture supplies an array that mixes strings and a node;
 * loadWithItemsPage turns it into pages and indicators, and goToNextPage changes the page number
 * at once while the content offset follows over later frames. Tests therefore run frames by hand
 * before reading the new offset. Loading again replaces the earlier pages and row.
 */
#include "KZScrollView.h"

#include "pf/base/Array.h"
#include "pf/base/String.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::Point;
using pf::Size;

// A 100 x 80 paged view at (50, 40), three pages: two texts around a node.
class KZScrollViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before anything is loaded, so that the indicator images come from the fixture
        // folder; the expected row sizes depend on their width.
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/tests/framework/fixtures/lists/");
        scene = bimtest::runScene();
        view = kz::KZScrollView::create();
        view->setViewSize(Size(100.0f, 80.0f));
        view->setPosition(50.0f, 40.0f);
        scene->addChild(view);
        node = pf::Node::create();
        items = pf::Array::create();
        items->addObject(pf::String::create("first"));
        items->addObject(node);
        items->addObject(pf::String::create("third"));
    }

    // Gives the file names of the indicator images in page order. Without a slash in the key,
    // find_last_of returns npos, npos + 1 wraps to 0 and the whole key is kept.
    std::vector<std::string> indicatorImages() const
    {
        std::vector<std::string> keys;
        for (unsigned int i = 0; i < view->getIndicators()->count(); ++i) {
            std::string key = static_cast<pf::Sprite*>(view->getIndicators()->objectAtIndex(i))->getTextureKey();
            keys.push_back(key.substr(key.find_last_of('/') + 1));
        }
        return keys;
    }

    pf::Scene* scene = nullptr;
    kz::KZScrollView* view = nullptr;
    // The middle entry of items, held here so that tests can check that this very object becomes a
    // page.
    pf::Node* node = nullptr;
    pf::Array* items = nullptr;
};

TEST_F(KZScrollViewTest, PagesLieSideBySideInTheirOwnContainer)
{
    view->loadWithItemsPage(items);
    pf::Node* pages = view->getPageContainer();
    EXPECT_EQ(view->getContainer(), pages);
    // Three pages of 100 make 300, and page i is centred at 100 * i + 50, so the first text is at
    // x = 50 and the node at 150.
    EXPECT_EQ(pages->getContentSize(), Size(300.0f, 80.0f));
    ASSERT_EQ(pages->getChildrenCount(), 3u);
    auto* text = dynamic_cast<pf::LabelTTF*>(pages->getChildren()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "first");
    EXPECT_EQ(text->getFontName(), "Arial");
    EXPECT_EQ(text->getFontSize(), 12.0f);
    EXPECT_EQ(text->getDimensions(), Size(60.0f, 40.0f));
    EXPECT_EQ(text->getPosition(), Point(50.0f, 40.0f));
    EXPECT_EQ(pages->getChildren()[1], node) << "node pages are used as they are";
    EXPECT_EQ(node->getPosition(), Point(150.0f, 40.0f));
    EXPECT_EQ(node->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(KZScrollViewTest, IndicatorsSitUnderTheViewInItsParent)
{
    view->loadWithItemsPage(items);
    pf::Node* row = view->getIndicatorNode();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getParent(), scene);
    // Centred on the view, 50 + 100 / 2 = 100, and 10 below its y of 40.
    EXPECT_EQ(row->getPosition(), Point(100.0f, 30.0f));
    // Sprites 12 wide: a step of 12 / 2 + 10.
    EXPECT_EQ(row->getContentSize(), Size(48.0f, 32.0f));
    ASSERT_EQ(view->getIndicators()->count(), 3u);
    EXPECT_EQ(static_cast<pf::Node*>(view->getIndicators()->objectAtIndex(2))->getPosition(), Point(32.0f, 30.0f));
    EXPECT_EQ(indicatorImages(),
              (std::vector<std::string>{"indicator_page_on.png", "indicator_page_off.png", "indicator_page_off.png"}));
}

TEST_F(KZScrollViewTest, NextPageScrollsWithAnimationAndWrapsToTheFirst)
{
    // Set before loading, which builds the indicators. The off image is not set, so the other
    // pages keep the default one.
    view->setImgIndicatorOn(pf::String::create("dot_on.png"));
    view->loadWithItemsPage(items);
    view->goToNextPage();
    EXPECT_EQ(view->getCurrentPage(), 1);
    EXPECT_EQ(view->getContentOffset(), Point(0.0f, 0.0f)) << "animated: nothing moved yet";
    // Twelve frames of 1/60 s are 0.2 s, enough for the scroll to end. The container moves left,
    // so page 1 is at offset -100.
    pf::test::runFrames(12, 1.0f / 60.0f);
    EXPECT_EQ(view->getContentOffset(), Point(-100.0f, 0.0f));
    EXPECT_EQ(indicatorImages()[1], "dot_on.png");

    view->goToNextPage();
    pf::test::runFrames(12, 1.0f / 60.0f);
    view->goToNextPage();
    EXPECT_EQ(view->getCurrentPage(), 0);
    pf::test::runFrames(12, 1.0f / 60.0f);
    EXPECT_EQ(view->getContentOffset(), Point(0.0f, 0.0f));
    EXPECT_EQ(indicatorImages(),
              (std::vector<std::string>{"dot_on.png", "indicator_page_off.png", "indicator_page_off.png"}));
}

TEST_F(KZScrollViewTest, ReloadingReplacesPagesAndIndicators)
{
    view->loadWithItemsPage(items);
    pf::Node* firstRow = view->getIndicatorNode();
    // The extra reference keeps the old row alive once the view lets go of it, so that its parent
    // can still be read.
    firstRow->retain();
    view->loadWithItemsPage(items);
    EXPECT_EQ(firstRow->getParent(), nullptr);
    firstRow->release();
    EXPECT_EQ(view->getIndicators()->count(), 3u);
    EXPECT_EQ(node->getParent(), view->getPageContainer());

    // With no pages there is nothing to wrap around, so the page number has to stay 0.
    view->loadWithItemsPage(pf::Array::create());
    view->goToNextPage();
    EXPECT_EQ(view->getCurrentPage(), 0);
    EXPECT_EQ(view->getIndicators()->count(), 0u);
}

} // namespace
