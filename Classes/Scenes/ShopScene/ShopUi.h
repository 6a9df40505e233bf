#pragma once
// What every shop screen and offer popup does alike: the shops' font, the
// raised touch priority of a popup's own controls, the analytics events of
// its buttons and the nearest-pack offer to a player short of currency.

#include "Economy/CreditsShopType.h"

#include <string>

namespace pf {
class ControlButton;
class LabelTTF;
class Layer;
class Node;
} // namespace pf

class CreditsPushPopup;
class InAppData;
class InAppSuccessPopup;
namespace kz {
class KZPopupProtocol;
}

namespace shopui {

constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";

// Touch off, priority INT_MIN+1, touch on, so the control registers anew
// ahead of its popup's own swallowing registration.
void raiseTouchPriority(pf::Layer* control);

// Events on the active analytics connector; nothing without one.
void addNavigationEvent(unsigned int index);
void addPushEvent(unsigned int index);
void addSpecialPurchaseEvent(unsigned int index);

// Push event 51 (coins) or 53 (bones), then the nearest-pack popup for the
// full price, anchored and placed at the origin, not shown yet; null when its
// layout is missing.
CreditsPushPopup* offerNearestPack(int price, CreditsShopType type);

// The success popup for the entry, shown in the running scene with the
// delegate, unless one is already showing there: every screen observing the
// purchase asks, the first one shows it. Null when none was shown.
InAppSuccessPopup* showSuccessPopup(InAppData* entry, kz::KZPopupProtocol* delegate);

// The translation of the key as a text.
std::string translate(const char* key);

// " %s" of the translation, as designer-button titles show them.
std::string buttonTitle(const char* key);

// The label's text and the button's normal title, set only when they differ:
// setting re-measures the label, which allocates.
void setText(pf::LabelTTF* label, const std::string& text);
void setTitle(pf::ControlButton* button, const std::string& text);

} // namespace shopui
