/*
 * Lays items out side by side as pages in one wide container and keeps a row of indicator sprites
 * below the view. loadWithItemsPage stores the items, then builds pages, indicators and the
 * highlight in that order. Page index, item index and indicator index are the same number, and
 * m_currentPage picks the highlighted one. goToNextPage changes that number, scrolls to the page
 * and refreshes the sprites; scrolling by hand does not change it here.
 */
#include "KZScrollView.h"

#include "KZFormat.h"

#include "pf/base/Array.h"
#include "pf/base/String.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/TextureCache.h"

namespace kz {

namespace {

constexpr float kTextFontSize = 12.0f;
// Text pages leave this much of the page free around the text, in all.
constexpr float kTextMargin = 40.0f;
constexpr float kIndicatorGap = 10.0f;
constexpr float kIndicatorsBelowView = 10.0f;
constexpr float kIndicatorY = 30.0f;
constexpr float kIndicatorNodeHeight = 32.0f;

// Gives null, after a log line, when the image cannot be loaded; the callers check for that.
pf::Texture2D* indicatorTexture(const std::string& image)
{
    pf::Texture2D* texture = pf::TextureCache::shared()->addImage(image);
    if (!texture) log("KZScrollView: indicator image %s not found", image.c_str());
    return texture;
}

} // namespace

KZScrollView* KZScrollView::create()
{
    return pf::createAutoreleased<KZScrollView>();
}

KZScrollView::~KZScrollView()
{
    pf::safeRelease(m_itemsPage);
    pf::safeRelease(m_indicators);
    pf::safeRelease(m_imgIndicatorOn);
    pf::safeRelease(m_imgIndicatorOff);
    pf::safeRelease(m_pageContainer);
    pf::safeRelease(m_indicatorNode);
}

bool KZScrollView::initWithViewSize(const pf::Size& viewSize, pf::Node* container)
{
    if (!pf::ScrollView::initWithViewSize(viewSize, container)) return false;
    // When the base initializer fails both arrays stay null, which is why the drawing methods test
    // them.
    setItemsPage(pf::Array::create());
    setIndicators(pf::Array::create());
    return true;
}

void KZScrollView::setItemsPage(pf::Array* items)
{
    pf::assignRetained(m_itemsPage, items);
}

void KZScrollView::setIndicators(pf::Array* indicators)
{
    pf::assignRetained(m_indicators, indicators);
}

void KZScrollView::setImgIndicatorOn(pf::String* image)
{
    pf::assignRetained(m_imgIndicatorOn, image);
}

void KZScrollView::setImgIndicatorOff(pf::String* image)
{
    pf::assignRetained(m_imgIndicatorOff, image);
}

std::string KZScrollView::indicatorImage(bool current) const
{
    if (current) return m_imgIndicatorOn ? m_imgIndicatorOn->getString() : kDefaultIndicatorOn;
    return m_imgIndicatorOff ? m_imgIndicatorOff->getString() : kDefaultIndicatorOff;
}

void KZScrollView::loadWithItemsPage(pf::Array* items)
{
    setItemsPage(items ? items : pf::Array::create());
    drawPage();
    drawIndicators();
    // Comes last because the indicators are all made with the "off" image, and this lights the
    // current one.
    refreshImgIndicators();
}

void KZScrollView::drawPage()
{
    const pf::Size& view = getViewSize();
    const unsigned int count = m_itemsPage ? m_itemsPage->count() : 0u;

    pf::Node* pages = pf::Node::create();
    // Three items in a view 320 wide make a container 960 wide.
    pages->setContentSize(pf::Size(static_cast<float>(count) * view.width, view.height));
    for (unsigned int i = 0; i < count; ++i) {
        // A node item stays alive while it moves from the old container to the new one, because
        // the item array holds it; it leaves without cleanup, so that it can be shown again.
        pf::Ref* item = m_itemsPage->objectAtIndex(i);
        pf::Node* page = nullptr;
        if (auto* text = dynamic_cast<pf::String*>(item)) {
            page = pf::LabelTTF::create(text->getString(), "Arial", kTextFontSize,
                                        pf::Size(view.width - kTextMargin, view.height - kTextMargin),
                                        pf::kTextAlignmentCenter);
        } else if (auto* node = dynamic_cast<pf::Node*>(item)) {
            // Drawn again: the node leaves the previous page container.
            if (node->getParent()) node->removeFromParentAndCleanup(false);
            page = node;
        } else {
            log("KZScrollView: page %u is neither a text nor a node", i);
            // The slot stays empty and later pages keep their places, since positions follow the
            // index.
            continue;
        }
        page->setAnchorPoint(pf::Point(0.5f, 0.5f));
        // The centre of slot i: in a view 320 wide, page 2 sits at x = 640 + 160 = 800.
        page->setPosition(static_cast<float>(i) * view.width + view.width / 2.0f, view.height / 2.0f);
        pages->addChild(page);
    }
    pf::assignRetained(m_pageContainer, pages);
    setContainer(m_pageContainer);
}

void KZScrollView::drawIndicators()
{
    if (m_indicatorNode && m_indicatorNode->getParent()) m_indicatorNode->removeFromParentAndCleanup(true);
    if (m_indicators)
        m_indicators->removeAllObjects();
    else
        setIndicators(pf::Array::create());

    const pf::Size& view = getViewSize();
    pf::Node* indicators = pf::Node::create();
    indicators->setAnchorPoint(pf::Point(0.5f, 0.5f));
    // These are the parent's coordinates: the row is a sibling of the view, so it does not scroll
    // with the pages.
    indicators->setPosition(getPositionX() + view.width / 2.0f, getPositionY() - kIndicatorsBelowView);

    const unsigned int count = m_itemsPage ? m_itemsPage->count() : 0u;
    pf::Texture2D* texture = count > 0 ? indicatorTexture(indicatorImage(false)) : nullptr;
    float width = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        // A missing texture still gives a sprite, so there is one indicator per item and the
        // indexes keep matching.
        pf::Sprite* sprite = texture ? pf::Sprite::createWithTexture(texture) : pf::Sprite::create();
        sprite->setAnchorPoint(pf::Point(0.5f, 0.5f));
        width = sprite->getContentSize().width;
        // Sprites 16 wide stand 16 / 2 + 10 = 18 apart, at 0, 18 and 36; three of them make the
        // row 54 wide.
        sprite->setPosition(static_cast<float>(i) * (width / 2.0f + kIndicatorGap), kIndicatorY);
        indicators->addChild(sprite);
        m_indicators->addObject(sprite);
    }
    indicators->setContentSize(
        pf::Size(static_cast<float>(m_indicators->count()) * (width / 2.0f + kIndicatorGap), kIndicatorNodeHeight));
    pf::assignRetained(m_indicatorNode, indicators);
    // Without a parent the row is kept but not shown; drawing the indicators again once the view
    // has one adds it.
    if (getParent()) getParent()->addChild(m_indicatorNode);
}

