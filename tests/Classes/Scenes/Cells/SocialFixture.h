#pragma once
// The social screens' stage: the game against the scripted cloud service, a
// running scene, the content layouts and pictures, and a picture host on the
// same loopback server. Friends are fed as the cloud's replies feed them.

#include "Classes/CloudGameFixture.h"
#include "Classes/GameTestSupport.h"
#include "Social/UserData.h"
#include "support/server/ImageRoutes.h"

#include "pf/test/BridgePeer.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Node;
class Scene;
class Sprite;
} // namespace pf

namespace gametest {

class SocialFixture : public CloudGameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The friends reply of the cloud, as the users manager reads it.
    void friends(const std::string& entries);
    void world(const std::string& entries);
    UserDataPtr friendById(const std::string& id) const;
    // Points the friend's picture at the loopback picture host, serving
    // a JPEG of the given width there.
    void servePicture(const UserDataPtr& user, int width);
    // The picture GETs the host received.
    std::size_t pictureRequests() const;
    // Writes a real JPEG of that width as the id's cached picture.
    void cachePicture(const std::string& id, int width);
    std::string cachePath(const std::string& id) const;

    static void setOnline(bool online);
    // Messages sent on the bridge channel with that method, in order.
    static std::vector<pf::test::SentMessage> sent(const std::string& channel, const std::string& method);
    static bool spriteShows(const pf::Sprite* sprite, const std::string& picture);
    static int textureWidth(const pf::Sprite* sprite);

    pf::Scene* scene = nullptr;
    std::unique_ptr<bimtest::ImageRoutes> images;
};

} // namespace gametest
