/*
 * Checks how a friend's picture is found, fetched and kept. A plain social id turns into a cache
 * file name and a picture address; other ids give empty text for both. The row tests build real
 * cells from their design files and follow one path: a cached file is shown at once, otherwise the
 * default picture stands in while a download runs, and its result is saved and then shown. The
 * pictures are made in different widths, so the width of a sprite's texture tells which one it
 * shows. A download needs frames to land, so the tests run frames before they look.
 */
#include "Social/FriendPicture.h"

#include "KZCheckBoxLoader.h"
#include "Scenes/Cells/FriendCell.h"
#include "Scenes/Cells/FriendsCellLoader.h"
#include "Scenes/Cells/MiniRankingCell.h"
#include "Scenes/Cells/MiniRankingCellLoader.h"
#include "Scenes/Cells/RankingCell.h"
#include "Scenes/Cells/RankingCellLoader.h"
#include "Classes/Scenes/Cells/SocialFixture.h"
#include "network/KZHTTPClient.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(FriendPicture, OnlyPlainSocialIdsReachAnAddressOrAFile)
{
    struct Case {
        const char* id;
        bool safe;
    };
    // Letters, digits, underscore and hyphen pass. Slashes, dots, percent signs, spaces and bytes
    // outside ASCII are refused, because the id becomes part of a file name and of an address.
    const Case cases[] = {
        {"100004567890123", true}, {"Ab_c-9", true},  {"", false},
        {"../../x", false},        {"a/b?c", false},  {"a.b", false},
        {"id with space", false},  {"%2e%2e", false}, {"caf\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FriendPicture::isSafeSocialId(c.id), c.safe);
        EXPECT_EQ(FriendPicture::fileName(c.id).empty(), !c.safe);
        EXPECT_EQ(FriendPicture::pictureAddress(c.id, 37).empty(), !c.safe);
    }
    // All 65 characters are digits, so it is the length that gets this id refused.
    EXPECT_FALSE(FriendPicture::isSafeSocialId(std::string(65, '1')));
    EXPECT_EQ(FriendPicture::fileName("42"), "fb-42.jpg");

    FriendPicture::setPictureHost("http://127.0.0.1:9");
    EXPECT_EQ(FriendPicture::pictureAddress("42", 74), "http://127.0.0.1:9/42/picture?width=74&height=74");
}

} // namespace

namespace {

// Reads a row from its design file and puts it on the stage. The row's own loader has to be
// registered under the name given here, and the check box loader beside it, before the file is
// read. Returns null when the root of the file is not a Row.
template <class Row, class Loader> Row* readPictureRow(const char* file, const char* name, pf::Node* stage)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(name, Loader::loader());
    library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    auto* row = dynamic_cast<Row*>(reader->readNodeGraphFromFile(file, nullptr, pf::Size(354.0f, 37.0f)));
    reader->release();
    // The stage holds the row from here on; callers get a plain pointer and do not release it.
    if (row) stage->addChild(row);
    return row;
}

class FriendPictureHolders : public gametest::SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // Runs after the base SetUp. Cid has no "data" entry, unlike the other two.
        friends(R"([
            {"facebook": {"nid": "11", "firstname": "Ann"}, "data": {"auid": 11}},
            {"facebook": {"nid": "12", "firstname": "Bob"}, "data": {"auid": 12}},
            {"facebook": {"nid": "13", "firstname": "Cid"}}
        ])");
    }

    RankingCell* rankingRow()
    {
        return readPictureRow<RankingCell, RankingCellLoader>(RankingCell::kDesignerFile, "RankingCell", scene);
    }
    void show(RankingCell* row, const UserDataPtr& who)
    {
        row->initRankingCell(RankingCell::kRankingCellUser, RankingCell::kRankingCellStyleWhite, who,
                             UserData::kRankingFriends);
    }
    bool arrived(const pf::Sprite* sprite, int width)
    {
        // Runs until the texture has the served picture's width and returns false if the limit of
        // 5.0 passes first.
        return runUntil([&] { return textureWidth(sprite) == width; }, 5.0f);
    }
};

