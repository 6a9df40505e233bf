/*
 * Owns the slots of a skin, one reference each, and tears them down with it. Clearing the list
 * after the releases makes a second dispose, such as the destructor's, do nothing.
 */
#include "skeletal/objects/SkinData.h"

#include "skeletal/objects/SlotData.h"

#include <algorithm>
#include <cassert>

namespace skeletal {

SkinData::~SkinData()
{
    dispose();
}

void SkinData::addSlotData(SlotData* slotData)
{
    assert(slotData);
    if (!slotData) return;
    auto result = std::find(_slotDataList.begin(), _slotDataList.end(), slotData);
    assert(result == _slotDataList.end());
    if (result != _slotDataList.end()) return;
    slotData->retain();
    _slotDataList.push_back(slotData);
}

SlotData* SkinData::getSlotData(const std::string& name) const
{
    for (SlotData* slot : _slotDataList) {
        // The first match wins when slots share a name.
        if (slot->getName() == name) return slot;
    }
    return nullptr;
}

void SkinData::dispose()
{
    for (SlotData* slot : _slotDataList) {
        slot->dispose();
        slot->release();
    }
    _slotDataList.clear();
}

} // namespace skeletal
