/*
 * Keeps the id; look and position start from the in-class defaults.
 */
#include "LoadIndicator.h"

namespace kz {

LoadIndicator::LoadIndicator(const std::string& id) : indicatorId(id) {}

} // namespace kz
