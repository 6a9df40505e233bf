/*
 * Loads textures by name and keeps them in a list of resolved paths, with one reference held per
 * entry. A synchronous load goes through addImage. An asynchronous one is parked in m_pending
 * while a main-thread task carries its id; complete then takes the entry out, runs the same
 * addImage and calls back. While loads are held the posted tasks do nothing, and completeAsync
 * works through the queue from the front instead.
 */
#include "pf/platform/TextureCache.h"

#include "pf/base/Log.h"
#include "pf/base/Ref.h"
#include "pf/base/Thread.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Image.h"
#include "pf/platform/Texture2D.h"
#include "pf/system/MainThread.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cassert>

namespace pf {

namespace {

TextureCache* s_shared = nullptr;

} // namespace

TextureCache* TextureCache::shared()
{
    if (!s_shared) {
        s_shared = new TextureCache();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kCaches);
    }
    return s_shared;
}

TextureCache* TextureCache::existing()
{
    return s_shared;
}

TextureCache::~TextureCache()
{
    // Loads still waiting are dropped without a callback; only the reference taken in
    // addImageAsync is given back.
    for (Pending& pending : m_pending)
        pending.target->release();
    m_pending.clear();
    for (auto& entry : m_entries)
        entry.second->release();
    m_entries.clear();
}

std::vector<std::pair<std::string, Texture2D*>>::const_iterator TextureCache::findKey(const std::string& key) const
{
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
}

std::vector<std::pair<std::string, Texture2D*>>::const_iterator
TextureCache::findKeyOrPath(const std::string& key) const
{
    auto found = findKey(key);
    // The key is tried as given first, so a full path obtained from keys() matches without being
    // resolved again.
    return found != m_entries.end() ? found : findKey(FileUtils::shared()->fullPathForFilename(key));
}

Texture2D* TextureCache::addImage(const std::string& name)
{
    PF_ASSERT_MAIN_THREAD();
    if (name.empty()) return nullptr;
    std::string key = FileUtils::shared()->fullPathForFilename(name);
    auto found = findKey(key);
    if (found != m_entries.end()) return found->second;

    std::vector<unsigned char> bytes;
    if (!FileUtils::shared()->readFile(key, bytes)) {
        pf::log("TextureCache: cannot find image %s", name.c_str());
        return nullptr;
    }
    // A texture needs only the size, which the header carries.
    int width = 0, height = 0;
    if (!Image::readSize(bytes.data(), bytes.size(), width, height)) {
        pf::log("TextureCache: %s is not a PNG or JPEG image", name.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    // Alpha follows from the file type, not from the pixels: a PNG counts as having alpha even
    // when it is fully opaque.
    bool alpha = Image::detectFormat(bytes.data(), bytes.size()) == Image::Format::Png;
    texture->initWithSize(width, height, alpha);
    // The reference from new passes to the cache, and the remove methods or the destructor release
    // it. Callers get a borrowed pointer and must retain the texture to keep it past its removal.
    m_entries.emplace_back(key, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& name, Ref* target, SEL_CallFuncO selector)
{
    PF_ASSERT_MAIN_THREAD();
    if (Texture2D* cached = textureForKey(name)) {
        if (target && selector) (target->*selector)(cached);
        return;
    }
    if (!target || !selector) {
        pf::log("TextureCache: async load of %s without a callback", name.c_str());
        return;
    }
    target->retain();
    unsigned long id = m_nextId++;
    m_pending.push_back(Pending{id, name, target, selector});
    if (!m_hold) schedule(id);
}

void TextureCache::schedule(unsigned long id)
{
    // The task looks the cache up again: a reset may have replaced it.
    runOnMainThread([id] {
        TextureCache* cache = TextureCache::existing();
        // A task that runs during a hold leaves its entry in m_pending, where holdAsync(false)
        // posts a new task for it or completeAsync takes it.
        if (cache && !cache->m_hold) cache->complete(id);
    });
}

void TextureCache::complete(unsigned long id)
{
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [id](const Pending& p) { return p.id == id; });
    // Two tasks can carry the same id, for example when a hold is set and lifted before the first
    // one ran. The second finds no entry and stops here, so a request calls back at most once.
    if (it == m_pending.end()) return;
    // Copied out and erased before the callback, which may itself add or complete loads and so
    // invalidate the iterator.
    Pending pending = *it;
    m_pending.erase(it);
    if (Texture2D* texture = addImage(pending.name)) {
        (pending.target->*pending.selector)(texture);
    } else {
        pf::log("TextureCache: async load of %s failed", pending.name.c_str());
    }
    pending.target->release();
}

void TextureCache::holdAsync(bool hold)
{
    // Without this check a repeated holdAsync(false) would post another task for every waiting
    // load.
    if (m_hold == hold) return;
    m_hold = hold;
    if (!hold)
        for (const Pending& pending : m_pending)
            schedule(pending.id);
}

std::size_t TextureCache::completeAsync(std::size_t count)
{
    std::size_t done = 0;
    // With 3 loads waiting and a count of 5 this returns 3, unless callbacks add more. Failed
    // loads count as run too.
    while (done < count && !m_pending.empty()) {
        complete(m_pending.front().id);
        ++done;
    }
    return done;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const
{
    if (key.empty()) return nullptr;
    auto found = findKeyOrPath(key);
    return found == m_entries.end() ? nullptr : found->second;
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.second == texture; });
    return found == m_entries.end() ? std::string() : found->first;
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) return;
    // Erase before releasing: the release may destroy the texture.
    auto it = m_entries.begin();
    while (it != m_entries.end()) {
        if (it->second == texture) {
            it = m_entries.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto found = findKeyOrPath(key);
    if (found == m_entries.end()) return;
    // Saved first, because the erase invalidates the iterator.
    Texture2D* texture = found->second;
    m_entries.erase(found);
    texture->release();
}

void TextureCache::removeAllTextures()
{
    std::vector<std::pair<std::string, Texture2D*>> entries;
    // The list is emptied before the first release, so anything reached from a texture's
    // destruction finds an empty cache, not half-released entries.
    entries.swap(m_entries);
    for (auto& entry : entries)
        entry.second->release();
}

std::vector<std::string> TextureCache::keys() const
{
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.push_back(entry.first);
    return result;
}

} // namespace pf
