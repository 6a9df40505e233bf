/*
 * Checks both directions of the video player: a play request becomes a bridge message, and an end
 * reported over the bridge becomes a notification. Posts are watched with a spy on the shared
 * notification center and are expected on the frame after the reply.
 */
#include "videoplayer/KZVideoPlayer.h"

#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pf::test::BridgePeer;

TEST(KZVideoPlayer, EveryPlayIsSentAndEveryReportedEndPostsOnce)
{
    std::vector<std::string> posts;
    // The spy captures the local vector by reference, so it has to be taken off before the test
    // returns. Other notifications are filtered out by name.
    pf::NotificationCenter::shared()->setPostSpy([&](const std::string& name, pf::Ref* object) {
        if (name == kz::KZVideoPlayer::kKZVideoPlayerVideoFinishedNotification)
            posts.push_back(object ? "with object" : "no object");
    });
    kz::KZVideoPlayer* player = kz::KZVideoPlayer::sharedManager();
    player->playVideo("com.vantelo.tundrabolt/raw/trailer", "Tap to continue");
    player->playVideo("com.vantelo.tundrabolt/raw/trailer", "");

    const auto sent = BridgePeer::shared()->sent("videoPlayer", "playVideo");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].raw,
              R"({"method":"playVideo","videoPath":"com.vantelo.tundrabolt/raw/trailer","text":"Tap to continue"})");
    EXPECT_EQ(sent[1].params["text"].asString(), "");

    // Two ends are reported before a single frame runs. Both must be posted, so they are not
    // merged, and neither an empty nor a null answer matters.
    BridgePeer::shared()->reply("KZVideoPlayer::videoFinished", "{}");
    BridgePeer::shared()->reply("KZVideoPlayer::videoFinished", nullptr);
    EXPECT_TRUE(posts.empty()); // never inside the reply
    pf::test::step(1.0f / 60.0f);
    EXPECT_EQ(posts, (std::vector<std::string>{"no object", "no object"}));
    EXPECT_TRUE(pf::LogCapture::engineContains("KZVideoPlayer::videoFinished"));
    EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty());
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
}
