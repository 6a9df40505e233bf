/*
 * Keeps tables of name, kind and node by scanning them from the front. Binding filters the node by
 * kind and holds a reference to it, lookup lends the pointer without adding one, and the final
 * release gives the references back.
 */
#include "NamedMembers.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Sprite.h"

namespace {

// The node when it is of that kind, else null.
pf::Node* ofKind(pf::Node* node, int kind)
{
    // The casts accept subclasses and pass null through; kNode, like any value not listed, takes
    // the default and goes unchecked.
    switch (kind) {
    case NamedMembers::kLabel:
        return dynamic_cast<pf::LabelTTF*>(node);
    case NamedMembers::kSprite:
        return dynamic_cast<pf::Sprite*>(node);
    case NamedMembers::kButton:
        return dynamic_cast<pf::ControlButton*>(node);
    case NamedMembers::kMenu:
        return dynamic_cast<pf::Menu*>(node);
    case NamedMembers::kMenuItem:
        return dynamic_cast<pf::MenuItemImage*>(node);
    default:
        return node;
    }
}

} // namespace

NamedMembers::Entry* NamedMembers::assign(Entry* entries, std::size_t count, const std::string& memberName,
                                          pf::Node* node)
{
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        if (memberName != entry.name) continue;
        // A node of the wrong kind arrives here as null, so the entry ends up empty yet is still
        // returned; only an unknown name gives null.
        pf::assignRetained(entry.node, ofKind(node, entry.kind));
        return &entry;
    }
    return nullptr;
}

pf::Node* NamedMembers::find(const Entry* entries, std::size_t count, const std::string& memberName, int kind)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        if ((kind == kAnyKind || entry.kind == kind) && memberName == entry.name) return entry.node;
    }
    return nullptr;
}

void NamedMembers::releaseAll(Entry* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        pf::safeRelease(entries[i].node);
}
