/*
 * Describes a slot as plain values plus a list of retained displays. The name, parent and z-order
 * are independent of the list, and dispose empties the list without resetting them.
 */
#pragma once
// A slot of a skin: the bone it hangs under, its z-order and its displays.

#include "pf/base/Ref.h"

#include <string>
#include <vector>

namespace skeletal {

class DisplayData;

class SlotData : public pf::Ref {
public:
    SlotData() = default;
    ~SlotData() override;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getParent() const { return _parent; }
    virtual void setParent(const std::string& parent) { _parent = parent; }
    virtual float getZOrder() const { return _zOrder; }
    virtual void setZOrder(float zOrder) { _zOrder = zOrder; }
    // A live view of the list: adding a display or calling dispose can invalidate its iterators.
    virtual const std::vector<DisplayData*>& getDisplayDataList() const { return _displayDataList; }

    void addDisplayData(DisplayData* displayData);
    // Borrowed pointer, or null if no display matches; retain it to outlive the slot.
    DisplayData* getDisplayData(const std::string& name) const;
    void dispose();

private:
    std::string _name;
    std::string _parent;
    float _zOrder = 0.0f;
    std::vector<DisplayData*> _displayDataList;
};

} // namespace skeletal
