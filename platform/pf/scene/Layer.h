#pragma once
// A full-window node that can take touches and device keys. Entering
// registers it with the dispatchers it asked for and leaving unregisters it,
// so a layer removed and added again keeps working.

#include "pf/input/KeypadDelegate.h"
#include "pf/input/TouchDelegate.h"
#include "pf/scene/Node.h"

namespace pf {

enum TouchesMode {
    kTouchesAllAtOnce,
    kTouchesOneByOne,
};

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();

    Layer();

    // Takes the window size.
    bool init() override;

    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return m_touchEnabled; }
    // Re-registers at once when touch is enabled and the layer is running.
    virtual void setTouchMode(TouchesMode mode);
    virtual TouchesMode getTouchMode() const { return m_touchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return m_touchPriority; }
    // Targeted and swallowing one-by-one, standard all-at-once; override to
    // register differently.
    virtual void registerWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return m_keypadEnabled; }

    // No accelerometer headless; kept so layers can ask for it.
    virtual void setAccelerometerEnabled(bool enabled) { m_accelerometerEnabled = enabled; }
    virtual bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }

private:
    void unregisterTouch();

    bool m_touchEnabled = false;
    TouchesMode m_touchMode = kTouchesAllAtOnce;
    int m_touchPriority = 0;
    bool m_keypadEnabled = false;
    bool m_accelerometerEnabled = false;
};

} // namespace pf
