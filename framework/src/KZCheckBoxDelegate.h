#pragma once
// Listener of a check box: told after each click has toggled it.

namespace kz {

class KZCheckBox;

class KZCheckBoxDelegate {
public:
    virtual ~KZCheckBoxDelegate() = default;
    virtual void KZCheckBoxDidChecked(KZCheckBox* checkBox) = 0;
};

} // namespace kz
