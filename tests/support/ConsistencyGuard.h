#pragma once
// Turns the framework's consistency checks into exceptions for one scope, so a
// test can expect a check to fire: EXPECT_THROW(..., kz::test::ConsistencyError).

#include "KZConsistency.h"

#include <stdexcept>
#include <string>

namespace kz {
namespace test {

struct ConsistencyError : std::runtime_error {
    explicit ConsistencyError(const std::string& condition) : std::runtime_error(condition) {}
};

class ConsistencyGuard {
public:
    ConsistencyGuard() : m_previous(setConsistencyHandler(&raise)) {}
    ~ConsistencyGuard() { setConsistencyHandler(m_previous); }
    ConsistencyGuard(const ConsistencyGuard&) = delete;
    ConsistencyGuard& operator=(const ConsistencyGuard&) = delete;

private:
    static void raise(const ConsistencyFailure& failure) { throw ConsistencyError(failure.condition); }
    ConsistencyHandler m_previous;
};

} // namespace test
} // namespace kz
