#pragma once
// The home screen's offer of the permanent coin doubler from the store; the
// shop screens give it its face and its purchase.

#include "KZPopup.h"

class CoinsDoublerPushPopup : public kz::KZPopup {
public:
    // Autoreleased; the caller shows it.
    static CoinsDoublerPushPopup* createPopup();

private:
    CoinsDoublerPushPopup() = default;
};
