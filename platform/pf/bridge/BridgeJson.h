#pragma once
// The bridge's JSON conversions. Outgoing parameters keep their types
// (string, bool, number, array, object). Replies come back typed the way the
// Java side always delivered them: objects as Dictionary, arrays as Array,
// booleans as Bool, strings *and numbers* as String (a number keeps the text
// of its token, "2.50" stays "2.50"), null as "".

#include <cstddef>
#include <string>

namespace pf {

class Dictionary;

class BridgeJson {
public:
    // Compact text in the dictionary's order; null params give "{}".
    static std::string toJson(const Dictionary* params);

    // One text parameter; a null key or value leaves it out.
    struct TextField {
        const char* key;
        const char* value;
    };
    // The same text toJson gives for a dictionary of these texts, written
    // into out's own storage so a steady sender needs no heap. False (out
    // then unspecified) when a text is not valid UTF-8, which only the
    // dictionary path knows how to treat.
    static bool writeTextObject(std::string& out, const TextField* fields, std::size_t count);

    // +1 dictionary for an object; null for "", "null" or a reply that is not
    // an object or not JSON (ok tells the two cases apart, error says why).
    static Dictionary* parseReply(const std::string& text, bool* ok = nullptr, std::string* error = nullptr);
};

} // namespace pf
