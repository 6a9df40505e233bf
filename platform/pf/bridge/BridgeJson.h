#pragma once
// The bridge's JSON conversions. Outgoing parameters keep their types
// (string, bool, number, array, object). Replies come back typed the way the
// Java side always delivered them: objects as Dictionary, arrays as Array,
// booleans as Bool, strings *and numbers* as String (a number keeps the text
// of its token, "2.50" stays "2.50"), null as "".

#include <string>

namespace pf {

class Dictionary;

class BridgeJson {
public:
    // Compact text in the dictionary's order; null params give "{}".
    static std::string toJson(const Dictionary* params);

    // +1 dictionary for an object; null for "", "null" or a reply that is not
    // an object or not JSON (ok tells the two cases apart, error says why).
    static Dictionary* parseReply(const std::string& text, bool* ok = nullptr, std::string* error = nullptr);
};

} // namespace pf
