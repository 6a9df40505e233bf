#pragma once
// A paged scroll view: one page per item (a text or a node) side by side,
// a row of page indicators under the view, and a step to the next page.
// Apart from that step it scrolls freely; it does not snap to pages.

#include "pf/lists/ScrollView.h"

namespace pf {
class Array;
class String;
} // namespace pf

namespace kz {

class KZScrollView : public pf::ScrollView {
public:
    static constexpr const char* kDefaultIndicatorOn = "indicator_page_on.png";
    static constexpr const char* kDefaultIndicatorOff = "indicator_page_off.png";

    static KZScrollView* create();

    KZScrollView() = default;
    ~KZScrollView() override;

    bool initWithViewSize(const pf::Size& viewSize, pf::Node* container = nullptr) override;

    // Setters retain the new object and release the old one.
    virtual pf::Array* getItemsPage() const { return m_itemsPage; }
    virtual void setItemsPage(pf::Array* items);
    virtual pf::Array* getIndicators() const { return m_indicators; }
    virtual void setIndicators(pf::Array* indicators);
    // Texture names; null means the default image.
    virtual pf::String* getImgIndicatorOn() const { return m_imgIndicatorOn; }
    virtual void setImgIndicatorOn(pf::String* image);
    virtual pf::String* getImgIndicatorOff() const { return m_imgIndicatorOff; }
    virtual void setImgIndicatorOff(pf::String* image);

    // Builds pages and indicators; call it once the view has its parent,
    // which receives the indicators.
    void loadWithItemsPage(pf::Array* items);
    void drawPage();
    void drawIndicators();
    // The next page, after the last the first, with an animated scroll.
    void goToNextPage();
    void refreshImgIndicators();

    int getCurrentPage() const { return m_currentPage; }
    pf::Node* getPageContainer() const { return m_pageContainer; }
    pf::Node* getIndicatorNode() const { return m_indicatorNode; }

private:
    std::string indicatorImage(bool current) const;

    pf::Array* m_itemsPage = nullptr;
    pf::Array* m_indicators = nullptr;
    pf::String* m_imgIndicatorOn = nullptr;
    pf::String* m_imgIndicatorOff = nullptr;
    pf::Node* m_pageContainer = nullptr;
    pf::Node* m_indicatorNode = nullptr;
    int m_currentPage = 0;
};

} // namespace kz
