#pragma once
// Optional hook of a loaded node: told once its subtree is read and it has
// joined its parent.

namespace pf {

class Node;
class NodeLoader;

class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

} // namespace pf