TEST_F(FriendPictureHolders, CachedFileMissingFileAndUnsafeIdInARankingRow)
{
    RankingCell* row = rankingRow();
    ASSERT_NE(row, nullptr);
    const UserDataPtr ann = friendById("11");
    // The served picture is 21 wide and the cached one 9, so the width shows whether the file or a
    // download was used.
    servePicture(ann, 21);

    // A file in the cache is shown as it is, with no request.
    cachePicture("11", 9);
    show(row, ann);
    EXPECT_EQ(textureWidth(row->getImgFriend()), 9);
    EXPECT_EQ(row->getDownloader(), nullptr);
    // With the file gone, showing the same user in the same row has to take the download path.
    std::filesystem::remove(cachePath("11"));

    // Missing: the green default, then the download lands and is kept.
    show(row, ann);
    EXPECT_TRUE(spriteShows(row->getImgFriend(), RankingCell::kDefaultPicture));
    EXPECT_NE(row->getDownloader(), nullptr);
    ASSERT_TRUE(arrived(row->getImgFriend(), 21));
    EXPECT_EQ(row->getDownloader(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(cachePath("11")));

    // An id that is no plain id never reaches a path or a request.
    const std::size_t before = pictureRequests();
    // Bob gets an id with a path in it but a valid address, so the refusal can only come from the
    // id.
    const UserDataPtr sly = friendById("12");
    sly->setFacebookId("../12");
    sly->setPictureUrl(images->url("12.jpg"));
    show(row, sly);
    EXPECT_TRUE(spriteShows(row->getImgFriend(), RankingCell::kDefaultPicture));
    EXPECT_EQ(row->getDownloader(), nullptr);
    // No address or no id: the default, and nothing asked.
    const UserDataPtr cid = friendById("13");
    cid->setPictureUrl("");
    show(row, cid);
    EXPECT_TRUE(spriteShows(row->getImgFriend(), RankingCell::kDefaultPicture));
    // Waits until nothing is running, so that a request sent late would still be counted below.
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(pictureRequests(), before);
}

TEST_F(FriendPictureHolders, CachedPictureThatDoesNotDecodeIsDownloadedAgain)
{
    RankingCell* row = rankingRow();
    const UserDataPtr ann = friendById("11");
    servePicture(ann, 19);
    const std::string whole = bimtest::ImageRoutes::jpeg(19, 19);
    // The first 40 bytes of a valid JPEG: the file exists, so the cache lookup finds it, but it
    // cannot be decoded.
    std::ofstream(cachePath("11"), std::ios::binary) << whole.substr(0, 40);
    show(row, ann);
    EXPECT_TRUE(logged("does not decode"));
    EXPECT_TRUE(spriteShows(row->getImgFriend(), RankingCell::kDefaultPicture));
    ASSERT_TRUE(arrived(row->getImgFriend(), 19));
    // The cut-short file was replaced by the good one.
    std::ifstream in(cachePath("11"), std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, whole);
}

TEST_F(FriendPictureHolders, LateDownloadForAnEarlierUserChangesNothing)
{
    RankingCell* row = rankingRow();
    const UserDataPtr ann = friendById("11");
    const UserDataPtr bob = friendById("12");
    servePicture(ann, 23);
    servePicture(bob, 25);
    // Bob's picture is already cached, so the row switches to him at once while Ann's download is
    // still on its way.
    cachePicture("12", 7);
    show(row, ann);
    show(row, bob);
    EXPECT_EQ(textureWidth(row->getImgFriend()), 7);
    ASSERT_TRUE(runUntilIdle());
    // A few more frames give the late answer the chance to touch the sprite before the width is
    // checked again.
    pf::test::runFrames(3, gametest::kFrame);
    // Ann's picture arrived and was saved, but the row shows Bob.
    EXPECT_TRUE(std::filesystem::exists(cachePath("11")));
    EXPECT_EQ(textureWidth(row->getImgFriend()), 7);
}

TEST_F(FriendPictureHolders, TwoHoldersOfOneUserBothGetThePictureFromOneFile)
{
    RankingCell* one = rankingRow();
    auto* two = readPictureRow<MiniRankingCell, MiniRankingCellLoader>(MiniRankingCell::kDesignerFile,
                                                                       "MiniRankingCell", scene);
    const UserDataPtr ann = friendById("11");
    // Rank 1 selects the default picture for the first of the list; Bob's rank 2 below gets the
    // ordinary one.
    ann->setRank(UserData::kRankingFriends, 1);
    servePicture(ann, 27);
    show(one, ann);
    two->initRankingCell(MiniRankingCell::kMiniRankingCellUser, MiniRankingCell::kMiniRankingCellStyleLight, ann,
                         UserData::kRankingFriends);
    // The first of its list waits on the white default; others on the green.
    EXPECT_TRUE(spriteShows(two->getImgFriend(), MiniRankingCell::kFirstDefaultPicture));
    ASSERT_TRUE(arrived(one->getImgFriend(), 27));
    ASSERT_TRUE(arrived(two->getImgFriend(), 27));
    // Each holder asks for itself, hence two requests, but both save under the same name and leave
    // one file.
    EXPECT_EQ(pictureRequests(), 2u);
    const std::vector<std::string> names = {"fb-11.jpg"};
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().extension() == ".jpg") found.push_back(entry.path().filename().string());
    EXPECT_EQ(found, names);

    const UserDataPtr bob = friendById("12");
    bob->setRank(UserData::kRankingFriends, 2);
    bob->setPictureUrl("");
    two->initRankingCell(MiniRankingCell::kMiniRankingCellUser, MiniRankingCell::kMiniRankingCellStyleLight, bob,
                         UserData::kRankingFriends);
    EXPECT_TRUE(spriteShows(two->getImgFriend(), MiniRankingCell::kDefaultPicture));
}

