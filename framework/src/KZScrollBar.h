#pragma once
// A plain two-layer scroll bar (a background strip and a scroller) drawn
// beside a scroll view, in the view's parent, whose scroller follows the
// content as it scrolls.

#include "pf/base/Geometry.h"
#include "pf/scene/Node.h"

namespace pf {
class LayerColor;
class ScrollView;
} // namespace pf

namespace kz {

class KZScrollBar : public pf::Node {
public:
    // Bar thickness, and length along a view that is not vertical, when none is wanted.
    static constexpr float kDefaultThickness = 10.0f;

    static KZScrollBar* create();

    KZScrollBar() = default;
    ~KZScrollBar() override;

    bool init() override;

    // A dimension that is not above 0 asks for the default.
    virtual const pf::Size& getScrollBarSize() const { return m_scrollBarSize; }
    virtual void setScrollBarSize(const pf::Size& size) { m_scrollBarSize = size; }
    // Followed, not retained.
    virtual pf::ScrollView* getScrollView() const { return m_scrollView; }
    virtual void setScrollView(pf::ScrollView* view) { m_scrollView = view; }
    // Both layers are retained by the bar.
    virtual pf::LayerColor* getBackground() const { return m_background; }
    virtual void setBackground(pf::LayerColor* background);
    virtual pf::LayerColor* getScroller() const { return m_scroller; }
    virtual void setScroller(pf::LayerColor* scroller);
    virtual bool initWithScrollView(pf::ScrollView* view);

    // These take effect at the next draw.
    void setBackgroundColor(const pf::Color4B& color) { m_backgroundColor = color; }
    void setScrollerColor(const pf::Color4B& color) { m_scrollerColor = color; }
    const pf::Color4B& getBackgroundColor() const { return m_backgroundColor; }
    const pf::Color4B& getScrollerColor() const { return m_scrollerColor; }

    // Builds both layers and, the first time, places the bar beside the view.
    void drawScrollBar();
    // Throws the layers away and draws again (after the content changed).
    void reinitScroll();
    pf::Size getSizeForScroller();
    // `offset` is the negated content offset of the view.
    pf::Point getPositionForScroller(const pf::Point& offset);
    void updateScroll(const pf::Point& offset);

    bool isDrawn() const { return m_drawn; }
    float getBarWidth() const { return m_barWidth; }
    float getBarHeight() const { return m_barHeight; }

private:
    void removeLayers();

    pf::Color4B m_backgroundColor{166, 166, 166, 255};
    pf::Color4B m_scrollerColor{255, 255, 255, 255};
    pf::Size m_scrollBarSize;
    float m_barHeight = 0.0f;
    float m_barWidth = 0.0f;
    bool m_drawn = false;
    pf::ScrollView* m_scrollView = nullptr;
    pf::LayerColor* m_background = nullptr;
    pf::LayerColor* m_scroller = nullptr;
};

} // namespace kz
