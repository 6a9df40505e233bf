#pragma once
// The game's entry to the social network. For now only the story entry the
// catalogue calls; it publishes nothing until login and stories are built.

#include "OpenGraphStory.h"

class FacebookManager {
public:
    static FacebookManager* sharedFacebookManager();

    // The payload's meaning depends on the story; it may be null.
    void sendOpenGraph(OpenGraphStory story, const void* payload);

private:
    FacebookManager() = default;
};
