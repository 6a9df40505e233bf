#pragma once
// A named source of texture regions for the factory.

#include <string>

namespace skeletal {

class SubTextureData;

class ITextureAtlas {
public:
    virtual const std::string& getName() const = 0;
    virtual void dispose() = 0;
    // The region of that name (autoreleased), or null.
    virtual SubTextureData* getRegion(const std::string& name) = 0;

protected:
    ~ITextureAtlas() = default;
};

} // namespace skeletal
