/*
 * Builds the picture address and the cache file name of a social id behind one shared check, so an
 * id that fails it gives an empty text in both. The host sits in a function-local string that
 * setPictureHost() can replace at run time.
 */
#include "FriendPicture.h"

#include "KZFormat.h"
#include "core/GameManager.h"
#include "pf/test/Harness.h"

#ifndef BIM_PICTURE_HOST
// A placeholder; a build passes the social network's picture host.
#define BIM_PICTURE_HOST "https://pictures.social.invalid"
#endif

namespace {

constexpr std::size_t kMaxIdLength = 64;

std::string& pictureHost()
{
    static std::string host = BIM_PICTURE_HOST;
    return host;
}

} // namespace

bool FriendPicture::isSafeSocialId(const std::string& id)
{
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (const char c : id) {
        // Plain ASCII ranges are compared instead of calling isalnum, whose answer depends on the
        // locale.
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
    // The cast drops the fraction: at scale 1.5 the side is 55.5, which becomes 55. Without a game
    // manager the scale counts as 1, giving 37.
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
