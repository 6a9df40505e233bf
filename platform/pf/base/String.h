#pragma once
// Boxed text: the engine's string object, used as a notification payload,
// a container element and a parsed plist value.

#include "pf/base/Ref.h"

#include <string>

namespace pf {

class String : public Ref {
public:
    String() = default;
    explicit String(std::string text) : m_string(std::move(text)) {}

    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A shared empty string for lookups that miss; never released.
    static const String* empty();

    const std::string& getString() const { return m_string; }
    const char* getCString() const { return m_string.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(m_string.size()); }

    // strcmp-style ordering against plain text.
    int compare(const char* text) const;
    // True for another String with the same text.
    bool isEqual(const Ref* other) const;

    // Leading-number parses: trailing text is ignored, no number gives 0;
    // integers saturate instead of overflowing.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // "", "0" and "false" are false; anything else is true.
    bool boolValue() const;

    Ref* copy() override;

private:
    std::string m_string;
};

} // namespace pf
