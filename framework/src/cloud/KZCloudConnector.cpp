#include "KZCloudConnector.h"

namespace kz {

namespace {

bool s_isLogEnabled = false;

} // namespace

void KZCloudConnector::setIsLogEnabled(bool enabled)
{
    s_isLogEnabled = enabled;
}

bool KZCloudConnector::getIsLogEnabled()
{
    return s_isLogEnabled;
}

} // namespace kz
