#pragma once
// Finds a button of a sample scene by its label and presses it with a real
// touch at its centre, as a player would.

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItem.h"
#include "pf/scene/Node.h"
#include "pf/test/TouchInjector.h"

#include <string>
#include <vector>

namespace sampletest {

inline void collectItems(pf::Node* node, const std::string& label, std::vector<pf::MenuItem*>& found)
{
    for (pf::Node* child : node->getChildren()) {
        if (auto* text = dynamic_cast<pf::LabelTTF*>(child); text && text->getString() == label) {
            for (pf::Node* up = child; up; up = up->getParent()) {
                if (auto* item = dynamic_cast<pf::MenuItem*>(up)) {
                    found.push_back(item);
                    break;
                }
            }
        }
        collectItems(child, label, found);
    }
}

// Null when no button, or more than one, carries the label.
inline pf::MenuItem* findButton(pf::Node* root, const std::string& label)
{
    std::vector<pf::MenuItem*> found;
    collectItems(root, label, found);
    return found.size() == 1 ? found[0] : nullptr;
}

inline pf::Point centreOf(pf::Node* node)
{
    const pf::Size& size = node->getContentSize();
    return node->convertToWorldSpace(pf::Point(size.width / 2.0f, size.height / 2.0f));
}

// False when the button is not found.
inline bool press(pf::Node* root, const std::string& label)
{
    pf::MenuItem* item = findButton(root, label);
    if (!item) return false;
    const pf::Point at = centreOf(item);
    pf::test::Touch::tap(at.x, at.y);
    return true;
}

} // namespace sampletest
