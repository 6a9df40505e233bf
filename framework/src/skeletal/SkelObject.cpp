#include "skeletal/SkelObject.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace skeletal {

namespace {

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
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
    if (!notePoseInputs()) return;
    computePose();
    ++_poseVersion;
}

void SkelObject::computePose()
{
    if (!_localCurrent) {
        _local.scaleX = (_origin.scaleX + _tween.scaleX) * _offset.scaleX;
        _local.scaleY = (_origin.scaleY + _tween.scaleY) * _offset.scaleY;
        _local.x = _origin.x + _offset.x + _tween.x;
        _local.y = _origin.y + _offset.y + _tween.y;
        _local.skewX = _origin.skewX + _offset.skewX + _tween.skewX;
        _local.skewY = _origin.skewY + _offset.skewY + _tween.skewY;
        _localCurrent = true;
    }
    _global.scaleX = _local.scaleX;
    _global.scaleY = _local.scaleY;

    if (_parent) {
        // The parent's own fields: this runs for every bone and slot each tick.
        const SkelObject& parent = *_parent;
        const float x = _local.x;
        const float y = _local.y;
        const pf::AffineTransform& parentMatrix = parent._globalTransformMatrix;
        _globalTransformMatrix.tx = _global.x = parentMatrix.a * x + parentMatrix.c * y + parentMatrix.tx;
        _globalTransformMatrix.ty = _global.y = parentMatrix.d * y + parentMatrix.b * x + parentMatrix.ty;

        _global.skewX = _local.skewX;
        _global.skewY = _local.skewY;
        if (!_fixedRotation) {
            _global.skewX += parent._global.skewX;
            _global.skewY += parent._global.skewY;
        }
        if (_parent->Bone::getScaleMode() >= _scaleType) {
            _global.scaleX *= parent._global.scaleX;
            _global.scaleY *= parent._global.scaleY;
        }
    } else {
        _globalTransformMatrix.tx = _global.x = _local.x;
        _globalTransformMatrix.ty = _global.y = _local.y;
        _global.skewX = _local.skewX;
        _global.skewY = _local.skewY;
    }

    // Unskewed poses (equal skews, the usual case) need one sine and cosine,
    // and a skew that is the parent's (a slot or bone that does not turn on
    // its own) needs none.
    // A pose that moved without turning (a bone whose parent only slid, say)
    // keeps its own last sines.
    const std::uint32_t yBits = bitsOf(_global.skewY);
    const SkelObject* parent = _parent;
    float sinY, cosY;
    if (_trigKnown && _trigSkewBits == yBits) {
        sinY = _trigSine;
        cosY = _trigCosine;
    } else if (parent && parent->_trigKnown && parent->_trigSkewBits == yBits) {
        sinY = parent->_trigSine;
        cosY = parent->_trigCosine;
    } else {
        sinY = std::sin(_global.skewY);
        cosY = std::cos(_global.skewY);
    }
    float sinX = sinY;
    float cosX = cosY;
    const std::uint32_t xBits = bitsOf(_global.skewX);
    if (xBits != yBits) {
        if (!_trigXKnown || _trigXSkewBits != xBits) {
            _trigXSine = std::sin(_global.skewX);
            _trigXCosine = std::cos(_global.skewX);
            _trigXSkewBits = xBits;
            _trigXKnown = true;
        }
        sinX = _trigXSine;
        cosX = _trigXCosine;
    }
    _trigSkewBits = yBits;
    _trigSine = sinY;
    _trigCosine = cosY;
    _trigKnown = true;
    _globalTransformMatrix.a = _global.scaleX * cosY;
    _globalTransformMatrix.b = _global.scaleX * sinY;
    _globalTransformMatrix.c = -_global.scaleY * sinX;
    _globalTransformMatrix.d = _global.scaleY * cosX;
}

} // namespace skeletal
