#pragma once
// The corner indicator of the next friend to beat: his picture and the
// metres left to his best distance. Built from the designer file
// "IndicatorFriend.ccbi" (picture "imgFriend", a colour layer tagged 10, a
// sprite tagged 20); the distance label is added in code.

#include "Social/FriendPicture.h"
#include "Social/UserData.h"

#include "imagedownloader/KZImageDownloaderDelegate.h"
#include "pf/designer/MemberAssigner.h"
#include "pf/scene/Node.h"

namespace pf {
class LabelBMFont;
class Sprite;
} // namespace pf

class IndicatorFriend : public pf::Node, public pf::MemberAssigner, public kz::KZImageDownloaderDelegate {
public:
    static constexpr const char* kDesignerFile = "IndicatorFriend.ccbi";
    static constexpr const char* kDesignerClass = "IndicatorFriend";
    static constexpr const char* kFont = "friendSign.fnt";
    enum { kTagLayer = 10, kTagSprite = 20, kZDistance = 50 };

    PF_CREATE_FUNC(IndicatorFriend)
    // Null, with the reader's log line, when the designer file gives no
    // indicator.
    static IndicatorFriend* createIndicatorFriend();

    IndicatorFriend();
    ~IndicatorFriend() override;
    bool init() override;
    void onEnter() override;
    // A download still under way would hold the indicator for good once the
    // run lets go of it.
    void onExit() override;
    void cleanup() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    bool onAssignCustomProperty(pf::Ref* target, const std::string& name, const pf::LayoutValue& value) override;

    // The boxed run distance in metres.
    void updateDistance(pf::Ref* distance);
    void setUser(const UserDataPtr& user);
    UserDataPtr getUser() const { return m_picture.user; }
    // Every type shows the same white parts.
    void setTypeIndicator(int type);
    int getTypeIndicator() const { return typeIndicator; }

    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;
    void retain() override { pf::Node::retain(); }
    void release() override { pf::Node::release(); }

    const pf::LabelBMFont* getDistanceLabel() const { return distanceLabel; }
    const pf::Sprite* getImgFriend() const { return m_picture.sprite; }
    kz::KZImageDownloader* getDownloader() const { return m_picture.getDownload(); }

private:
    int typeIndicator = 1;
    pf::LabelBMFont* distanceLabel = nullptr;
    FriendPicture::Slot m_picture; // its sprite is the bound "imgFriend", retained
};
