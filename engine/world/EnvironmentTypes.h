#pragma once
// Kinds of environment: standard ones alternate with transitional ones;
// special ones (clouds, plane) are entered only through transitions.

namespace vantelo_mzk {
namespace EnvironmentTypes {

enum EnvironmentType {
    Standard = 0,
    Transitional = 1,
    Special = 2,
};

} // namespace EnvironmentTypes
} // namespace vantelo_mzk
