#pragma once
// A scalar from a layout's "custom" map: int, float, bool or string.

#include <string>

namespace pf {

class LayoutValue {
public:
    enum class Kind { Int, Float, Bool, String };

    static LayoutValue fromInt(int value);
    static LayoutValue fromFloat(float value);
    static LayoutValue fromBool(bool value);
    static LayoutValue fromString(const std::string& value);

    Kind getKind() const { return m_kind; }
    // Numbers convert between each other; a string reads as a number where it
    // parses, else 0; non-zero numbers and "true" are true.
    int asInt() const;
    float asFloat() const;
    bool asBool() const;
    std::string asString() const;

private:
    Kind m_kind = Kind::Int;
    int m_int = 0;
    float m_float = 0.0f;
    bool m_bool = false;
    std::string m_string;
};

} // namespace pf
