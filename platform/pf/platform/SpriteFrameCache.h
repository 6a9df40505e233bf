#pragma once
// Named sprite frames from sprite-sheet plists. One shared cache, and private
// instances (subclasses keep their own sheets apart). A sheet added once is
// recorded with its texture, so adding it again returns that texture and
// adds nothing.

#include "pf/base/Ref.h"

#include <atomic>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

namespace pf {

class Dictionary;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* shared();
    static SpriteFrameCache* create();

    SpriteFrameCache() = default;
    ~SpriteFrameCache() override;

    virtual bool init();

    // Reads the plist, loads the image named by metadata "textureFileName"
    // (default: the plist's stem + ".png", next to the plist), adds the frames
    // and records the sheet. Null (nothing added) when the plist or its image
    // cannot be loaded.
    virtual Texture2D* addSpriteFramesWithFile(const std::string& plist);
    // Frames of an already parsed sheet description, on the given texture.
    virtual void addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture);
    virtual void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null when there is no frame of that name.
    virtual SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Changes whenever any cache adds, replaces or removes a frame, or is
    // emptied or destroyed: a frame looked up by name stays the answer while
    // this stays the same. Main thread.
    static unsigned long generation() { return s_generation.load(std::memory_order_relaxed); }

    // Removes the frames the sheet added and forgets the sheet.
    virtual void removeSpriteFramesFromFile(const std::string& plist);
    virtual void removeSpriteFrameByName(const std::string& name);
    // Every frame and every sheet record.
    virtual void removeSpriteFrames();

    bool isSheetLoaded(const std::string& plist) const;
    // The texture-cache key the sheet was recorded with, "" when not recorded.
    std::string textureKeyForSheet(const std::string& plist) const;

    // Sorted, for tests.
    std::vector<std::string> frameNames() const;
    std::size_t frameCount() const { return m_frames.size(); }

private:
    struct Sheet {
        Texture2D* texture = nullptr;
        std::string textureKey;
        std::vector<std::string> frames;
    };

    std::vector<std::string> addFrames(Dictionary* sheet, Texture2D* texture);
    // Non-virtual, so the destructor never reaches a subclass override.
    void clearAll();
    static std::string sheetKey(const std::string& plist);

    static void noteChange();

    std::unordered_map<std::string, SpriteFrame*> m_frames;
    static std::atomic<unsigned long> s_generation;
    std::map<std::string, Sheet> m_sheets;
};

} // namespace pf
