/*
 * Holds the inputs and the cached products of a colour change in one reference-counted object. The
 * constructor and the input setters write the cache, and getColor reads it without computing
 * anything.
 */
#pragma once
// A frame's colour change: four multipliers and four offsets, plus a derived
// colour whose channels are each channel's multiplier times its offset.

#include "skeletal/objects/Color.h"

#include "pf/base/Ref.h"

namespace skeletal {

class ColorTransform : public pf::Ref {
public:
    // There is no default constructor, and the float members have no initialisers, so every input
    // has to be given here.
    ColorTransform(float alphaMultiplier, float blueMultiplier, float greenMultiplier, float redMultiplier,
                   float alphaOffset, float blueOffset, float greenOffset, float redOffset);
    ~ColorTransform() override = default;

    virtual const Color& getColor() const { return _color; }
    // Replaces the cached colour and leaves the multipliers and offsets alone. A channel keeps the
    // value given here until one of its two inputs is set or updateColor runs.
    virtual void setColor(const Color& color) { _color = color; }

    float getAlphaMultiplier() const { return _alphaMultiplier; }
    float getBlueMultiplier() const { return _blueMultiplier; }
    float getGreenMultiplier() const { return _greenMultiplier; }
    float getRedMultiplier() const { return _redMultiplier; }
    float getAlphaOffset() const { return _alphaOffset; }
    float getBlueOffset() const { return _blueOffset; }
    float getGreenOffset() const { return _greenOffset; }
    float getRedOffset() const { return _redOffset; }

    void setAlphaMultiplier(float value);
    void setBlueMultiplier(float value);
    void setGreenMultiplier(float value);
    void setRedMultiplier(float value);
    void setAlphaOffset(float value);
    void setBlueOffset(float value);
    void setGreenOffset(float value);
    void setRedOffset(float value);

    void updateColor();

private:
    float _alphaMultiplier;
    float _blueMultiplier;
    float _greenMultiplier;
    float _redMultiplier;
    float _alphaOffset;
    float _blueOffset;
    float _greenOffset;
    float _redOffset;
    // Derived from the eight floats above, except after setColor.
    Color _color;
};

} // namespace skeletal
