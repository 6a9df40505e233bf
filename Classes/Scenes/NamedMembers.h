#pragma once
// A screen's designer members kept by name in one table rather than a field
// each: binding a node of the expected kind, finding one by name and kind,
// releasing them all. The end-of-run event screen and the results screen
// keep most of their members this way.

#include <cstddef>
#include <string>

namespace pf {
class Node;
}

class NamedMembers {
public:
    enum Kind { kLabel = 0, kSprite = 1, kNode = 2, kButton = 3, kMenu = 4, kMenuItem = 5, kAnyKind = -1 };

    struct Entry {
        const char* name;
        int kind;       // a Kind
        pf::Node* node; // one reference owned
    };

    // The entry named memberName, now holding node when it is of the entry's
    // kind and nothing otherwise (the caller logs that); null when no entry
    // has that name.
    static Entry* assign(Entry* entries, std::size_t count, const std::string& memberName, pf::Node* node);
    // The node of the entry with that name and kind (any kind: kAnyKind); null when none.
    static pf::Node* find(const Entry* entries, std::size_t count, const std::string& memberName, int kind);
    static void releaseAll(Entry* entries, std::size_t count);

    template <std::size_t N> static Entry* assign(Entry (&entries)[N], const std::string& memberName, pf::Node* node)
    {
        return assign(entries, N, memberName, node);
    }
    template <std::size_t N> static pf::Node* find(const Entry (&entries)[N], const std::string& memberName, int kind)
    {
        return find(entries, N, memberName, kind);
    }
    template <std::size_t N> static void releaseAll(Entry (&entries)[N]) { releaseAll(entries, N); }

private:
    NamedMembers() = delete;
};
