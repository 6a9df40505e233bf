#pragma once
// Loaders by class name. The default library knows the base kinds (Node,
// Layer, Sprite, Menu, ...) under their kind names; screens add the loaders
// of their custom classes before reading a layout that holds them.

#include "pf/base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace pf {

class NodeLoader;

class NodeLoaderLibrary : public Ref {
public:
    // A fresh library (autoreleased) with the base-kind loaders registered.
    static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();
    // One per process, with the base-kind loaders registered.
    static NodeLoaderLibrary* sharedNodeLoaderLibrary();
    static NodeLoaderLibrary* library();

    NodeLoaderLibrary() = default;
    ~NodeLoaderLibrary() override;

    void registerDefaultNodeLoaders();
    // Retains the loader; replaces (and releases) an earlier one of that name.
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    // Null when none is registered.
    NodeLoader* getNodeLoader(const std::string& className) const;
    std::vector<std::string> registeredNames() const;
    void purge();

private:
    std::map<std::string, NodeLoader*> m_loaders;
};

} // namespace pf
