/*
 * Keeps a derived colour in step with eight channel inputs. Construction stores the inputs and
 * fills the whole colour once; after that each setter stores its value and recomputes just the one
 * channel it feeds, so readers of the colour need no refresh call after a setter.
 */
#include "skeletal/objects/ColorTransform.h"

namespace skeletal {

// The arguments run alpha, blue, green, red, multipliers before offsets. All eight are floats, so
// a call in another order still compiles.
ColorTransform::ColorTransform(float alphaMultiplier, float blueMultiplier, float greenMultiplier,
                               float redMultiplier, float alphaOffset, float blueOffset, float greenOffset,
                               float redOffset)
    : _alphaMultiplier(alphaMultiplier), _blueMultiplier(blueMultiplier), _greenMultiplier(greenMultiplier),
      _redMultiplier(redMultiplier), _alphaOffset(alphaOffset), _blueOffset(blueOffset), _greenOffset(greenOffset),
      _redOffset(redOffset)
{
    // Must follow the initialiser list, since the products read all eight members.
    updateColor();
}

void ColorTransform::setAlphaMultiplier(float value)
{
    _alphaMultiplier = value;
    // With an offset of 40, a multiplier of 0.5 gives 20 and a multiplier of 2 gives 80.
    _color.alpha = _alphaMultiplier * _alphaOffset;
}

void ColorTransform::setBlueMultiplier(float value)
{
    _blueMultiplier = value;
    _color.blue = _blueMultiplier * _blueOffset;
}

void ColorTransform::setGreenMultiplier(float value)
{
    _greenMultiplier = value;
    _color.green = _greenMultiplier * _greenOffset;
}

void ColorTransform::setRedMultiplier(float value)
{
    _redMultiplier = value;
    _color.red = _redMultiplier * _redOffset;
}

void ColorTransform::setAlphaOffset(float value)
{
    _alphaOffset = value;
    _color.alpha = _alphaMultiplier * _alphaOffset;
}

void ColorTransform::setBlueOffset(float value)
{
    _blueOffset = value;
    _color.blue = _blueMultiplier * _blueOffset;
}

void ColorTransform::setGreenOffset(float value)
{
    _greenOffset = value;
    _color.green = _greenMultiplier * _greenOffset;
}

void ColorTransform::setRedOffset(float value)
{
    _redOffset = value;
    _color.red = _redMultiplier * _redOffset;
}

// Overwrites all four channels, including values stored through setColor.
void ColorTransform::updateColor()
{
    _color.red = _redMultiplier * _redOffset;
    _color.green = _greenMultiplier * _greenOffset;
    _color.blue = _blueMultiplier * _blueOffset;
    _color.alpha = _alphaMultiplier * _alphaOffset;
}

} // namespace skeletal
