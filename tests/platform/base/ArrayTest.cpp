/*
 * Tests the ownership and ordering rules of pf::Array, a list of reference-counted objects. Probe
 * objects count their own destructions, so a test can compare retain counts while objects live and
 * the death count once owners let go. Arrays from the create functions belong to the autorelease
 * pool and die when it drains, while those from new or copy must be released by the test. Sorting,
 * walking and removal during a walk are covered as well.
 */
#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Adds to the caller's counter when destroyed, so the counter must outlive the probe. The key
// identifies a probe when the order is checked.
struct Probe : pf::Ref {
    Probe(int key, int* deaths) : key(key), deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int key;
    int* deaths;
};

// The cast is unchecked, so this may be used just on arrays that hold probes.
int keyOf(const pf::Ref* ref)
{
    return static_cast<const Probe*>(ref)->key;
}

std::vector<int> keys(const pf::Array* array)
{
    std::vector<int> result;
    for (pf::Ref* obj : *array)
        result.push_back(keyOf(obj));
    return result;
}

} // namespace

TEST(Array, RetainsWhatItHoldsAndReleasesWhatItDrops)
{
    int deaths = 0;
    auto* a = new Probe(1, &deaths);
    auto* b = new Probe(2, &deaths);
    auto* array = new pf::Array();
    array->addObject(a);
    array->addObject(b);
    array->addObject(a);
    array->insertObject(b, 0);
    // Each probe sits in the array twice, and each entry holds its own reference; the creator's
    // makes three.
    EXPECT_EQ(a->retainCount(), 3u);
    EXPECT_EQ(b->retainCount(), 3u);
    EXPECT_EQ(keys(array), (std::vector<int>{2, 1, 2, 1}));

    array->removeObject(a); // first occurrence only
    EXPECT_EQ(keys(array), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(a->retainCount(), 2u);
    // From 2, 2, 1 this leaves 2, 1, and dropping the last leaves a single 2. Every removal gives
    // back one reference.
    array->removeObjectAtIndex(0);
    array->removeLastObject();
    EXPECT_EQ(keys(array), (std::vector<int>{2}));
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 2u);

    a->release();
    EXPECT_EQ(deaths, 1);
    b->release();
    EXPECT_EQ(deaths, 1); // still held by the array
    array->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Array, LookupsAndBadIndicesAreSafe)
{
    int deaths = 0;
    auto* a = new Probe(1, &deaths);
    auto* absent = new Probe(9, &deaths);
    pf::Array* array = pf::Array::createWithObject(a);
    EXPECT_EQ(array->indexOfObject(a), 0u);
    EXPECT_EQ(array->indexOfObject(absent), pf::Array::kNotFound);
    EXPECT_TRUE(array->containsObject(a));
    EXPECT_FALSE(array->containsObject(absent));
    EXPECT_EQ(array->lastObject(), a);

    EXPECT_EQ(array->objectAtIndex(1), nullptr);
    array->removeObjectAtIndex(5);
    // Index 3 is beyond the single entry, so the insert is refused and takes no reference.
    // Otherwise the one release at the end wouldn't destroy this probe.
    array->insertObject(absent, 3);
    array->removeObject(absent);
    EXPECT_EQ(array->count(), 1u);
    EXPECT_TRUE(pf::LogCapture::engineContains("beyond count"));

    array->removeAllObjects();
    // The array is already empty here, and removing the last entry does nothing.
    array->removeLastObject();
    EXPECT_EQ(array->lastObject(), nullptr);
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
    absent->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Array, CopiesAreShallowAndIndependentInOrder)
{
    int deaths = 0;
    pf::Array* original = pf::Array::create();
    for (int k = 1; k <= 3; ++k) {
        auto* p = new Probe(k, &deaths);
        original->addObject(p);
        // Gives up the creator's reference and leaves the array as sole owner.
        p->release();
    }
    // copy hands its caller an owned array that must be released, whereas the one from
    // createWithArray is left to the pool. The elements are shared, so each has one reference from
    // each of the three arrays.
    auto* copy = static_cast<pf::Array*>(original->copy());
    pf::Array* viaCreate = pf::Array::createWithArray(original);
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(original->objectAtIndex(0)->retainCount(), 3u);

    // The path builder's pattern: copy, reverse, pop from the end.
    copy->reverseObjects();
    EXPECT_EQ(keys(copy), (std::vector<int>{3, 2, 1}));
    copy->removeLastObject();
    EXPECT_EQ(keys(original), (std::vector<int>{1, 2, 3}));
    // After the reversal and the pop the copy holds 3, 2, and its last entry is the same object as
    // the original's second.
    EXPECT_EQ(copy->lastObject(), original->objectAtIndex(1));

    // Appending an array to itself must stop at the length it had at the start; otherwise it would
    // chase its own growing end.
    original->addObjectsFromArray(original);
    EXPECT_EQ(keys(original), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(viaCreate->count(), 3u);

    // The copy is released by hand and the drain frees the other two arrays. With the last owner
    // gone, the three probes die.
    copy->release();
    pf::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 3);
}

