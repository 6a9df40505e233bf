#pragma once
// The texts of the social stories: for each story, the action, the object,
// the story object ("title", "description", "image") and, for a beaten
// friend, the options naming him. Translated texts are checked against their
// arguments before they are formatted.

#include "Social/OpenGraphStory.h"

#include <json/value.h>

#include <string>

class OpenGraphStories {
public:
    struct Story {
        std::string action;
        std::string object;
        Json::Value data{Json::objectValue};
        // Null for every story but the beaten friend.
        Json::Value options;
    };

    // False when the story sends nothing: a required payload is null, a
    // beaten friend has no name or social id, or the story is unknown.
    // The payload is the story's own record (see OpenGraphStory.h).
    static bool build(OpenGraphStory story, const void* payload, const std::string& userName, Story& out);

private:
    OpenGraphStories() = delete;
};