void KZScrollView::goToNextPage()
{
    const unsigned int count = m_itemsPage ? m_itemsPage->count() : 0u;
    if (count == 0) return;
    // With three pages, page 2 is followed by (2 + 1) % 3 = 0. The empty case has returned
    // already, as a remainder by 0 is undefined.
    m_currentPage = (m_currentPage + 1) % static_cast<int>(count);
    // The container moves left to show pages further right: page 2 in a view 320 wide needs x =
    // -640. The vertical offset is kept.
    setContentOffset(pf::Point(-static_cast<float>(m_currentPage) * getViewSize().width, getContentOffset().y), true);
    refreshImgIndicators();
}

void KZScrollView::refreshImgIndicators()
{
    if (!m_indicators || m_indicators->count() == 0) return;
    pf::Texture2D* on = indicatorTexture(indicatorImage(true));
    pf::Texture2D* off = indicatorTexture(indicatorImage(false));
    for (unsigned int i = 0; i < m_indicators->count(); ++i) {
        auto* sprite = dynamic_cast<pf::Sprite*>(m_indicators->objectAtIndex(i));
        pf::Texture2D* texture = static_cast<int>(i) == m_currentPage ? on : off;
        // An image that failed to load leaves the sprite with the texture it has.
        if (sprite && texture) sprite->setTexture(texture);
    }
}

} // namespace kz
