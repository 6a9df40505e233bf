#pragma once
// A friend's best distance on the track: a post with the friend's name and
// distance, placed where he stopped; passing it beats him. For now it shows
// no picture.

#include "UserData.h"

#include "pf/scene/Node.h"

namespace pf {
class LabelTTF;
}

class FriendSign : public pf::Node {
public:
    static FriendSign* createFriendSign();

    FriendSign();
    ~FriendSign() override;
    bool init() override;

    // A record already beaten makes the sign start beaten.
    void displayFriends(const UserDataPtr& user);
    UserDataPtr getUserData() const { return m_user; }
    bool isBeaten() const { return m_beaten; }
    // Announces the new friend beaten once; later calls do nothing.
    void beat();

    const pf::LabelTTF* getNameLabel() const { return m_nameLabel; }
    const pf::LabelTTF* getDistanceLabel() const { return m_distanceLabel; }

private:
    PF_CREATE_FUNC(FriendSign)

    UserDataPtr m_user;
    bool m_beaten = false;
    pf::LabelTTF* m_nameLabel = nullptr;
    pf::LabelTTF* m_distanceLabel = nullptr;
};
