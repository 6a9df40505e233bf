#pragma once
// One info banner of the home overlay: a friend's new best distance, a
// friend now ahead of the player, or the player's world rank moving, with
// the user's picture beside the line.

#include "Social/FriendPicture.h"
#include "Social/UsersManager.h"
#include "imagedownloader/KZImageDownloaderDelegate.h"

#include "pf/scene/Node.h"

#include <string>

namespace pf {
class LabelTTF;
class LayerColor;
} // namespace pf

class HomeInfo : public pf::Node, public kz::KZImageDownloaderDelegate {
public:
    static constexpr const char* kPlaceholder = "picture-friend-world-green.png";
    static constexpr const char* kFont = "data/fonts/KomikaAxisUniversal.ttf";

    static HomeInfo* create(const UsersManager::Update& update);

    // The banner's line for a record; empty for an unknown kind.
    static std::string textFor(const UsersManager::Update& update);

    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;
    // Lets go of the download: the transfer alone keeps the banner alive
    // until it answers, so a failed one frees both.
    void onExit() override;
    // A running download keeps the banner alive until it has called back.
    void retain() override { pf::Node::retain(); }
    void release() override { pf::Node::release(); }

    bool initWithUpdate(const UsersManager::Update& update);
    void loadPicture();

    const UserDataPtr& getUser() const { return picture.user; }
    pf::LayerColor* getSquare() const { return square; }
    pf::Sprite* getPicture() const { return picture.sprite; }
    pf::LabelTTF* getText() const { return text; }
    kz::KZImageDownloader* getDownload() const { return picture.getDownload(); }

private:
    HomeInfo() = default;
    bool build(const UsersManager::Update& update);

    pf::LayerColor* square = nullptr;
    pf::LabelTTF* text = nullptr;
    // The sprite is the square's child; the slot does not retain it.
    FriendPicture::Slot picture;
};
