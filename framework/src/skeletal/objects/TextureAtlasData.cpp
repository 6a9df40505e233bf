/*
 * Maps names to retained sub-texture rectangles, with one reference held per map entry. The same
 * rectangle may be stored under several names and is then retained once for each.
 */
#include "skeletal/objects/TextureAtlasData.h"

#include "skeletal/objects/SubTextureData.h"

#include <cassert>

namespace skeletal {

TextureAtlasData::~TextureAtlasData()
{
    dispose();
}

void TextureAtlasData::addSubTextureData(SubTextureData* data, const std::string& name)
{
    assert(data);
    if (!data) return;
    // Comes before the release below: re-adding the same object under its name could otherwise
    // destroy it before it is stored.
    data->retain();
    auto it = _subTextureDataMap.find(name);
    if (it != _subTextureDataMap.end()) {
        it->second->release();
        it->second = data;
    } else {
        _subTextureDataMap.emplace(name, data);
    }
}

SubTextureData* TextureAtlasData::getSubTextureData(const std::string& name) const
{
    auto it = _subTextureDataMap.find(name);
    return it == _subTextureDataMap.end() ? nullptr : it->second;
}

void TextureAtlasData::dispose()
{
    for (auto& entry : _subTextureDataMap) entry.second->release();
    _subTextureDataMap.clear();
}

} // namespace skeletal