TEST_F(FriendPictureHolders, FriendRowsSetTheirDefaultOnlyBeforeADownload)
{
    auto* row = readPictureRow<FriendCell, FriendsCellLoader>(FriendCell::kDesignerFile, "FriendsCell", scene);
    ASSERT_NE(row, nullptr);
    const std::string designPicture = row->getPicture1()->getTextureKey();
    const UserDataPtr ann = friendById("11");
    const UserDataPtr cid = friendById("13");
    // Changed after the lookup, since friendById finds her by the original id.
    ann->setFacebookId("a/b");
    servePicture(cid, 31);
    cachePicture("13", 5);
    // Both sprites get an unrelated texture first, so that a default set by displayCell can be
    // told from the picture the design already has.
    row->getPicture1()->setTexture(pf::TextureCache::shared()->addImage("popup-bg.png"));
    row->getPicture2()->setTexture(pf::TextureCache::shared()->addImage("popup-bg.png"));
    row->displayCell(ann, cid, false, false);
    // An unsafe id shows the friend row's default; a cached file is shown straight away.
    EXPECT_TRUE(spriteShows(row->getPicture1(), FriendCell::kDefaultPicture));
    EXPECT_EQ(textureWidth(row->getPicture2()), 5);
    EXPECT_EQ(row->getDownloader2(), nullptr);
    EXPECT_FALSE(designPicture.empty());

    // Missing file: the default just before the download, then the picture.
    std::filesystem::remove(cachePath("13"));
    row->getPicture2()->setTexture(pf::TextureCache::shared()->addImage("popup-bg.png"));
    // The first friend may be null; the second picture is still handled on its own.
    row->displayCell(nullptr, cid, false, false);
    EXPECT_TRUE(spriteShows(row->getPicture2(), FriendCell::kDefaultPicture));
    EXPECT_NE(row->getDownloader2(), nullptr);
    ASSERT_TRUE(arrived(row->getPicture2(), 31));
}

TEST_F(FriendPictureHolders, RowLetGoWhileItsDownloadRunsIsKeptUntilTheAnswer)
{
    RankingCell* row = rankingRow();
    const UserDataPtr ann = friendById("11");
    servePicture(ann, 33);
    show(row, ann);
    ASSERT_NE(row->getDownloader(), nullptr);
    // The test's own hold keeps the row alive once the stage lets go. A count above 1 then means
    // that something else, the download, holds it too.
    row->retain();
    row->removeFromParentAndCleanup(true);
    // The download holds the row; the answer lands on a row nothing else holds.
    EXPECT_GT(row->retainCount(), 1u);
    // Leaves the download as the last holder. The row may be gone once the answer has landed, so
    // the checks after this look at the file and not at the row.
    row->release();
    ASSERT_TRUE(runUntilIdle());
    pf::test::runFrames(3, gametest::kFrame);
    EXPECT_TRUE(std::filesystem::exists(cachePath("11")));
}

} // namespace
