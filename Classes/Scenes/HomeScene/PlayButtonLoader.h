/*
 * Lets the designer's layout reader create PlayButton nodes through the loader macros.
 */
#pragma once
// Designer loader of "PlayButton".

#include "Scenes/HomeScene/PlayButton.h"

#include "pf/designer/NodeLoader.h"

class PlayButtonLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(PlayButtonLoader)
    PF_LOADER_CREATE_NODE(PlayButton)
};
