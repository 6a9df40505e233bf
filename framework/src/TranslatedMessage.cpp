#include "TranslatedMessage.h"

#include <cstring>

TranslatedMessage::TranslatedMessage(const char* key, int length) : m_keyBytes(key, static_cast<std::size_t>(length))
{
    // The record lives behind a pointer and is never moved, so these views
    // stay valid.
    m_key.text = m_keyBytes.c_str();
    m_key.length = length;
}

bool TranslatedMessage::keyEquals(const char* key, int length) const
{
    return length == m_key.length && std::memcmp(key, m_keyBytes.data(), static_cast<std::size_t>(length)) == 0;
}

void TranslatedMessage::setTranslation(const char* text, int length)
{
    m_translationBytes.assign(text, static_cast<std::size_t>(length));
    m_translation.text = m_translationBytes.c_str();
    m_translation.length = length;
    m_hasTranslation = true;
}
