/*
 * Resolves a key to displayable text by asking the shared catalogue first and taking its stored
 * fallback record on a miss.
 */
#include "KZTranslation.h"

#include "TivGettext.h"

#include <cstring>

namespace kz {

const MessageString* getTranslation(const char* key)
{
    const int length = key ? static_cast<int>(std::strlen(key)) : 0;
    TivGettext* gettext = TivGettext::instance();
    if (const MessageString* translated = gettext->getTranslation(key, length)) return translated;
    return gettext->fallbackFor(key, length);
}

} // namespace kz
