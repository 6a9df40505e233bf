#pragma once
// What the social screens and their rows share: the screens' font, the row
// colours and the re-registration of a control at a new touch priority.

#include "pf/base/Geometry.h"

#include <climits>
#include <string>

namespace pf {
class Layer;
class LabelTTF;
} // namespace pf

class SocialUi {
public:
    static constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";
    static constexpr int kPopupPriority = INT_MIN + 2;
    static constexpr int kControlPriority = INT_MIN + 1;

    static const pf::Color3B kWhite;
    static const pf::Color3B kTurquoise; // odd rows, light style
    static const pf::Color3B kDarkTurquoise;
    static const pf::Color3B kOrange; // the player's own row

    // Touch off, priority, touch on: the control registers anew.
    static void setTouchPriority(pf::Layer* control, int priority);
    static void setFont(pf::LabelTTF* label);
    // " %s" of the key's translation.
    static std::string spaced(const char* key);
    static std::string translation(const char* key);
    // The "ERROR_NETWORK" alert when offline; false then.
    static bool checkNetwork();

private:
    SocialUi() = delete;
};
