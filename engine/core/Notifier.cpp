#include "core/Notifier.h"

#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"

namespace vantelo_mzk {

void Notifier::post(const char* name, pf::Ref* object)
{
    pf::NotificationCenter::shared()->postNotification(name, object);
}

void Notifier::postInt(const char* name, int value)
{
    post(name, pf::Integer::create(value));
}

int Notifier::intValue(pf::Ref* object, int fallback)
{
    auto* boxed = dynamic_cast<pf::Integer*>(object);
    return boxed ? boxed->getValue() : fallback;
}

} // namespace vantelo_mzk
