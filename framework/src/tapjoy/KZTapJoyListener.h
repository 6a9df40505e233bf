#pragma once
// What the reward logic hears of the offer wall: points earned, the points
// balance (or why it could not be read) and the outcome of a spend.

#include <string>

namespace kz {

class KZTapJoyListener {
public:
    virtual ~KZTapJoyListener() = default;

    virtual void earnedTapPointsCallback(int points) = 0;
    virtual void getUpdatePointsCallback(std::string& name, int points) = 0;
    virtual void getUpdatePointsFailedCallback(std::string& error) = 0;
    virtual void spendTapPointsCallback(bool success) = 0;
};

} // namespace kz
