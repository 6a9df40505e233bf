#pragma once
// A push button: a title label and a nine-slice background, each styled per
// state (normal, highlighted, disabled, selected; a state without its own
// style uses the normal one). A touch that begins inside highlights it; one
// that ends inside sends touch-up-inside to its handlers.

#include "pf/nodes/Control.h"

#include <map>
#include <string>

namespace pf {

class LabelTTF;
class Scale9Sprite;
class SpriteFrame;

class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(LabelTTF* titleLabel, Scale9Sprite* backgroundSprite);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(Scale9Sprite* backgroundSprite);

    ControlButton();
    ~ControlButton() override;

    bool init() override;
    // Either may be null (a default label, no background).
    virtual bool initWithLabelAndBackgroundSprite(LabelTTF* titleLabel, Scale9Sprite* backgroundSprite);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    // --- Per-state style ---
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;
    void setTitleTTFForState(const std::string& fontName, ControlState state);
    std::string getTitleTTFForState(ControlState state) const;
    void setTitleTTFSizeForState(float size, ControlState state);
    float getTitleTTFSizeForState(ControlState state) const;
    // Retained; null clears the state's own background.
    void setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state);
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state);
    // The state's background, or the normal one when it has none.
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    // The background shown now.
    Scale9Sprite* getBackgroundSprite() const { return m_currentBackground; }

    LabelTTF* getTitleLabel() const { return m_titleLabel; }
    std::string getCurrentTitle() const { return getTitleForState(getState()); }

    // Zero means "fit the title and background".
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return m_adjustBackgroundImage; }
    bool isPushed() const { return m_pushed; }

    void setOpacity(unsigned char opacity) override;
    void setColor(const Color3B& color) override;

protected:
    void needsLayout() override;

private:
    // The state's own style, else the normal one, else the fallback.
    template <class T> static T styleFor(const std::map<ControlState, T>& styles, ControlState state, T fallback);

    LabelTTF* m_titleLabel = nullptr;
    Scale9Sprite* m_currentBackground = nullptr;
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color3B> m_titleColors;
    std::map<ControlState, std::string> m_titleFonts;
    std::map<ControlState, float> m_titleSizes;
    std::map<ControlState, Scale9Sprite*> m_backgrounds; // retained
    Size m_preferredSize;
    bool m_zoomOnTouchDown = true;
    bool m_adjustBackgroundImage = true;
    bool m_pushed = false;
    bool m_initialised = false;
};

} // namespace pf
