#include "skeletal/SkelObject.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace skeletal {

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

namespace {

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Non-zero when any number differs bit for bit (so -0 and +0 stay apart).
// Field by field: the poses were stored that way, and wider reads of them
// would wait on the stores.
std::uint32_t differingBits(const SkelTransform& a, const SkelTransform& b)
{
    return (bitsOf(a.x) ^ bitsOf(b.x)) | (bitsOf(a.y) ^ bitsOf(b.y)) | (bitsOf(a.skewX) ^ bitsOf(b.skewX)) |
           (bitsOf(a.skewY) ^ bitsOf(b.skewY)) | (bitsOf(a.scaleX) ^ bitsOf(b.scaleX)) |
           (bitsOf(a.scaleY) ^ bitsOf(b.scaleY));
}

} // namespace

bool SkelObject::notePoseInputs()
{
    const unsigned int parentVersion = _parent ? _parent->getPoseVersion() : 0;
    const int parentScaleMode = _parent ? _parent->Bone::getScaleMode() : 0;
    if (_poseParent != _parent || _poseParentVersion != parentVersion || _poseParentScaleMode != parentScaleMode ||
        _poseFixedRotation != _fixedRotation) {
        _poseParent = _parent;
        _poseParentVersion = parentVersion;
        _poseParentScaleMode = parentScaleMode;
        _poseFixedRotation = _fixedRotation;
        // The parent moved: the pose is recomputed whatever its own inputs,
        // which are noted only once the parent holds still.
        _poseNoted = false;
        return true;
    }
    if (_poseNoted && (differingBits(_tween, _poseTween) | differingBits(_origin, _poseOrigin) |
                       differingBits(_offset, _poseOffset)) == 0) {
        return false;
    }
    _poseOrigin = _origin;
    _poseOffset = _offset;
    _poseTween = _tween;
    _poseNoted = true;
    return true;
}

void SkelObject::update()
{
    if (!notePoseInputs()) return;
    computePose();
    ++_poseVersion;
}

bool SkelObject::knownTrig(std::uint32_t skewBits, float& sine, float& cosine) const
{
    for (const SkelObject* known : {static_cast<const SkelObject*>(this), static_cast<const SkelObject*>(_parent)}) {
        if (!known || !known->_trigKnown) continue;
        for (const Trig& trig : known->_trig) {
            if (trig.skewBits != skewBits) continue;
            sine = trig.sine;
            cosine = trig.cosine;
            return true;
        }
    }
    return false;
}

void SkelObject::computePose()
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

    // Unskewed poses (equal skews, the usual case) need one sine and cosine,
    // and a skew that is the parent's or the last one (a slot or bone that
    // does not turn on its own) needs none.
    const std::uint32_t yBits = bitsOf(_global.skewY);
    const std::uint32_t xBits = bitsOf(_global.skewX);
    float sinY, cosY, sinX, cosX;
    if (!knownTrig(yBits, sinY, cosY)) {
        sinY = std::sin(_global.skewY);
        cosY = std::cos(_global.skewY);
    }
    if (xBits == yBits) {
        sinX = sinY;
        cosX = cosY;
    } else if (!knownTrig(xBits, sinX, cosX)) {
        sinX = std::sin(_global.skewX);
        cosX = std::cos(_global.skewX);
    }
    _trig[0] = {yBits, sinY, cosY};
    _trig[1] = {xBits, sinX, cosX};
    _trigKnown = true;
    _globalTransformMatrix.a = _global.scaleX * cosY;
    _globalTransformMatrix.b = _global.scaleX * sinY;
    _globalTransformMatrix.c = -_global.scaleY * sinX;
    _globalTransformMatrix.d = _global.scaleY * cosX;
}

} // namespace skeletal
