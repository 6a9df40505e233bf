#include "skeletal/SkelObject.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"

#include <cmath>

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

void SkelObject::update()
{
    _global.scaleX = (_origin.scaleX + _tween.scaleX) * _offset.scaleX;
    _global.scaleY = (_origin.scaleY + _tween.scaleY) * _offset.scaleY;

    if (_parent) {
        float x = _origin.x + _offset.x + _tween.x;
        float y = _origin.y + _offset.y + _tween.y;
        const pf::AffineTransform& parentMatrix = _parent->getGlobalTransformMatrix();
        _globalTransformMatrix.tx = _global.x = parentMatrix.a * x + parentMatrix.c * y + parentMatrix.tx;
        _globalTransformMatrix.ty = _global.y = parentMatrix.d * y + parentMatrix.b * x + parentMatrix.ty;

        _global.skewX = _origin.skewX + _offset.skewX + _tween.skewX;
        _global.skewY = _origin.skewY + _offset.skewY + _tween.skewY;
        if (!_fixedRotation) {
            _global.skewX += _parent->getGlobal().skewX;
            _global.skewY += _parent->getGlobal().skewY;
        }
        if (_parent->getScaleMode() >= _scaleType) {
            _global.scaleX *= _parent->getGlobal().scaleX;
            _global.scaleY *= _parent->getGlobal().scaleY;
        }
    } else {
        _globalTransformMatrix.tx = _global.x = _origin.x + _offset.x + _tween.x;
        _globalTransformMatrix.ty = _global.y = _origin.y + _offset.y + _tween.y;
        _global.skewX = _origin.skewX + _offset.skewX + _tween.skewX;
        _global.skewY = _origin.skewY + _offset.skewY + _tween.skewY;
    }

    _globalTransformMatrix.a = _global.scaleX * std::cos(_global.skewY);
    _globalTransformMatrix.b = _global.scaleX * std::sin(_global.skewY);
    _globalTransformMatrix.c = -_global.scaleY * std::sin(_global.skewX);
    _globalTransformMatrix.d = _global.scaleY * std::cos(_global.skewX);
}

} // namespace skeletal
