#pragma once
// Delivers the back and menu keys to delegates in registration order;
// changes made during a delivery apply when it ends.

#include <vector>

namespace pf {

class KeypadDelegate;

class KeypadDispatcher {
public:
    static KeypadDispatcher* shared();

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;

    void dispatchBackClicked();
    void dispatchMenuClicked();

    ~KeypadDispatcher();

private:
    KeypadDispatcher();
    struct Impl;
    Impl* m_impl;
};

} // namespace pf
