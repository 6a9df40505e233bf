#include "core/Notifier.h"

#include "pf/base/CachedCast.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

namespace vantelo_mzk {

void Notifier::post(const char* name, pf::Ref* object)
{
    pf::NotificationCenter::shared()->postNotification(name, object);
}

namespace {

// Game events carry small numbers (a tutorial step, a special state), and
// a box never changes: one box per small value, made once, serves every post.
constexpr int kSharedBoxes = 16;
pf::Integer* s_boxes[kSharedBoxes] = {};

// Larger numbers (the hero's distance, a coin count) change with every post:
// one box is refilled while no observer holds on to it, else a new one
// takes its place, so posting them allocates nothing.
class RefilledBox : public pf::Integer {
public:
    using Integer::Integer;
    void refill(int value) { replaceValue(value); }
};
RefilledBox* s_refilled = nullptr;

pf::Integer* refilledBox(int value)
{
    if (s_refilled && s_refilled->retainCount() == 1) {
        s_refilled->refill(value);
        return s_refilled;
    }
    const bool first = !s_refilled;
    pf::safeRelease(s_refilled);
    s_refilled = new RefilledBox(value);
    if (first)
        pf::SingletonRegistry::add(&s_refilled, pf::SingletonRegistry::kCaches, [] { pf::safeRelease(s_refilled); });
    return s_refilled;
}

pf::Integer* sharedBox(int value)
{
    if (value < 0 || value >= kSharedBoxes) return refilledBox(value);
    if (!s_boxes[value]) {
        s_boxes[value] = new pf::Integer(value);
        pf::SingletonRegistry::add(&s_boxes[value], pf::SingletonRegistry::kCaches,
                                   [value] { pf::safeRelease(s_boxes[value]); });
    }
    return s_boxes[value];
}

} // namespace

void Notifier::postInt(const char* name, int value)
{
    post(name, sharedBox(value));
}

void Notifier::post(pf::NotificationCenter::Name name, pf::Ref* object)
{
    pf::NotificationCenter::shared()->postNotification(name, object);
}

void Notifier::postInt(pf::NotificationCenter::Name name, int value)
{
    post(name, sharedBox(value));
}

int Notifier::intValue(pf::Ref* object, int fallback)
{
    auto* boxed = pf::cachedCast<pf::Integer>(object);
    return boxed ? boxed->getValue() : fallback;
}

} // namespace vantelo_mzk
