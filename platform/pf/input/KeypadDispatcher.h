#pragma once
// Delivers the back and menu keys to delegates in registration order;
// changes made during a delivery apply when it ends, and a delegate removed
// during it is not called by it. Delegates that are Refs are retained while
// registered.

#include <memory>

namespace pf {

class KeypadDelegate;

class KeypadDispatcher {
public:
    static KeypadDispatcher* shared();

    // A second add of the same delegate is ignored.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    // Includes changes still queued by a delivery in progress.
    bool isRegistered(const KeypadDelegate* delegate) const;
    unsigned int delegateCount() const;

    void dispatchBackClicked();
    void dispatchMenuClicked();

    ~KeypadDispatcher();

private:
    KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace pf
