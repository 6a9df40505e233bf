#pragma once
// Description of one parallax layer of an environment, as its background
// file gives it: how it fills its segments, its scroll ratio, the sheet of
// its frames and its decorations.

#include "world/BackgroundElement.h"

#include <string>
#include <vector>

namespace vantelo_mzk {

class Background {
public:
    enum Type {
        kTypeFill = 0,
        kTypeRandom = 1,
        kTypeRelative = 2,
        kTypeAbsolute = 3,
    };

    int type = kTypeAbsolute;
    // Parallax ratio on both axes: 0 stays on screen, 1 moves with the bricks.
    float parallax = 0.0f;
    // Segment length: layer units (random, absolute), window widths (relative); fill ignores it.
    float size = 1920.0f;
    // Sprite sheet (plist) of the layer's frames.
    std::string texture;
    std::vector<BackgroundElement> elements;
    // Position in the file: the layer's z-order and tag.
    int index = 0;
    // Never hidden by BackgroundManager::showBackgrounds(false).
    bool permanent = false;
};

} // namespace vantelo_mzk
