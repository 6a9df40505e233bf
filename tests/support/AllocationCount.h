#pragma once
// Heap allocations made by the calling thread while a counter is armed,
// seen through the sanitizer's allocation hooks (every operator new and
// malloc reaches them). Builds without the hooks cannot count: tests skip.

#include <cstddef>
#include <cstdlib>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace testsupport {

namespace allocationdetail {
inline thread_local bool t_armed = false;
inline thread_local long t_count = 0;
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));
inline void onAllocation(const volatile void*, std::size_t)
{
    if (t_armed) {
        ++t_count;
        if (__sanitizer_print_stack_trace && std::getenv("BIM_TEST_ALLOC_STACKS")) {
            t_armed = false;
            __sanitizer_print_stack_trace();
            t_armed = true;
        }
    }
}
inline void onFree(const volatile void*) {}
} // namespace allocationdetail

// The hooks cannot be removed again, so they are installed once per program.
inline bool canCountAllocations()
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks &&
        __sanitizer_install_malloc_and_free_hooks(&allocationdetail::onAllocation, &allocationdetail::onFree) != 0;
    return installed;
}

// The allocations `work` makes on this thread.
template <class Work> long allocationsDuring(Work&& work)
{
    allocationdetail::t_count = 0;
    allocationdetail::t_armed = true;
    work();
    allocationdetail::t_armed = false;
    return allocationdetail::t_count;
}

} // namespace testsupport
