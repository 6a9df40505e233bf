/*
 * Builds a section header from a coloured strip and a centred title, sized once from the parent's
 * width at init; a later resize of the parent does not reach it.
 */
#include "KZTableViewSection.h"

#include "pf/lists/ScrollView.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/LayerColor.h"

namespace kz {

namespace {

constexpr float kTitleFontSize = 14.0f;

} // namespace

KZTableViewSection::~KZTableViewSection()
{
    removeAllChildrenWithCleanup(true);
}

bool KZTableViewSection::initWithParentWithTitleSectionAndHeight(pf::Node* parent, const std::string& title,
                                                                 float height)
{
    if (!parent) return false;
    // Plain pointer without a retain, so it is good only while the parent lives.
    m_parentNode = parent;
    m_title = title;
    m_height = height;

    // A scroll view's content size is its container's; its own width is the view's.
    auto* view = dynamic_cast<pf::ScrollView*>(parent);
    const float width = view ? view->getViewSize().width : parent->getContentSize().width;

    pf::LayerColor* strip = pf::LayerColor::create(pf::Color4B(255, 0, 0, 255), width, height);
    setContentSize(pf::Size(width, height));
    pf::LabelTTF* label = pf::LabelTTF::create(m_title, "Arial", kTitleFontSize);
    label->setPosition(width / 2.0f, height / 2.0f);
    // The strip goes in before the label so that the title is drawn over it.
    addChild(strip);
    addChild(label);
    return true;
}

} // namespace kz
