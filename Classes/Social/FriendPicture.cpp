/*
 * Puts a user's picture on a sprite from the cached file, or starts a download that brings it
 * later. load runs when a holder fills a slot and works through the default picture, the guard,
 * the id check, the cached file and finally a downloader owned by the slot. The holder then passes
 * the finished downloader to completed, which finds the slot by picture address, since the slot
 * may show somebody else by then. Addresses, file names and paths all come from ids that
 * isSafeSocialId accepted. The picture host is one value shared by the whole process.
 */
#include "Social/FriendPicture.h"

#include "KZFormat.h"
#include "core/GameManager.h"
#include "imagedownloader/KZImageDownloader.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Image.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/test/Harness.h"

#include <cstdio>
#include <vector>

#ifndef BIM_PICTURE_HOST
// A placeholder; a build passes the social network's picture host.
#define BIM_PICTURE_HOST "https://pictures.social.invalid"
#endif

namespace {

constexpr std::size_t kMaxIdLength = 64;

std::string& pictureHost()
{
    // Built on the first call, so static initialisers in other files can already use it.
    static std::string host = BIM_PICTURE_HOST;
    return host;
}

} // namespace

bool FriendPicture::isSafeSocialId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (const char c : id) {
        // Explicit ranges keep the test independent of the locale. "a-1_B" passes; "a.b" fails at
        // the dot.
        const bool plain =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

std::string FriendPicture::pictureAddress(const std::string& id, int size)
{
    if (!isSafeSocialId(id)) return std::string();
    return pictureHost() + kz::createWithFormat("/%s/picture?width=%d&height=%d", id.c_str(), size, size);
}

std::string FriendPicture::fileName(const std::string& id)
{
    if (!isSafeSocialId(id)) return std::string();
    return kz::createWithFormat("fb-%s.jpg", id.c_str());
}

int FriendPicture::pictureSize()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    // The fraction is cut off: scale 1.5 gives 55.5 and so 55. Without a game manager the side is
    // 37.
    return static_cast<int>(scale * 37.0f);
}

const std::string& FriendPicture::getPictureHost()
{
    return pictureHost();
}

void FriendPicture::setPictureHost(const std::string& host)
{
    pictureHost() = host;
    // A run-time host lasts until the next test starts.
    pf::SingletonRegistry::add(&pictureHost(), pf::SingletonRegistry::kSeams, [] { pictureHost() = BIM_PICTURE_HOST; });
}

FriendPicture::Slot::~Slot()
{
    setDownload(nullptr);
}

void FriendPicture::Slot::setDownload(kz::KZImageDownloader* next)
{
    if (next == download) return;
    // Retained before the old one is released, so that whatever the release sets off cannot
    // destroy the newcomer. Null just empties the slot.
    if (next) next->retain();
    if (download) download->release();
    download = next;
}

std::string FriendPicture::cachePath(const std::string& id)
{
    std::string path;
    composeCachePath(id, path);
    return path;
}

bool FriendPicture::composeCachePath(const std::string& id, std::string& path)
{
    path.clear();
    if (!isSafeSocialId(id)) return false;
    path += pf::FileUtils::shared()->getWritablePath();
    path += "fb-";
    path += id;
    path += ".jpg";
    return true;
}

pf::Texture2D* FriendPicture::cachedTexture(const std::string& id)
{
    // Rows fill one after another while a list scrolls: the path and the
    // file's bytes go through buffers kept from the last fill, and the file
    // is opened once (a missing file is the usual case before a download,
    // and is not worth a line).
    static std::string path;
    // Both buffers are overwritten by the next call and shared between callers, which ties this
    // function to one thread.
    static std::vector<unsigned char> bytes;
    if (!composeCachePath(id, path)) return nullptr;
    if (!pf::FileUtils::shared()->readFile(path, bytes)) return nullptr;

    auto* image = new pf::Image();
    pf::Texture2D* texture = nullptr;
    if (image->initWithImageData(bytes.data(), bytes.size()) && image->hasData()) {
        texture = new pf::Texture2D();
        texture->initWithImage(image);
        // The caller gets no reference of its own and must retain the texture to keep it.
        texture->autorelease();
    } else {
        // Treated as missing: the next download replaces it.
        kz::log("FriendPicture: %s does not decode, shown as missing", path.c_str());
    }
    image->release();
    return texture;
}

namespace {

bool guardHolds(const UserDataPtr& user, FriendPicture::Guard guard)
{
    if (!user) return false;
    // This lets a user with an empty social id through; load then stops at its id check.
    if (guard == FriendPicture::kGuardUser) return true;
    return !user->getPictureUrl().empty() && !user->getFacebookId().empty();
}

void setDefault(pf::Sprite* sprite, const char* picture)
{
    if (!sprite || !picture) return;
    if (pf::Texture2D* texture = pf::TextureCache::shared()->addImage(picture)) sprite->setTexture(texture);
}

} // namespace

bool FriendPicture::load(Slot& slot, const Variant& variant, kz::KZImageDownloaderDelegate* holder)
{
    // Set ahead of the guard, so a reused row loses the previous user's picture even when the new
    // user fails the guard.
    if (variant.defaultSet == kDefaultFirst) setDefault(slot.sprite, variant.defaultPicture);
    if (!guardHolds(slot.user, variant.guard)) return false;
    const std::string& id = slot.user->getFacebookId();
    if (!isSafeSocialId(id)) {
        kz::log("FriendPicture: social id \"%s\" is not a plain id, default picture kept", id.c_str());
        if (variant.defaultSet == kDefaultLate) setDefault(slot.sprite, variant.defaultPicture);
        return false;
    }
    if (pf::Texture2D* texture = cachedTexture(id)) {
        if (slot.sprite) slot.sprite->setTexture(texture);
        return true;
    }
    if (!variant.download) return false;
    if (variant.defaultSet == kDefaultLate) setDefault(slot.sprite, variant.defaultPicture);
    // A download needs somewhere to fetch from.
    if (slot.user->getPictureUrl().empty()) return false;
    // The count goes from one to two in setDownload and back to one at release, leaving the slot
    // as owner before start begins any work. The result is false although a picture may still
    // arrive.
    auto* downloader = new kz::KZImageDownloader(holder, slot.user->getPictureUrl(), fileName(id));
    slot.setDownload(downloader);
    downloader->release();
    downloader->start();
    return false;
}

bool FriendPicture::showFile(pf::Sprite* sprite, const std::string& id)
{
    if (!sprite || !isSafeSocialId(id)) return false;
    pf::Texture2D* texture = cachedTexture(id);
    if (!texture) return false;
    sprite->setTexture(texture);
    return true;
}

int FriendPicture::completed(Slot* const* slots, int count, kz::KZImageDownloader* downloader, pf::Image* image)
{
    if (!downloader || !image) return -1;
    const std::string url = downloader->getUrl();
    for (int i = 0; i < count; ++i) {
        Slot* slot = slots[i];
        // A slot refilled with another user has a different address and is passed over, so a late
        // picture does not land on the wrong person.
        if (!slot || !slot->user || slot->user->getPictureUrl().empty() || slot->user->getPictureUrl() != url) continue;
        auto* texture = new pf::Texture2D();
        texture->initWithImage(image);
        if (slot->sprite) slot->sprite->setTexture(texture);
        texture->release();
        // This may drop the last reference, so the downloader is not touched afterwards.
        slot->setDownload(nullptr);
        return i;
    }
    return -1;
}
