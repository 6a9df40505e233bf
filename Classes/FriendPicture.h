#pragma once
// The one rule for a user's social-network picture: its address at the social
// network and its cache file in the writable folder. Social ids come from
// other players' data, so only plain ids ever reach an address or a path.

#include <string>

class FriendPicture {
public:
    // Digits, letters, '_' and '-', at most 64 of them; anything else (a
    // slash, a dot, a query) could leave the writable folder or change the
    // fetched address.
    static bool isSafeSocialId(const std::string& id);

    // "<host>/<id>/picture?width=<size>&height=<size>"; empty for an empty
    // or unsafe id.
    static std::string pictureAddress(const std::string& id, int size);
    // "fb-<id>.jpg"; empty for an empty or unsafe id.
    static std::string fileName(const std::string& id);
    // The square picture side the game asks for: 37 points at the game scale.
    static int pictureSize();

    // Scheme and host of the social network's picture service, without a
    // trailing slash.
    static const std::string& getPictureHost();
    static void setPictureHost(const std::string& host);

private:
    FriendPicture() = delete;
};
