#pragma once
// dynamic_cast remembered by the object's most derived type. Whether a cast
// succeeds, and by what offset, depends on that type alone; the first cast
// from each type finds out, later ones are a table read, with no type-name
// compare. For lookups made every frame. Main thread only.

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace pf {

namespace cached_cast_detail {

struct Entry {
    const std::type_info* type;
    std::ptrdiff_t offset;
    bool is;
};

// The types a target class has been cast from; past the table's size the
// cast is made each time.
template <class T> struct Table {
    static constexpr int kTypes = 64;
    static Entry entries[kTypes];
    static int count;
};
template <class T> Entry Table<T>::entries[Table<T>::kTypes] = {};
template <class T> int Table<T>::count = 0;

} // namespace cached_cast_detail

template <class T, class U> T* cachedCast(U* object)
{
    static_assert(std::is_polymorphic<U>::value, "a cast from a polymorphic type");
    using Target = std::remove_cv_t<T>;
    using Table = cached_cast_detail::Table<Target>;
    if (!object) return nullptr;
    const std::type_info* type = &typeid(*object);
    auto* whole = static_cast<const char*>(dynamic_cast<const void*>(object));
    for (int i = 0; i < Table::count; ++i) {
        const cached_cast_detail::Entry& entry = Table::entries[i];
        if (entry.type != type) continue;
        return entry.is ? reinterpret_cast<T*>(const_cast<char*>(whole + entry.offset)) : nullptr;
    }
    T* cast = dynamic_cast<T*>(object);
    if (Table::count < Table::kTypes) {
        const std::ptrdiff_t offset = cast ? reinterpret_cast<const char*>(cast) - whole : 0;
        Table::entries[Table::count++] = cached_cast_detail::Entry{type, offset, cast != nullptr};
    }
    return cast;
}

} // namespace pf
