#pragma once
// What the ranking popup's rows and the results strip's compact rows share:
// which view a row kind shows, the style colours and the rank's font size.
// Their member names differ, so the rows hand their members in.

#include "Social/FriendPicture.h"

#include <initializer_list>

namespace kz {
class KZImageDownloader;
}

namespace pf {
class ControlButton;
class Image;
class LabelTTF;
class LayerColor;
class Node;
} // namespace pf

class RankingRowUi {
public:
    // Row kinds and styles, as both rows number them.
    static constexpr int kUser = 1;
    static constexpr int kInviteFriends = 2;
    static constexpr int kSeparator = 3;
    static constexpr int kStyleLight = 1;
    static constexpr int kStyleDark = 2;
    static constexpr int kStyleOwn = 3;

    static void hide(std::initializer_list<pf::Node*> views);
    // Shows the invite or separator view for those kinds; true only for a
    // user row with a user, which the row then fills itself.
    static bool showKind(int type, bool hasUser, pf::Node* inviteView, pf::ControlButton* inviteButton,
                         pf::Node* separatorView);
    // White and dark turquoise text unless the style says otherwise;
    // withDark: the row knows the dark style.
    static void paint(int style, bool withDark, std::initializer_list<pf::LayerColor*> backgrounds,
                      std::initializer_list<pf::LabelTTF*> labels);
    // The rank at size for one or two digits, smaller for longer ones.
    static void showRank(pf::LabelTTF* label, int rank, int size);
    static void pictureDownloaded(FriendPicture::Slot& slot, kz::KZImageDownloader* downloader, pf::Image* image);

private:
    RankingRowUi() = delete;
};
