#pragma once
// Reference-counted base of every engine object: retain/release with an
// end-of-frame autorelease pool, and a virtual update slot so plain objects
// can be scheduled.

#include <cassert>
#include <utility>

namespace pf {

class Ref {
public:
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: every walk of the scene retains and releases each node.
    void retain()
    {
        assert(m_retainCount > 0 && "retain of a destroyed object");
        ++m_retainCount;
    }
    void release()
    {
        assert(m_retainCount > 0 && "release of a destroyed object");
        if (--m_retainCount == 0) delete this;
    }
    // Hands one reference to the pool, released when the frame ends.
    Ref* autorelease();
    unsigned int retainCount() const { return m_retainCount; }

    // Returns a +1 object owned by the caller; types that support copying override it.
    virtual Ref* copy();
    virtual void update(float dt);

    // Set by registries (scheduler, notification centre, dispatchers...) so the
    // destructor knows to purge them.
    void markRegistered() { m_registered = true; }

protected:
    Ref() = default;

private:
    unsigned int m_retainCount = 1;
    bool m_registered = false;
};

// Releases a held reference and nulls the pointer.
template <class T>
void safeRelease(T*& ref)
{
    if (ref) {
        ref->release();
        ref = nullptr;
    }
}

// Replaces a retained member: retains the new value before releasing the old one.
template <class T>
void assignRetained(T*& member, T* value)
{
    // The member names the new value before the old one is let go, so the old
    // object's destructor never finds itself through the member.
    if (value) value->retain();
    T* old = member;
    member = value;
    if (old) old->release();
}

// The "create = new + init + autorelease; null when init fails" pattern.
template <class T, class... Args>
T* createAutoreleased(Args&&... args)
{
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same pattern for the other init functions: initialise(object) says whether it took.
template <class T, class Init>
T* createAutoreleasedWith(Init&& initialise)
{
    T* object = new T();
    if (initialise(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace pf

// Declares a static create() for a class with a bool init().
#define PF_CREATE_FUNC(Type) \
    static Type* create() { return ::pf::createAutoreleased<Type>(); }
