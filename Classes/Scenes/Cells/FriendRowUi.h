#pragma once
// The part of a two-friend check-box row that the invitation list's and the
// help list's rows share: member binding, display, colours, pictures and the
// touch areas. Only the report of a changed box differs, so the rows keep
// that and call this for the rest.

#include "Social/UserData.h"

#include <string>

namespace kz {
class KZCheckBox;
class KZImageDownloader;
} // namespace kz

namespace pf {
class Image;
class Node;
class Ref;
} // namespace pf

// Row is FriendCell or FriendHelpCell, which befriend it.
template <class Row> class FriendRowUi {
public:
    static void releaseMembers(Row& row);
    static bool assignMember(Row& row, pf::Ref* target, const std::string& memberName, pf::Node* node);
    static void enter(Row& row);
    static void exit(Row& row);
    // checkAllState: the check-all box's state when the row has no first friend.
    static void display(Row& row, UserDataPtr friendOne, UserDataPtr friendTwo, bool checked1, bool checked2,
                        bool checkAllState);
    static void setBackgroundColor(Row& row, int parity);
    static void loadPicture(Row& row);
    static void pictureDownloaded(Row& row, kz::KZImageDownloader* downloader, pf::Image* image);
    static void button1(Row& row);
    static void button2(Row& row);

private:
    static void toggle(Row& row, kz::KZCheckBox* box);
    FriendRowUi() = delete;
};

class FriendCell;
class FriendHelpCell;
extern template class FriendRowUi<FriendCell>;
extern template class FriendRowUi<FriendHelpCell>;
