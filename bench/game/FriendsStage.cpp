/*
 * Puts the social screens' data in place without a network: a scripted login reply opens the
 * session, one generated picture is written under each friend's file name, and a JSON list built
 * as text is parsed and handed to the users manager.
 */
#include "FriendsStage.h"

#include "GameStage.h"

#include "Social/FriendPicture.h"
#include "Social/UsersManager.h"
#include "facebook/KZFacebookConnector.h"
#include "support/server/ImageRoutes.h"

#include "pf/test/BridgePeer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <string>

namespace benchgame {

void openSessionWithFriends(int count, int firstId)
{
    // The connector is created before the reply meant for it is sent.
    kz::KZFacebookConnector::sharedConnector();
    pf::test::BridgePeer::shared()->reply(kz::KZFacebookConnector::kLoginCallback,
                                          R"({"isSessionOpen":true,"accessToken":"bench-token"})");
    frame();
    const std::string picture =
        bimtest::ImageRoutes::jpeg(FriendPicture::pictureSize() * 2, FriendPicture::pictureSize() * 2);
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(firstId + i);
        // The temporary stream closes at the end of the statement, so each picture is complete on
        // disk before setFriends() runs.
        std::ofstream(stage().folder() + FriendPicture::fileName(id), std::ios::binary) << picture;
        // The id goes in twice, as a string in "nid" and as a number in "auid". With count 3 and
        // firstId 50, the friends are 50, 51 and 52 with distances 300, 200 and 100; a count of 0
        // leaves an empty list.
        json += (i ? "," : "") + std::string(R"({"facebook":{"nid":")") + id + R"(","firstname":"Friend )" +
                std::to_string(i) + R"("},"data":{"auid":)" + id + R"(,"maxDistance":)" +
                std::to_string(100 * (count - i)) + "}}";
    }
    json += "]";
    Json::Value friends;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader().parse(json, friends, false);
#pragma GCC diagnostic pop
    UsersManager::sharedManager()->setFriends(friends);
}

} // namespace benchgame
