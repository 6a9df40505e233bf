#pragma once
// Description of one element of a skin: its type and the frame it shows.

#include "pf/base/Ref.h"

#include <string>

namespace vantelo_mzk {

class SkinElementModel : public pf::Ref {
public:
    // skinType: 0 once, 1 loop, 2 static, 3 complex.
    SkinElementModel(int type, const std::string& sprite) : m_type(type), m_sprite(sprite) {}

    virtual int getType() const { return m_type; }
    virtual const std::string& getSprite() const { return m_sprite; }

private:
    int m_type = 2;
    std::string m_sprite;
};

} // namespace vantelo_mzk