TEST(Array, SortsInPlaceWithAComparator)
{
    int deaths = 0;
    pf::Array* array = pf::Array::create();
    // Pairs of (key, arrival) so stability is visible.
    const int input[] = {5, 1, 4, 1, 3, 5, 2};
    for (int k : input) {
        auto* p = new Probe(k, &deaths);
        array->addObject(p);
        p->release();
    }
    // Remembers the objects in arrival order; the two with key 1 are at positions 1 and 3.
    std::vector<pf::Ref*> arrival(array->begin(), array->end());
    // The iterators give direct access to the stored pointers, so standard algorithms can reorder
    // them. Pointers just change places, and the retain counts checked below stay at 1.
    std::stable_sort(array->begin(), array->end(), [](pf::Ref* a, pf::Ref* b) { return keyOf(a) < keyOf(b); });
    EXPECT_EQ(keys(array), (std::vector<int>{1, 1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(array->objectAtIndex(0), arrival[1]);
    EXPECT_EQ(array->objectAtIndex(1), arrival[3]);

    // std::sort doesn't keep equal elements in order, so only the keys are compared this time.
    std::sort(array->begin(), array->end(), [](pf::Ref* a, pf::Ref* b) { return keyOf(a) > keyOf(b); });
    EXPECT_EQ(keys(array), (std::vector<int>{5, 5, 4, 3, 2, 1, 1}));
    for (pf::Ref* obj : *array)
        EXPECT_EQ(obj->retainCount(), 1u);
    pf::AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 7);
}

TEST(Array, ForeachAndSnapshotWalks)
{
    pf::Array* array = pf::Array::create();
    for (int k = 0; k < 6; ++k)
        array->addObject(pf::Integer::create(k));

    int sum = 0;
    pf::Ref* obj = nullptr;
    PF_ARRAY_FOREACH(array, obj) sum += static_cast<pf::Integer*>(obj)->getValue();
    EXPECT_EQ(sum, 15);
    // A null array is walked zero times; the body would report a failure if it ran.
    PF_ARRAY_FOREACH(static_cast<pf::Array*>(nullptr), obj) ADD_FAILURE();

    // Removing the odd ones while walking neither skips nor repeats an element,
    // and a removed element stays alive until the walk ends.
    std::vector<int> seen;
    // The walk uses its own copy of the list. Visiting 0 removes the 5 at the end, yet 5 is still
    // visited later, when removing it again finds nothing. With 1 and 3 removed as well, the array
    // is left with 0, 2, 4.
    for (pf::Ref* element : pf::Array::Snapshot(array)) {
        int v = static_cast<pf::Integer*>(element)->getValue();
        seen.push_back(v);
        if (v % 2) array->removeObject(element);
        if (v == 0) array->removeObjectAtIndex(array->count() - 1);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(static_cast<pf::Integer*>(array->objectAtIndex(2))->getValue(), 4);
}
