/*
 * Manages the frame's one counted reference, its colour.
 */
#include "skeletal/objects/TransformFrame.h"

#include "skeletal/objects/ColorTransform.h"

namespace skeletal {

TransformFrame::~TransformFrame()
{
    TransformFrame::dispose();
}

void TransformFrame::dispose()
{
    _zOrder.reset();
    _tweenEasing.reset();
    pf::safeRelease(_color);
}

void TransformFrame::setColor(ColorTransform* color)
{
    // Setting the current colour again leaves its reference count untouched.
    if (color == _color) return;
    pf::assignRetained(_color, color);
}

} // namespace skeletal
