#pragma once
// A friend's best distance on the track: a board with the friend's picture,
// name and distance, standing where he stopped. Passing it beats him: the
// board bursts into rockets and a reward flies to the next free bonus slot.

#include "Social/FriendPicture.h"
#include "Social/UserData.h"

#include "imagedownloader/KZImageDownloaderDelegate.h"
#include "pf/scene/Node.h"

#include <string>

namespace pf {
class LabelBMFont;
class Sprite;
class SpriteBatchNode;
} // namespace pf

namespace vantelo_mzk {
class Object;
}

class FriendSign : public pf::Node, public kz::KZImageDownloaderDelegate {
public:
    static constexpr const char* kSheet = "beat_friend.plist";
    static constexpr const char* kFont = "friendSign.fnt";
    static constexpr const char* kDefaultPicture = "picture-friend.png";
    static constexpr const char* kRewardSausage = "friend_sausage";
    static constexpr const char* kRewardMusketeer = "friend_musketeer";
    // Children of the sign.
    enum { kTagEffects = 10, kTagName = 20, kTagDistance = 30, kTagPicture = 40 };
    // Children of the effects batch.
    enum { kTagFireworks = 0, kTagBoard = 10, kTagExplosion = 0, kTagTube = 1 };

    static FriendSign* createFriendSign();

    FriendSign();
    ~FriendSign() override;
    bool init() override;
    // A download still under way would hold the sign for good once it is
    // off the track or off the stage.
    void onExit() override;
    void cleanup() override;

    // A record already beaten makes the sign start beaten.
    void displayFriends(const UserDataPtr& user);
    virtual UserDataPtr getUserData() const { return m_picture.user; }
    virtual void setUserData(UserDataPtr user) { m_picture.user = std::move(user); }
    bool isBeaten() const { return m_beaten; }
    // Announces the new friend beaten once, with its effects and reward;
    // later calls do nothing.
    void beat();
    // The end of a reward's flight: it can be picked up.
    void setObjectAvailable(vantelo_mzk::Object* object);

    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;
    void retain() override { pf::Node::retain(); }
    void release() override { pf::Node::release(); }

    const pf::LabelBMFont* getNameLabel() const { return m_nameLabel; }
    const pf::LabelBMFont* getDistanceLabel() const { return m_distanceLabel; }
    const pf::Sprite* getPicture() const { return m_picture.sprite; }
    pf::SpriteBatchNode* getEffectsBatch() const { return m_effectsBatch; }
    kz::KZImageDownloader* getDownloader() const { return m_picture.getDownload(); }
    float getRocketDuration() const { return m_rocketDuration; }
    // The crown frame the sign shows, empty for none.
    const std::string& getCrownFrame() const { return m_crownFrame; }
    // "friend_sausage" or "friend_musketeer", by the player's best and his
    // musketeer costume.
    std::string chooseReward() const;

private:
    PF_CREATE_FUNC(FriendSign)

    pf::Sprite* addEffect(const char* frame, const pf::Point& position, const pf::Point& anchor, int z, int tag);
    void addCrown();
    void addParticles();
    void giveReward();
    void grantAtOnce(const std::string& reward);

    FriendPicture::Slot m_picture; // sprite retained by the sign
    pf::LabelBMFont* m_nameLabel = nullptr;
    pf::LabelBMFont* m_distanceLabel = nullptr;
    pf::SpriteBatchNode* m_effectsBatch = nullptr;
    std::string m_crownFrame;
    bool m_beaten = false;
    float m_rocketDuration = 0.5f;
};
