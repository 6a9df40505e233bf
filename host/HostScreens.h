#pragma once
// What the host's finger looks for in the running scene: menu items and
// controls by the handler the layout bound them to, nodes by class, and the
// popups on top. Only what a player could touch counts: visible all the way
// up, in the running scene, enabled.

#include "pf/base/CachedCast.h"
#include "pf/base/Geometry.h"
#include "pf/base/Selectors.h"
#include "pf/nodes/Control.h"

#include <string>
#include <vector>

class EventLayer;
class GameLayer;
class HomeLayer;
class ResultsLayer;
namespace kz {
class KZPopup;
}
namespace pf {
class SelectorResolver;
class Control;
class MenuItem;
class Node;
class TableView;
} // namespace pf

namespace HostScreens {

bool visibleOnScreen(pf::Node* node);
// Whether a finger could reach the node now.
bool touchable(pf::Node* node);

pf::MenuItem* findMenuItem(pf::Node* root, pf::SEL_MenuHandler selector);
pf::Control* findControl(pf::Node* root, pf::SEL_ControlHandler action);
// By the selector name the layout gives ("closePopup"), as the owner binds it.
pf::MenuItem* findMenuItem(pf::Node* root, pf::SelectorResolver* owner, const char* selectorName);
pf::Control* findControl(pf::Node* root, pf::SelectorResolver* owner, const char* selectorName);

template <class T> T* findNode(pf::Node* root);

// Every popup in the running scene, outermost first.
std::vector<kz::KZPopup*> popups();
// A readable name for a popup ("missions popup", "ranking popup", ...).
std::string popupName(kz::KZPopup* popup);

pf::Node* runningScene();
// The screens, through the running scene's own accessors and children.
// Looked up again after every frame the host lets run: a level-up or a
// button replaces the scene, and a node kept from before may be freed.
// The game scene's layer when the running scene holds one.
GameLayer* gameLayer();
// The game scene's home overlay.
HomeLayer* homeLayer();
ResultsLayer* resultsLayer();
EventLayer* eventLayer();

// A finger down at one point of the scene (points, y up), moved in steps to
// another, and lifted.
void drag(const pf::Point& from, const pf::Point& to);
// A drag that pushes the list up by `part` of its window, across its middle.
void scrollList(pf::TableView* table, float part = 0.5f);
// The node's centre inside the list's window (always, without a list):
// outside it a finger would land on something else.
bool inListWindow(pf::TableView* table, pf::Node* node);

} // namespace HostScreens

#include "pf/scene/Node.h"

template <class T> T* HostScreens::findNode(pf::Node* root)
{
    if (!root) return nullptr;
    if (auto* found = pf::cachedCast<T>(root)) return found;
    for (pf::Node* child : root->getChildren())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}
