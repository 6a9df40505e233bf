#pragma once
// The owner side of a popup: decides how a closing popup goes away, and may
// be told of named actions the popup reports.

namespace pf {
class String;
}

namespace kz {

class KZPopup;

class KZPopupProtocol {
public:
    virtual void closePopup(KZPopup*) {}
    virtual void popupActionInProgress(KZPopup*, pf::String*) {}
};

} // namespace kz
