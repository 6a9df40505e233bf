#pragma once
// What the home screens share beyond the social screens' helpers: picture
// swaps that keep the designer's picture when the new one does not load, the
// game scale and the analytics events of their buttons.

#include <string>

namespace pf {
class Sprite;
class Texture2D;
} // namespace pf

class HomeUi {
public:
    // The whole texture on the sprite; false (sprite unchanged) without one.
    static bool setPicture(pf::Sprite* sprite, pf::Texture2D* texture);
    // The image file through the texture cache; false when it does not load.
    static bool setPicture(pf::Sprite* sprite, const std::string& file);
    // 1 before the engine exists.
    static float scale();
    static void addNavigationEvent(unsigned int index);
    static void addPushEvent(unsigned int index);
    static void addOptionsEvent(unsigned int index);

private:
    HomeUi() = delete;
};
