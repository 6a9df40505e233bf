/*
 * Keeps a map from class name to loader and owns one reference to each loader in it. Registration
 * takes that reference; replacing, unregistering, purging or destroying the library gives it back.
 * Libraries come either autoreleased, for one caller, or as a shared instance that is built on
 * first use and held until the singleton registry's cleanup runs.
 */
#include "pf/designer/NodeLoaderLibrary.h"

#include "pf/base/Log.h"
#include "pf/designer/ControlButtonLoader.h"
#include "pf/designer/LabelBMFontLoader.h"
#include "pf/designer/LabelTTFLoader.h"
#include "pf/designer/LayerGradientLoader.h"
#include "pf/designer/MenuItemImageLoader.h"
#include "pf/designer/MenuLoader.h"
#include "pf/designer/NodeRGBALoader.h"
#include "pf/designer/Scale9SpriteLoader.h"
#include "pf/designer/ScrollViewLoader.h"
#include "pf/designer/SpriteLoader.h"
#include "pf/test/Harness.h"

namespace pf {

namespace {

NodeLoaderLibrary* s_shared = nullptr;

} // namespace

NodeLoaderLibrary* NodeLoaderLibrary::library()
{
    auto* instance = new NodeLoaderLibrary();
    instance->autorelease();
    return instance;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary()
{
    NodeLoaderLibrary* instance = library();
    instance->registerDefaultNodeLoaders();
    return instance;
}

NodeLoaderLibrary* NodeLoaderLibrary::sharedNodeLoaderLibrary()
{
    // Created without autorelease, so the static pointer holds the first reference and the library
    // outlives the current pool.
    if (!s_shared) {
        s_shared = new NodeLoaderLibrary();
        s_shared->registerDefaultNodeLoaders();
        // The cleanup also clears the pointer, so a request made after it builds a new library
        // instead of returning a released one.
        SingletonRegistry::add(&s_shared, SingletonRegistry::kServices, [] {
            s_shared->release();
            s_shared = nullptr;
        });
    }
    return s_shared;
}

NodeLoaderLibrary::~NodeLoaderLibrary()
{
    purge();
}

// Names already in the map are replaced, so calling this after registering a custom loader under a
// base name drops the custom one.
void NodeLoaderLibrary::registerDefaultNodeLoaders()
{
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColor", LayerColorLoader::loader());
    registerNodeLoader("LayerGradient", LayerGradientLoader::loader());
    registerNodeLoader("NodeRGBA", NodeRGBALoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("NineSlice", Scale9SpriteLoader::loader());
    registerNodeLoader("LabelTTF", LabelTTFLoader::loader());
    registerNodeLoader("LabelBMFont", LabelBMFontLoader::loader());
    registerNodeLoader("Menu", MenuLoader::loader());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::loader());
    registerNodeLoader("MenuItemSprite", MenuItemSpriteLoader::loader());
    registerNodeLoader("ControlButton", ControlButtonLoader::loader());
    registerNodeLoader("ScrollView", ScrollViewLoader::loader());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader)
{
    if (!loader) {
        log("pf: layout: null loader for '%s' ignored", className.c_str());
        return;
    }
    // Retaining comes before the release below so that registering the same loader again is
    // harmless: its count goes from 1 to 2 and back to 1, never to 0.
    loader->retain();
    auto it = m_loaders.find(className);
    if (it != m_loaders.end()) {
        it->second->release();
        it->second = loader;
    } else {
        m_loaders.emplace(className, loader);
    }
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className)
{
    auto it = m_loaders.find(className);
    // Unregistering an unknown name does nothing.
    if (it == m_loaders.end()) return;
    it->second->release();
    m_loaders.erase(it);
}

// The pointer is borrowed: a caller that keeps it past a replacement, unregistering or purge must
// retain it.
NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const
{
    auto it = m_loaders.find(className);
    return it == m_loaders.end() ? nullptr : it->second;
}

std::vector<std::string> NodeLoaderLibrary::registeredNames() const
{
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& entry : m_loaders)
        names.push_back(entry.first);
    return names;
}

void NodeLoaderLibrary::purge()
{
    for (auto& entry : m_loaders)
        entry.second->release();
    // Clearing drops the released pointers, so a second purge, such as the destructor's, cannot
    // release them again.
    m_loaders.clear();
}

} // namespace pf
