#pragma once
// Shared steps of the cloud client's tests: the framework started through the
// Java side's answers, and the network status the Java side reports.

#include <string>

namespace cloudtest {

constexpr float kFrame = 1.0f / 60.0f;

// Answers the start-up's device and network questions and steps until the
// framework reports itself initialised.
void startFramework(const std::string& deviceIdentifier = "device-1", bool connected = true);
// The Java side reports a new network status; the notification follows.
void reportNetwork(bool connected);

} // namespace cloudtest
