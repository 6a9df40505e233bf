#pragma once
// One frame of an animated skin element: the sprite-frame name and how many
// delay units it stays on screen.

#include "pf/base/Ref.h"

#include <string>

namespace vantelo_mzk {

class SkinFrameModel : public pf::Ref {
public:
    SkinFrameModel(const std::string& spriteName, int duration) : m_spriteName(spriteName), m_duration(duration) {}

    virtual const std::string& getSpriteName() const { return m_spriteName; }
    virtual int getDuration() const { return m_duration; }

private:
    std::string m_spriteName;
    int m_duration = 0;
};

} // namespace vantelo_mzk
