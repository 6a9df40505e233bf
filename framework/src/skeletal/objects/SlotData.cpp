/*
 * Owns a slot's displays by reference count: adding retains, disposing releases and empties the
 * list.
 */
#include "skeletal/objects/SlotData.h"

#include "skeletal/objects/DisplayData.h"

#include <algorithm>
#include <cassert>

namespace skeletal {

SlotData::~SlotData()
{
    dispose();
}

void SlotData::addDisplayData(DisplayData* displayData)
{
    assert(displayData);
    if (!displayData) return;
    auto result = std::find(_displayDataList.begin(), _displayDataList.end(), displayData);
    assert(result == _displayDataList.end());
    // The asserts vanish in builds with NDEBUG; this return then keeps a repeated display from
    // being retained twice.
    if (result != _displayDataList.end()) return;
    displayData->retain();
    _displayDataList.push_back(displayData);
}

DisplayData* SlotData::getDisplayData(const std::string& name) const
{
    for (DisplayData* display : _displayDataList) {
        // The earliest added display of that name is returned.
        if (display->getName() == name) return display;
    }
    return nullptr;
}

void SlotData::dispose()
{
    for (DisplayData* display : _displayDataList) display->release();
    _displayDataList.clear();
}

} // namespace skeletal
