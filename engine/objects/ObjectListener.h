#pragma once
// Told when a level object is destroyed (with its brick).

namespace vantelo_mzk {

class Object;

class ObjectListener {
public:
    virtual void ObjectListener_objectDestroyCallback(Object* /*object*/) {}

protected:
    ~ObjectListener() = default;
};

} // namespace vantelo_mzk
