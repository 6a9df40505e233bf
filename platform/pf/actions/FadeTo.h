#pragma once
// Opacity changes on an RGBA target (others are left alone). FadeIn goes
// 0 -> 255, FadeOut 255 -> 0, FadeTo from the opacity at start; a zero
// duration applies the end value in the step it is reached.

#include "pf/actions/ActionInterval.h"

namespace pf {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, unsigned char opacity);
    FadeTo(float duration, unsigned char opacity) : ActionInterval(duration), m_end(opacity) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* copy() override { return new FadeTo(getDuration(), m_end); }
    const char* kindName() const override { return "FadeTo"; }

protected:
    FadeTo(float duration, unsigned char from, unsigned char to, bool fixedStart)
        : ActionInterval(duration), m_end(to), m_start(from), m_fixedStart(fixedStart)
    {
    }

private:
    unsigned char m_end;
    unsigned char m_start = 255;
    bool m_fixedStart = false;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 0, 255, true) {}
    FadeIn* copy() override { return new FadeIn(getDuration()); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "FadeIn"; }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 255, 0, true) {}
    FadeOut* copy() override { return new FadeOut(getDuration()); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "FadeOut"; }
};

} // namespace pf
