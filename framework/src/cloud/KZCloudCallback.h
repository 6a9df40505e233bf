#pragma once
// Where the reply of one cloud call goes: a target and one of its member
// functions taking an opaque pointer (the reply text). The target is not
// retained: the cloud client is its own target and outlives its calls.

namespace pf {
class Ref;
}

namespace kz {

using SEL_CloudCallback = void (pf::Ref::*)(void*);

class KZCloudCallback {
public:
    KZCloudCallback() = default;
    KZCloudCallback(pf::Ref* target, SEL_CloudCallback callback);
    KZCloudCallback(const KZCloudCallback& other) = default;
    KZCloudCallback& operator=(const KZCloudCallback& other) = default;
    virtual ~KZCloudCallback() = default;

    virtual pf::Ref* getTarget() const;
    virtual SEL_CloudCallback getCallback() const;

    // Does nothing without a target or without a reply.
    void execute(void* data) const;

private:
    pf::Ref* target = nullptr;
    SEL_CloudCallback callback = nullptr;
};

} // namespace kz

#define cloud_callback_selector(s) static_cast<::kz::SEL_CloudCallback>(&s)
