#include "skeletal/SkelObject.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace skeletal {

namespace {

// Bitwise, so -0 and +0 (whose sines differ in sign) stay apart.
bool sameBits(float a, float b)
{
    std::uint32_t ua, ub;
    std::memcpy(&ua, &a, sizeof ua);
    std::memcpy(&ub, &b, sizeof ub);
    return ua == ub;
}

} // namespace

SkelObject::~SkelObject()
{
    pf::safeRelease(_userData);
}

void SkelObject::setUserData(pf::Ref* userData)
{
    if (userData == _userData) return;
    pf::assignRetained(_userData, userData);
}

void SkelObject::setArmature(Armature* armature)
{
    // Leaving the old armature may drop the last reference to this object.
    retain();
    if (_armature) _armature->removeSkelObject(this);
    _armature = armature;
    if (_armature) _armature->addSkelObject(this);
    release();
}

void SkelObject::dispose()
{
    _parent = nullptr;
    _armature = nullptr;
    pf::safeRelease(_userData);
}

void SkelObject::update()
{
    _global.scaleX = (_origin.scaleX + _tween.scaleX) * _offset.scaleX;
    _global.scaleY = (_origin.scaleY + _tween.scaleY) * _offset.scaleY;

    if (_parent) {
        // The parent's own fields: this runs for every bone and slot each tick.
        const SkelObject& parent = *_parent;
        float x = _origin.x + _offset.x + _tween.x;
        float y = _origin.y + _offset.y + _tween.y;
        const pf::AffineTransform& parentMatrix = parent._globalTransformMatrix;
        _globalTransformMatrix.tx = _global.x = parentMatrix.a * x + parentMatrix.c * y + parentMatrix.tx;
        _globalTransformMatrix.ty = _global.y = parentMatrix.d * y + parentMatrix.b * x + parentMatrix.ty;

        _global.skewX = _origin.skewX + _offset.skewX + _tween.skewX;
        _global.skewY = _origin.skewY + _offset.skewY + _tween.skewY;
        if (!_fixedRotation) {
            _global.skewX += parent._global.skewX;
            _global.skewY += parent._global.skewY;
        }
        if (_parent->Bone::getScaleMode() >= _scaleType) {
            _global.scaleX *= parent._global.scaleX;
            _global.scaleY *= parent._global.scaleY;
        }
    } else {
        _globalTransformMatrix.tx = _global.x = _origin.x + _offset.x + _tween.x;
        _globalTransformMatrix.ty = _global.y = _origin.y + _offset.y + _tween.y;
        _global.skewX = _origin.skewX + _offset.skewX + _tween.skewX;
        _global.skewY = _origin.skewY + _offset.skewY + _tween.skewY;
    }

    // Unskewed poses (equal skews, the usual case) need one sine and cosine.
    const float sinY = std::sin(_global.skewY);
    const float cosY = std::cos(_global.skewY);
    float sinX = sinY;
    float cosX = cosY;
    if (!sameBits(_global.skewX, _global.skewY)) {
        sinX = std::sin(_global.skewX);
        cosX = std::cos(_global.skewX);
    }
    _globalTransformMatrix.a = _global.scaleX * cosY;
    _globalTransformMatrix.b = _global.scaleX * sinY;
    _globalTransformMatrix.c = -_global.scaleY * sinX;
    _globalTransformMatrix.d = _global.scaleY * cosX;
}

} // namespace skeletal
