#pragma once
// The one lookup of player-visible texts by key ("ERROR_NETWORK").

#include "MessageString.h"

namespace kz {

// The current catalogue's translation of the key, or the key itself when it
// has none (an empty key gives the empty text). Never null.
const MessageString* getTranslation(const char* key);

} // namespace kz
