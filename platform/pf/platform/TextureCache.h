#pragma once
// The shared texture cache, keyed by resolved full path so a name and its
// full path share one texture. Asynchronous loads complete on the main
// thread at the next frame's system drain.

#include "pf/base/Selectors.h"

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace pf {

class Ref;
class Texture2D;

class TextureCache {
public:
    static TextureCache* shared();
    // The cache if one exists, without creating it.
    static TextureCache* existing();

    // Null when the file is missing or not a PNG/JPEG; logs why.
    Texture2D* addImage(const std::string& name);
    // Calls (target->*selector)(texture) with the texture: during this call
    // when it is cached already, else at the next frame's drain. A load that
    // fails is logged and gets no callback. The target is retained until then.
    void addImageAsync(const std::string& name, Ref* target, SEL_CallFuncO selector);

    // Takes the key as given or as a name to resolve.
    Texture2D* textureForKey(const std::string& key) const;
    // The first key of the texture (its path), "" when it is not cached.
    std::string keyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

    // Nothing to re-upload headless; counted so surface re-creation can be checked.
    void reloadAllTextures() { ++m_reloadCount; }
    int reloadCount() const { return m_reloadCount; }

    // Keys in insertion order.
    std::vector<std::string> keys() const;

    // Test hooks: while held, async completions wait for completeAsync(n),
    // which runs the oldest n now and returns how many ran.
    void holdAsync(bool hold);
    std::size_t completeAsync(std::size_t count);
    std::size_t pendingAsyncCount() const { return m_pending.size(); }

    ~TextureCache();

private:
    struct Pending {
        unsigned long id;
        std::string name;
        Ref* target;
        SEL_CallFuncO selector;
    };

    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    std::vector<std::pair<std::string, Texture2D*>>::const_iterator findKey(const std::string& key) const;
    // The entry under the key, else under the key resolved to a path.
    std::vector<std::pair<std::string, Texture2D*>>::const_iterator findKeyOrPath(const std::string& key) const;
    void schedule(unsigned long id);
    void complete(unsigned long id);

    std::vector<std::pair<std::string, Texture2D*>> m_entries;
    std::deque<Pending> m_pending;
    unsigned long m_nextId = 1;
    bool m_hold = false;
    int m_reloadCount = 0;
};

} // namespace pf
