#include "types/KZObject.h"

#include "KZFormat.h"

#include <cstdio>
#include <cstdlib>

namespace kz {

namespace {

// Not assert(): the check must stop release builds too. The message has
// the shape of a failed assertion.
[[noreturn]] void failCheck(const char* condition, unsigned int line, const char* function)
{
    std::fprintf(stderr, "src/types/KZObject:%u: %s: Assertion `%s' failed.\n", line, function, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace

void KZObject::retain()
{
    const unsigned int m_uReference = retainCount();
    if (!(m_uReference > 0)) {
        log("reference count should greater than 0");
        failCheck("m_uReference > 0", __LINE__, "void kz::KZObject::retain()");
    }
    pf::Ref::retain();
}

void KZObject::release()
{
    const unsigned int m_uReference = retainCount();
    if (!m_uReference) {
        log("reference count should greater than 0");
        failCheck("m_uReference", __LINE__, "void kz::KZObject::release()");
    }
    pf::Ref::release();
}

} // namespace kz
