#pragma once
// Designer loader of the event layer (class name "EventLayer").

#include "Scenes/EventScene/EventLayer.h"

#include "pf/designer/LayerLoader.h"

class EventLayerLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(EventLayerLoader)
    PF_LOADER_CREATE_NODE(EventLayer)
};
