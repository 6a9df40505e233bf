#pragma once
// What the native load indicator (a spinner over the game) looks like; the
// same id shows and later hides one indicator.

#include <string>

namespace kz {

class LoadIndicator {
public:
    struct Color {
        float r;
        float g;
        float b;
    };

    explicit LoadIndicator(const std::string& indicatorId);

    const std::string& getIndicatorId() const { return indicatorId; }
    const Color& getColor() const { return color; }
    const Color& getIndicatorColor() const { return indicatorColor; }
    void setColor(const Color& value) { color = value; }
    void setIndicatorColor(const Color& value) { indicatorColor = value; }

private:
    std::string indicatorId;
    Color color{0.0f, 0.0f, 0.0f};
    Color indicatorColor{1.0f, 1.0f, 1.0f};

public:
    bool animated = true;
    float opacity = 0.8f;
    float scale = 1.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float margin = 20.0f;
};

} // namespace kz
