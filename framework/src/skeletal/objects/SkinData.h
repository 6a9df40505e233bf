#pragma once
// A named set of slots; an armature is built with one skin.

#include "pf/base/Ref.h"

#include <string>
#include <vector>

namespace skeletal {

class SlotData;

class SkinData : public pf::Ref {
public:
    SkinData() = default;
    ~SkinData() override;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::vector<SlotData*>& getSlotDataList() const { return _slotDataList; }

    void addSlotData(SlotData* slotData);
    SlotData* getSlotData(const std::string& name) const;
    void dispose();

private:
    std::string _name;
    std::vector<SlotData*> _slotDataList;
};

} // namespace skeletal
