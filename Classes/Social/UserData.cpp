/*
 * Orders shared user records by best distance for sorting, with strict comparisons so equal
 * distances count as equivalent, and looks up ranks.
 */
#include "Social/UserData.h"

bool UserData::SortMaxDistanceAsc(const std::shared_ptr<UserData>& a, const std::shared_ptr<UserData>& b)
{
    return a->maxDistance < b->maxDistance;
}

bool UserData::SortMaxDistanceDesc(const std::shared_ptr<UserData>& a, const std::shared_ptr<UserData>& b)
{
    return a->maxDistance > b->maxDistance;
}

int UserData::getRank(UserDataRankingType type) const
{
    auto found = rank.find(type);
    return found == rank.end() ? 0 : found->second;
}
