#pragma once
// Keeps parsed skeleton data and texture atlases under names and builds live
// armatures from them. The armatures keep pointers into the registered data
// (clip lists, display data), so a factory must outlive every armature it
// built; the game keeps one for the whole process.

#include "skeletal/events/EventDispatcher.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Ref;
}

namespace skeletal {

class Armature;
class SkeletonData;
class Slot;

class BaseFactory : public EventDispatcher {
public:
    BaseFactory() = default;
    ~BaseFactory() override;

    // True disposes the registered data and atlases; false only lets go of them.
    virtual void dispose(bool disposeData) = 0;
    // The armature named `name` (autoreleased), or null when no registered
    // skeleton has it. Null trailing arguments take the defaults: every
    // skeleton searched in name order, the atlas of the skeleton's name, the
    // clips of the armature itself and its first skin. A skin name that names
    // no skin throws std::invalid_argument.
    virtual Armature* buildArmature(const char* name, const char* animationName = nullptr,
                                    const char* skeletonName = nullptr, const char* textureAtlasName = nullptr,
                                    const char* skinName = nullptr);
    virtual pf::Ref* generateTextureAtlas(void* content, void* textureAtlasRawData) = 0;
    // Autoreleased objects.
    virtual Armature* generateArmature() = 0;
    virtual Slot* generateSlot() = 0;
    virtual pf::Ref* generateDisplay(pf::Ref* textureAtlas, const std::string& name, std::optional<float> pivotX,
                                     std::optional<float> pivotY) = 0;

    // A null name takes the data's own name. Keeps a reference.
    void addSkeletonData(SkeletonData* data, const char* name = nullptr);
    SkeletonData* getSkeletonData(const std::string& name) const;
    void removeSkeletonData(const std::string& name);

    // The atlas must be an ITextureAtlas as well; a null name takes its getName().
    void addTextureAtlas(pf::Ref* textureAtlas, const char* name = nullptr);
    pf::Ref* getTextureAtlas(const std::string& name) const;
    void removeTextureAtlas(const std::string& name);

    // A display for one texture; without a pivot the pivot registered for the
    // texture in the skeleton data of the atlas's name is used.
    pf::Ref* getTextureDisplay(const std::string& textureName, const char* textureAtlasName = nullptr,
                               std::optional<float> pivotX = std::nullopt,
                               std::optional<float> pivotY = std::nullopt);

    const std::string& getCurrentSkeletonName() const { return _currentSkeletonName; }
    const std::string& getCurrentTextureAtlasName() const { return _currentTextureAtlasName; }

protected:
    std::map<std::string, SkeletonData*> _dataDic;
    std::map<std::string, pf::Ref*> _textureAtlasDic;
    std::string _currentSkeletonName;
    std::string _currentTextureAtlasName;

private:
    // Names of the armatures being built, outermost first; a nested display
    // naming one of them would recurse without end.
    std::vector<std::string> _building;
};

} // namespace skeletal
