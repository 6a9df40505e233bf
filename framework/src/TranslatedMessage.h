#pragma once
// One entry of the catalogue cache: a private copy of the key looked up and,
// for a hit, a private copy of its translation (a miss is remembered too).

#include "MessageString.h"

#include <string>

class TranslatedMessage {
public:
    TranslatedMessage(const char* key, int length);

    TranslatedMessage(const TranslatedMessage&) = delete;
    TranslatedMessage& operator=(const TranslatedMessage&) = delete;

    const MessageString& key() const { return m_key; }
    bool keyEquals(const char* key, int length) const;
    // Null for a remembered miss.
    const MessageString* translation() const { return m_hasTranslation ? &m_translation : nullptr; }
    void setTranslation(const char* text, int length);

private:
    std::string m_keyBytes;
    std::string m_translationBytes;
    MessageString m_key;
    MessageString m_translation;
    bool m_hasTranslation = false;
};
