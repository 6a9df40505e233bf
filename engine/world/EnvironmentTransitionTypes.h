#pragma once
// Type numbers of the scripted environment transitions.

namespace vantelo_mzk {
namespace EnvironmentTransitionTypes {

enum EnvironmentTransitionType {
    None = 0,
    Start = 1,
    FromClouds = 2,
    ToClouds = 3,
    ToCar = 4,
    FromCar = 5,
    ToPlane = 6,
    FromPlane = 7,
    ToSubmarine = 8,
    FromSubmarine = 9,
    End = 10,
    Release = 11,
    Die = 12,
};

} // namespace EnvironmentTransitionTypes
} // namespace vantelo_mzk
