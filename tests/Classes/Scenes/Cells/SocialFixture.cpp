/*
 * Prepares the stage for the social tests and gives them short ways to feed and inspect it.
 * Friends and world entries go as JSON into the shared users manager, pictures go to the loopback
 * server or straight into the cache file, and network changes arrive as bridge replies. The
 * picture routes live on the base fixture's server, so they are created after its setup and
 * dropped before its teardown.
 */
#include "SocialFixture.h"

#include "Social/FriendPicture.h"
#include "Social/UsersManager.h"
#include "networkstatus/KZNetworkManager.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "support/server/ServerRequest.h"

#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <fstream>

namespace gametest {

void SocialFixture::SetUp()
{
    CloudGameFixture::SetUp();
    scene = bimtest::runScene();
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
    pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images"});
    images = std::make_unique<bimtest::ImageRoutes>(server);
    // Every picture address is on loopback; one not served answers 404.
    FriendPicture::setPictureHost(server.baseUrl() + "/images");
}

void SocialFixture::TearDown()
{
    // Leaving the stage is what lets the rows drop their downloads.
    if (scene) scene->removeAllChildrenWithCleanup(true);
    // The routes were built on the server, so they go before the base fixture is torn down.
    images.reset();
    CloudGameFixture::TearDown();
}

void SocialFixture::friends(const std::string& entries)
{
    UsersManager::sharedManager()->setFriends(parseJson(entries));
}

void SocialFixture::world(const std::string& entries)
{
    UsersManager::sharedManager()->setWorld(parseJson(entries));
}

// A linear search that gives null for an unknown id.
UserDataPtr SocialFixture::friendById(const std::string& id) const
{
    for (const UserDataPtr& user : UsersManager::sharedManager()->getFriends())
        if (user->getFacebookId() == id) return user;
    return nullptr;
}

void SocialFixture::servePicture(const UserDataPtr& user, int width)
{
    // The Facebook id names the file, so two users sharing an id would share a picture.
    const std::string name = user->getFacebookId() + ".jpg";
    images->add(name, bimtest::ImageRoutes::jpeg(width, width));
    user->setPictureUrl(images->url(name));
}

std::size_t SocialFixture::pictureRequests() const
{
    std::size_t count = 0;
    for (const bimtest::ServerRequest& request : server.requests())
        if (request.path.rfind(bimtest::ImageRoutes::kPrefix, 0) == 0) ++count;
    return count;
}

std::string SocialFixture::cachePath(const std::string& id) const
{
    return dir.slashPath() + "fb-" + id + ".jpg";
}

void SocialFixture::cachePicture(const std::string& id, int width)
{
    std::ofstream(cachePath(id), std::ios::binary) << bimtest::ImageRoutes::jpeg(width, width);
}

void SocialFixture::setOnline(bool online)
{
    // The state arrives as a bridge reply, and one frame is then run before the caller goes on.
    pf::test::BridgePeer::shared()->reply(kz::KZNetworkManager::kUpdateCallback,
                                          online ? R"({"isConnectedToNetwork":true})"
                                                 : R"({"isConnectedToNetwork":false})");
    pf::test::step(kFrame);
}

std::vector<pf::test::SentMessage> SocialFixture::sent(const std::string& channel, const std::string& method)
{
    return pf::test::BridgePeer::shared()->sent(channel, method);
}

bool SocialFixture::spriteShows(const pf::Sprite* sprite, const std::string& picture)
{
    // The texture cache hands back the same object for a picture it already holds, so comparing
    // pointers is enough.
    return sprite && sprite->getTexture() && sprite->getTexture() == pf::TextureCache::shared()->addImage(picture);
}

int SocialFixture::textureWidth(const pf::Sprite* sprite)
{
    // Gives 0 for a missing sprite or texture.
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPixelsWide() : 0;
}

} // namespace gametest
