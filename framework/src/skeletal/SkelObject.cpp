/*
 * Moves a skeleton node between armatures, holds one reference on its user data and recomputes its
 * pose on update.
 */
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
    // Both links are plain pointers that hold no reference, so clearing them is enough; the user
    // data needs a release.
    _parent = nullptr;
    _armature = nullptr;
    pf::safeRelease(_userData);
}

void SkelObject::update()
{
    updatePose();
}

} // namespace skeletal
