#pragma once
// The one rule for a user's social-network picture: its address at the social
// network, its cache file in the writable folder, and how a holder (a row, a
// banner, an event) shows it: a default picture, the cached file, else a
// download applied only while the holder still shows that user. Social ids
// come from other players' data, so only plain ids ever reach an address or
// a path.

#include "Social/UserData.h"

#include <string>

namespace kz {
class KZImageDownloader;
class KZImageDownloaderDelegate;
} // namespace kz

namespace pf {
class Image;
class Sprite;
class Texture2D;
} // namespace pf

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

    // When a holder puts its default picture on the sprite.
    enum DefaultSet {
        kDefaultFirst, // before anything else, on every fill
        kDefaultLate,  // only when the file is missing, just before the download
        kDefaultNever, // the designer's picture stays
    };
    // What a slot's user must have before any lookup.
    enum Guard {
        kGuardAddressAndId, // a user with a non-empty picture address and social id
        kGuardUser,         // any user
    };
    struct Variant {
        const char* defaultPicture; // a texture-cache name, or null for none
        DefaultSet defaultSet;
        Guard guard;
        bool download; // false: files only
    };

    // One picture slot of a holder: its sprite (not retained: the holder's
    // bound member), the user shown there and the slot's last download.
    class Slot {
    public:
        Slot() = default;
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        pf::Sprite* sprite = nullptr;
        UserDataPtr user;
        kz::KZImageDownloader* getDownload() const { return download; }
        // Keeps the new download (retained), dropping the earlier one.
        void setDownload(kz::KZImageDownloader* next);

    private:
        kz::KZImageDownloader* download = nullptr;
    };

    // The writable folder's path of the id's file; empty for an unsafe id.
    static std::string cachePath(const std::string& id);
    // The same into path's own storage; false (path empty) for an unsafe id.
    static bool composeCachePath(const std::string& id, std::string& path);
    // A texture of the id's cached file, or null when there is none or it
    // does not decode (logged). Autoreleased.
    static pf::Texture2D* cachedTexture(const std::string& id);

    // The lookup for one slot: default, guard, cached file, else a download
    // with `holder` as its delegate. True when a real picture was set.
    static bool load(Slot& slot, const Variant& variant, kz::KZImageDownloaderDelegate* holder);
    // Files only, for a bare social id (the player's own): the cached
    // picture onto the sprite when there is one.
    static bool showFile(pf::Sprite* sprite, const std::string& id);

    // A finished download: the first of the slots whose user has a non-empty
    // picture address equal to the download's gets the picture and drops its
    // download. The slot's index, or -1 when none shows that user any more.
    static int completed(Slot* const* slots, int count, kz::KZImageDownloader* downloader, pf::Image* image);

private:
    FriendPicture() = delete;
};
