/*
 * Creates menus, routes a touch to the items in them and lays the items out in a column or row. A
 * claimed touch sets the tracking flag and highlights the item beneath; moves shift the highlight,
 * and the end or a cancel clears both. The selected item is retained while it is held, so it stays
 * valid even if it is removed from the menu during the touch. Leaving the scene ends tracking too,
 * as a flag left set would make the menu refuse later touches.
 */
#include "pf/nodes/Menu.h"

#include "pf/base/Array.h"
#include "pf/base/Log.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/nodes/MenuItem.h"
#include "pf/scene/Director.h"

#include <algorithm>

namespace pf {

Menu* Menu::create()
{
    return createWithItems({});
}

Menu* Menu::createWithItem(MenuItem* item)
{
    return createWithItems({item});
}

// A null array gives an empty menu.
Menu* Menu::createWithArray(Array* items)
{
    std::vector<MenuItem*> list;
    if (items) {
        for (unsigned int i = 0; i < items->count(); ++i) {
            auto* item = dynamic_cast<MenuItem*>(items->objectAtIndex(i));
            if (item)
                list.push_back(item);
            else
                log("pf: menu: array entry %u is not a menu item; skipped", i);
        }
    }
    return createWithItems(list);
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items)
{
    return createAutoreleasedWith<Menu>([&](Menu* menu) { return menu->initWithItems(items); });
}

Menu::Menu()
{
    // Items fade and tint with their menu.
    rgbaState().cascadeColor = true;
    rgbaState().cascadeOpacity = true;
}

bool Menu::init()
{
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items)
{
    if (!Layer::init()) return false;
    setTouchPriority(kDefaultTouchPriority);
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    m_enabled = true;

    const Size winSize = Director::shared()->getWinSize();
    // With the anchor ignored, the position places the menu's origin, not its middle. In a 480 by
    // 320 window the origin lands at (240, 160), so an item at (0, 0) appears in the centre of the
    // screen.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(winSize);
    setPosition(Point(winSize.width / 2.0f, winSize.height / 2.0f));

    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z value: {A, null, B} gives A 0 and B 1.
        if (item) addChild(item, z++);
    }
    m_tracking = false;
    return true;
}

void Menu::registerWithTouchDispatcher()
{
    TouchDispatcher::shared()->addTargetedDelegate(this, getTouchPriority(), true);
}

void Menu::onExit()
{
    // A touch in flight when the menu leaves the screen is dropped.
    if (m_tracking) {
        if (m_selectedItem) m_selectedItem->unselected();
        setSelectedItem(nullptr);
        m_tracking = false;
    }
    Layer::onExit();
}

// Visibility is a flag on each node, so a hidden ancestor is found only by walking up the parents.
bool Menu::isShownOnScreen() const
{
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch)
{
    const Point location = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // Topmost first: later children draw over earlier ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Skipped items do not block the touch, so an enabled item beneath a disabled one can
        // still be hit.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes its transform into account, which is why the
        // plain, unscaled content size is the right rectangle.
        const Point local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::setSelectedItem(MenuItem* item)
{
    assignRetained(m_selectedItem, item);
}

bool Menu::touchBegan(Touch* touch)
{
    // A second finger is refused while one is tracked. Returning false leaves the touch unclaimed.
    if (m_tracking || !m_enabled || !isShownOnScreen()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    setSelectedItem(item);
    item->selected();
    m_tracking = true;
    return true;
}

void Menu::touchMoved(Touch* touch)
{
    if (!m_tracking) return;
    MenuItem* item = itemForTouch(touch);
    // Staying on the same item must not repeat its selection callbacks. When the touch slides off,
    // the selection becomes null but tracking goes on, so sliding back onto an item highlights it
    // again.
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    setSelectedItem(item);
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch)
{
    if (!m_tracking) return;
    m_tracking = false;
    // The activation may remove this menu (and its popup) from the scene.
    retain();
    // The member's reference passes to this local and is released below. Tracking and selection
    // are already cleared when the item activates, so an onExit caused by the activation finds no
    // touch to drop.
    MenuItem* item = m_selectedItem;
    m_selectedItem = nullptr;
    if (item) {
        item->unselected();
        // The hit test is repeated because the touch may end away from the last reported move, or
        // the item may have been hidden or disabled since.
        if (itemForTouch(touch) == item) item->activate();
        item->release();
    }
    release();
}

void Menu::touchCancelled(Touch*)
{
    if (!m_tracking) return;
    m_tracking = false;
    if (m_selectedItem) m_selectedItem->unselected();
    setSelectedItem(nullptr);
}

void Menu::alignItemsVertically(float padding)
{
    alignItems(padding, true);
}

void Menu::alignItemsHorizontally(float padding)
{
    alignItems(padding, false);
}

void Menu::alignItems(float padding, bool vertically)
{
    std::vector<MenuItem*> items;
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child)) items.push_back(item);
    // Scale is included, so an item 40 high at scale 0.5 takes up 20.
    auto extent = [vertically](const MenuItem* item) {
        const Size& size = item->getContentSize();
        return vertically ? size.height * item->getScaleY() : size.width * item->getScaleX();
    };
    // Starting at minus one padding cancels the one added after the last item, leaving gaps just
    // between items.
    float total = -padding;
    for (MenuItem* item : items)
        total += extent(item) + padding;
    // Columns run top down, rows left to right.
    const float direction = vertically ? -1.0f : 1.0f;
    // Starts at the top edge of a column or the left edge of a row. For a column of heights 40 and
    // 20 with padding 5, the total is 65 and the start 32.5; the centres come out at 12.5 and
    // -22.5, and the lower edge at -32.5. Hidden items are counted too and keep their place.
    float at = -direction * total / 2.0f;
    for (MenuItem* item : items) {
        const float length = extent(item);
        const float centre = at + direction * length / 2.0f;
        item->setPosition(vertically ? Point(0.0f, centre) : Point(centre, 0.0f));
        at += direction * (length + padding);
    }
}

} // namespace pf
