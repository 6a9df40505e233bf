#pragma once
// A texture-atlas document as parsed: its name and the sub-texture rectangles by name.

#include "pf/base/Ref.h"

#include <map>
#include <string>

namespace skeletal {

class SubTextureData;

class TextureAtlasData : public pf::Ref {
public:
    TextureAtlasData() = default;
    ~TextureAtlasData() override;

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    // Keeps a reference; an entry of the same name is replaced.
    void addSubTextureData(SubTextureData* data, const std::string& name);
    SubTextureData* getSubTextureData(const std::string& name) const;
    const std::map<std::string, SubTextureData*>& getSubTextureDataMap() const { return _subTextureDataMap; }

    void dispose();

private:
    std::string _name;
    std::map<std::string, SubTextureData*> _subTextureDataMap;
};

} // namespace skeletal
