#pragma once
// Ordered container of engine objects. It retains what it holds and releases
// what it drops; copies are shallow and share the elements.

#include "pf/base/Ref.h"

#include <climits>
#include <vector>

namespace pf {

class Array : public Ref {
public:
    static constexpr unsigned int kNotFound = UINT_MAX;
    using iterator = std::vector<Ref*>::iterator;
    using const_iterator = std::vector<Ref*>::const_iterator;

    Array() = default;
    ~Array() override;

    static Array* create();
    static Array* createWithCapacity(unsigned int capacity);
    static Array* createWithObject(Ref* object);
    // Shallow: the new array retains the same elements.
    static Array* createWithArray(const Array* other);

    // Null is a caller fault: asserts in debug, ignored with a log line otherwise.
    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    // index == count() appends.
    void insertObject(Ref* object, unsigned int index);
    void replaceObjectAtIndex(unsigned int index, Ref* object);
    void exchangeObjectAtIndex(unsigned int first, unsigned int second);

    // Removes the first occurrence only.
    void removeObject(Ref* object);
    void removeObjectAtIndex(unsigned int index);
    void removeLastObject();
    void removeAllObjects();

    unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }
    bool empty() const { return m_objects.empty(); }
    // Null with a log line when out of range.
    Ref* objectAtIndex(unsigned int index) const;
    Ref* lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }
    bool containsObject(const Ref* object) const { return indexOfObject(object) != kNotFound; }
    unsigned int indexOfObject(const Ref* object) const;
    void reverseObjects();

    // The element range, so the array can be sorted in place; moving the
    // pointers around does not change what the array owns.
    iterator begin() { return m_objects.begin(); }
    iterator end() { return m_objects.end(); }
    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }

    // +1, shallow.
    Ref* copy() override;

    // Retained copy of the elements for loops that change the array while
    // walking it: `for (Ref* obj : Array::Snapshot(arr))` sees every element
    // present when the loop began exactly once, and none can die under it.
    class Snapshot {
    public:
        explicit Snapshot(const Array* array);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        const_iterator begin() const { return m_objects.begin(); }
        const_iterator end() const { return m_objects.end(); }
        std::size_t size() const { return m_objects.size(); }

    private:
        std::vector<Ref*> m_objects;
    };

private:
    std::vector<Ref*> m_objects;
};

} // namespace pf

// Walks the array by index, assigning each element to `obj` (a Ref*). The
// array must not shrink under the loop; use Array::Snapshot for that.
#define PF_ARRAY_FOREACH(arr, obj)                                                                                     \
    for (const ::pf::Array* pf_foreach_array_ = (arr); pf_foreach_array_; pf_foreach_array_ = nullptr)                 \
        for (unsigned int pf_foreach_index_ = 0;                                                                       \
             pf_foreach_index_ < pf_foreach_array_->count() &&                                                         \
             (((obj) = pf_foreach_array_->objectAtIndex(pf_foreach_index_)), true);                                    \
             ++pf_foreach_index_)
