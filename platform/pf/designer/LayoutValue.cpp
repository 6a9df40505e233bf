/*
 * Each factory tags a default value with its kind and fills the one field that kind uses. The
 * accessors switch on that tag and convert from that field alone, so the kind and its field must
 * be set together.
 */
#include "pf/designer/LayoutValue.h"

#include <cstdlib>

namespace pf {

LayoutValue LayoutValue::fromInt(int value)
{
    LayoutValue v;
    v.m_kind = Kind::Int;
    v.m_int = value;
    return v;
}

LayoutValue LayoutValue::fromFloat(float value)
{
    LayoutValue v;
    v.m_kind = Kind::Float;
    v.m_float = value;
    return v;
}

LayoutValue LayoutValue::fromBool(bool value)
{
    LayoutValue v;
    v.m_kind = Kind::Bool;
    v.m_bool = value;
    return v;
}

LayoutValue LayoutValue::fromString(const std::string& value)
{
    LayoutValue v;
    v.m_kind = Kind::String;
    v.m_string = value;
    return v;
}

int LayoutValue::asInt() const
{
    switch (m_kind) {
    case Kind::Int:
        return m_int;
    case Kind::Float:
        // Drops the fraction toward zero: 2.9 gives 2, -2.9 gives -2.
        return static_cast<int>(m_float);
    case Kind::Bool:
        return m_bool ? 1 : 0;
    case Kind::String:
        // Base 10 parsing stops at the first character that doesn't fit, so "12px" gives 12 and
        // "3.7" gives 3.
        return static_cast<int>(std::strtol(m_string.c_str(), nullptr, 10));
    }
    return 0;
}

float LayoutValue::asFloat() const
{
    switch (m_kind) {
    case Kind::Int:
        return static_cast<float>(m_int);
    case Kind::Float:
        return m_float;
    case Kind::Bool:
        return m_bool ? 1.0f : 0.0f;
    case Kind::String:
        return std::strtof(m_string.c_str(), nullptr);
    }
    return 0.0f;
}

bool LayoutValue::asBool() const
{
    switch (m_kind) {
    case Kind::Int:
        return m_int != 0;
    case Kind::Float:
        return m_float != 0.0f;
    case Kind::Bool:
        return m_bool;
    case Kind::String:
        // Exact, case-sensitive match: "True" and "1" are false, though asInt() reads "1" as 1.
        return m_string == "true";
    }
    return false;
}

std::string LayoutValue::asString() const
{
    switch (m_kind) {
    case Kind::Int:
        return std::to_string(m_int);
    case Kind::Float:
        // Writes six decimals, so 0.5 becomes "0.500000".
        return std::to_string(m_float);
    case Kind::Bool:
        return m_bool ? "true" : "false";
    case Kind::String:
        return m_string;
    }
    return std::string();
}

} // namespace pf
