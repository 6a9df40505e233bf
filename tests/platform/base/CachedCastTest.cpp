#include "pf/base/CachedCast.h"

#include <gtest/gtest.h>

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 1;
};
struct Mixin {
    virtual ~Mixin() = default;
    int mixin = 2;
};
struct Derived : Base, Mixin {
    int derived = 3;
};
struct MoreDerived : Derived {};
struct Other : Base {};

} // namespace

// The remembered answer is the cast's own, from the first lookup and every
// later one, for each most derived type and through a base at an offset.
TEST(CachedCastTest, AnswersAsDynamicCastForEachType)
{
    Derived derived;
    MoreDerived more;
    Other other;
    Base* objects[] = {&derived, &more, &other, nullptr};
    for (int round = 0; round < 3; ++round) {
        for (Base* object : objects) {
            EXPECT_EQ(pf::cachedCast<Mixin>(object), dynamic_cast<Mixin*>(object));
            EXPECT_EQ(pf::cachedCast<Derived>(object), dynamic_cast<Derived*>(object));
            const Base* constant = object;
            EXPECT_EQ(pf::cachedCast<const Mixin>(constant), dynamic_cast<const Mixin*>(constant));
        }
    }
    Mixin* side = &more;
    EXPECT_EQ(pf::cachedCast<Base>(side), static_cast<Base*>(&more));
    EXPECT_EQ(pf::cachedCast<Other>(side), nullptr);
    EXPECT_EQ(pf::cachedCast<Mixin>(static_cast<Base*>(&more))->mixin, 2);
}
