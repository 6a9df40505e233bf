#include "KZCloudCallback.h"

#include "pf/base/Ref.h"

namespace kz {

KZCloudCallback::KZCloudCallback(pf::Ref* target, SEL_CloudCallback callback) : target(target), callback(callback) {}

pf::Ref* KZCloudCallback::getTarget() const
{
    return target;
}

SEL_CloudCallback KZCloudCallback::getCallback() const
{
    return callback;
}

void KZCloudCallback::execute(void* data) const
{
    if (!target || !callback || !data) return;
    (target->*callback)(data);
}

} // namespace kz
