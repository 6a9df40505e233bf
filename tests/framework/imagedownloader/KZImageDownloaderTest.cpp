// The image downloader against the scripted picture host: one download
// written once into the writable folder, kept copies, failures that leave no
// file, names that may not reach the path, and the delegate's reference.

#include "imagedownloader/KZImageDownloader.h"

#include "device/KZDevice.h"
#include "network/KZHTTPClient.h"
#include "network/KZHTTPRequest.h"
#include "support/TempDir.h"
#include "support/server/HttpSettle.h"
#include "support/server/ImageRoutes.h"
#include "support/server/ScriptedServer.h"

#include "pf/platform/FileUtils.h"
#include "pf/platform/Image.h"
#include "pf/scene/Node.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bimtest::ImageRoutes;
using kz::KZImageDownloader;

constexpr float kFrame = 1.0f / 60.0f;

// A friend row as the screens have it: a node that shows the picture it is handed.
class FriendPicture : public pf::Node, public kz::KZImageDownloaderDelegate {
public:
    // Copies what it needs during the call, so the tests can check the size and URL after the
    // image and the downloader are gone.
    void pictureDownloaded(KZImageDownloader* downloader, pf::Image* image) override
    {
        ++calls;
        width = image->getWidth();
        height = image->getHeight();
        url = downloader->getUrl();
        // Comes last because the downloader may be destroyed by this release; its URL has already
        // been copied above.
        if (releaseDownloader) downloader->release();
    }
    // Both bases declare retain and release, so these overrides send calls through the delegate
    // interface to the node's single reference count. That is what lets the tests read the
    // downloader's hold from retainCount().
    void retain() override { pf::Node::retain(); }
    void release() override { pf::Node::release(); }

    int calls = 0;
    int width = 0;
    int height = 0;
    std::string url;
    bool releaseDownloader = false;
};

std::string readAll(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk, which the comparison with the original JPEG
    // data needs.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file below root but the HTTP client's cookie jar.
std::vector<std::string> filesUnder(const fs::path& root)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories are passed over as well, so the empty writable folder itself does not count
        // as a leftover.
        if (!entry.is_regular_file() || entry.path().filename() == "kzhttpcookies") continue;
        out.push_back(fs::relative(entry.path(), root).string());
    }
    return out;
}

// Gives each test a temporary folder, a running picture server and a device with a known user
// agent. Writable is a subfolder of dir, which lets a test scan from dir and also notice files
// that landed one level too high.
class KZImageDownloaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters because the tests append file names directly to this string.
        writable = (dir.path() / "writable").string() + "/";
        fs::create_directories(writable);
        pf::FileUtils::shared()->setWritablePath(writable);
        // The device object is created before the reply is queued, and the reply takes effect only
        // when a frame is stepped. The assertion after it makes sure that later header checks
        // compare against a user agent that really was set.
        kz::KZDevice::sharedDevice();
        pf::test::BridgePeer::shared()->reply(kz::KZDevice::kUpdateCallback,
                                              R"J({"userAgent":"Bim/2.0 (Linux; test)"})J");
        pf::test::step(kFrame);
        ASSERT_EQ(kz::KZDevice::getUserAgent(), "Bim/2.0 (Linux; test)");
        ASSERT_TRUE(server.start());
        delegate = new FriendPicture();
    }
    void TearDown() override
    {
        // The client is torn down first, while the delegate still has the test's reference and the
        // server member still exists.
        kz::KZHTTPClient::destroyInstance();
        delegate->release();
    }

    // Starts the download and steps until its answer has been handled.
    void download(KZImageDownloader* downloader)
    {
        // A fatal assertion in a helper returns only from the helper, so a test whose download
        // never settles still runs on to its own checks.
        downloader->start();
        ASSERT_TRUE(bimtest::settleHttp());
    }
    // One download by a downloader the test releases itself.
    void downloadOnce(kz::KZImageDownloaderDelegate* to, const std::string& url, const std::string& name)
    {
        // The test's reference is kept until the answer has been handled and dropped right after,
        // so the delegate must not release this downloader too.
        auto* downloader = new KZImageDownloader(to, url, name);
        download(downloader);
        downloader->release();
    }

    // Members are built in this order and destroyed in reverse: images needs the server to exist
    // already, and the folder is removed after the server has gone.
    bimtest::TempDir dir;
    std::string writable;
    bimtest::ScriptedServer server;
    ImageRoutes images{server};
    FriendPicture* delegate = nullptr;
};

TEST_F(KZImageDownloaderTest, PictureIsWrittenOnceAndHandedToTheDelegate)
{
    images.add("1001.jpg", ImageRoutes::jpeg(50, 40));
    // Here the delegate drops the only reference the test holds, from inside the callback, so the
    // downloader has to survive being released while it is still handling its answer. The test
    // must not touch the pointer after download().
    delegate->releaseDownloader = true;
    auto* downloader = new KZImageDownloader(delegate, images.url("1001.jpg"), "fb-1001.jpg");
    EXPECT_EQ(downloader->getUrl(), images.url("1001.jpg"));
    EXPECT_EQ(downloader->getname(), "fb-1001.jpg");
    download(downloader);

    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(delegate->width, 50);
    EXPECT_EQ(delegate->height, 40);
    EXPECT_EQ(delegate->url, images.url("1001.jpg"));
    // Comparing the whole listing, not just looking for the file, also catches temporary files
    // left beside the copy.
    EXPECT_EQ(filesUnder(writable), std::vector<std::string>{"fb-1001.jpg"});
    auto* copy = new pf::Image();
    ASSERT_TRUE(copy->initWithImageFile(writable + "fb-1001.jpg"));
    EXPECT_EQ(copy->getFormat(), pf::Image::Format::Jpeg);
    EXPECT_EQ(copy->getWidth(), 50);
    EXPECT_EQ(copy->getHeight(), 40);
    copy->release();
}

TEST_F(KZImageDownloaderTest, CopyTakesTheEncodingOfItsNameWithoutAlpha)
{
    // The source is a PNG with a half-transparent colour (alpha 128). The same picture is saved
    // under two names, and the extension of the name, not the format received, decides the
    // encoding of the copy.
    images.add("half.png", ImageRoutes::png(8, 4, {255, 0, 0, 128}, {0, 255, 0, 255}));
    downloadOnce(delegate, images.url("half.png"), "fb-2.jpg");
    downloadOnce(delegate, images.url("half.png"), "fb-2.png");
    EXPECT_EQ(delegate->calls, 2);
    auto* jpeg = new pf::Image();
    ASSERT_TRUE(jpeg->initWithImageFile(writable + "fb-2.jpg"));
    EXPECT_EQ(jpeg->getFormat(), pf::Image::Format::Jpeg);
    jpeg->release();
    auto* png = new pf::Image();
    ASSERT_TRUE(png->initWithImageFile(writable + "fb-2.png"));
    EXPECT_EQ(png->getFormat(), pf::Image::Format::Png);
    // Alpha is dropped even where the format could hold it, so this checks the PNG copy and not
    // the JPEG one.
    EXPECT_FALSE(png->hasAlpha());
    EXPECT_EQ(png->getWidth(), 8);
    png->release();
}

TEST_F(KZImageDownloaderTest, RequestCarriesOnlyTheUserAgentLineBeyondTheClientsOwn)
{
    images.add("p.png", ImageRoutes::png(2, 2));
    // A bare request without added headers serves as the baseline. It is sent first, so it is
    // expected as requests[0] and the download as requests[1].
    auto* plain = new kz::KZHTTPRequest();
    plain->setRequestType(kz::KZHTTPRequest::kHttpGet);
    plain->setUrl(images.url("p.png"));
    kz::KZHTTPClient::getInstance().send(plain);
    plain->release();
    downloadOnce(delegate, images.url("p.png"), "fb-3.png");

    const std::vector<bimtest::ServerRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    std::set<std::string> base, downloaded;
    for (const auto& header : requests[0].headers)
        base.insert(header.first);
    for (const auto& header : requests[1].headers)
        downloaded.insert(header.first);
    // Adding this one name to the baseline and then asking for equality means that any further
    // header from the downloader fails the test, and so does a missing one.
    base.insert("User-Agent");
    EXPECT_EQ(downloaded, base);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].header("User-Agent"), "Bim/2.0 (Linux; test)");
}

TEST_F(KZImageDownloaderTest, ExistingCopyIsKeptAndTheDelegateStillGetsThePicture)
{
    images.add("7.jpg", ImageRoutes::jpeg(16, 16));
    // The old copy is 4x4 and the served picture 16x16, so the width given to the delegate tells
    // the downloaded picture from the file on disk.
    const std::string old = ImageRoutes::jpeg(4, 4);
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the download starts.
        std::ofstream(writable + "fb-7.jpg", std::ios::binary) << old;
    }
    downloadOnce(delegate, images.url("7.jpg"), "fb-7.jpg");
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(delegate->width, 16);
    EXPECT_EQ(readAll(writable + "fb-7.jpg"), old);
    EXPECT_EQ(filesUnder(writable), std::vector<std::string>{"fb-7.jpg"});
}

TEST_F(KZImageDownloaderTest, CopyThatDoesNotDecodeIsReplaced)
{
    images.add("17.jpg", ImageRoutes::jpeg(16, 16));
    const std::string whole = ImageRoutes::jpeg(16, 16);
    {
        // Only the first third of the JPEG is written, which leaves a file that exists but cannot
        // be decoded. Existence alone must therefore not be enough to keep a copy.
        std::ofstream(writable + "fb-17.jpg", std::ios::binary) << whole.substr(0, whole.size() / 3);
    }
    downloadOnce(delegate, images.url("17.jpg"), "fb-17.jpg");
    EXPECT_EQ(delegate->calls, 1);
    pf::Image copy;
    EXPECT_TRUE(copy.initWithImageFile(writable + "fb-17.jpg"));
    EXPECT_EQ(copy.getWidth(), 16);
    EXPECT_EQ(filesUnder(writable), std::vector<std::string>{"fb-17.jpg"});
}

TEST_F(KZImageDownloaderTest, DownloaderWithoutDelegateStillKeepsTheCopy)
{
    images.add("8.png", ImageRoutes::png(4, 4));
    downloadOnce(nullptr, images.url("8.png"), "fb-8.png");
    EXPECT_EQ(filesUnder(writable), std::vector<std::string>{"fb-8.png"});
}

TEST_F(KZImageDownloaderTest, FailedOrUndecodableDownloadsLeaveNoFileAndTellNobody)
{
    images.add("garbage.jpg", ImageRoutes::garbage());
    images.add("empty.jpg", "");
    images.add("cut.png", ImageRoutes::truncatedPng(32, 32));
    // A placeholder picture on an error answer is no picture of the friend.
    images.add("gone.jpg", ImageRoutes::jpeg(8, 8), 404);
    images.add("busy.jpg", ImageRoutes::jpeg(8, 8), 500);
    images.add("reset.jpg", ImageRoutes::jpeg(8, 8));
    // The route is valid and would serve a good picture; only the connection reset makes this one
    // fail.
    server.misbehave("GET", images.path("reset.jpg"), bimtest::ServerFault::reset());
    for (const char* name :
         {"garbage.jpg", "empty.jpg", "cut.png", "gone.jpg", "busy.jpg", "reset.jpg", "unknown.jpg"}) {
        downloadOnce(delegate, images.url(name), std::string("fb-") + name);
        // The scan starts above the writable folder and runs after each name, so a leftover is
        // reported against the download that caused it.
        EXPECT_TRUE(filesUnder(dir.path()).empty()) << name;
    }
    EXPECT_EQ(delegate->calls, 0);
}

TEST_F(KZImageDownloaderTest, NamesThatAreNoPlainFileNameNeverReachThePath)
{
    images.add("9.jpg", ImageRoutes::jpeg(4, 4));
    // These names cover parent steps, subfolders, absolute paths, a leading dot, the empty name,
    // and a space, percent sign, backslash or newline inside the name.
    const char* unsafe[] = {"../fb-9.jpg", "../../etc/fb-9.jpg", "sub/fb-9.jpg", "/tmp/fb-9.jpg", ".fb-9.jpg", "..", "",
                            "fb-9 .jpg",   "fb-%2e%2e.jpg",      "fb-9\\x.jpg",  "fb-\n.jpg"};
    for (const char* name : unsafe) {
        EXPECT_FALSE(KZImageDownloader::isSafeFileName(name)) << name;
        // The name is also sent through a real download, because a correct isSafeFileName helps
        // only if the downloader acts on it. With eleven names the delegate must end up with
        // eleven calls.
        downloadOnce(delegate, images.url("9.jpg"), name);
        EXPECT_TRUE(filesUnder(dir.path()).empty()) << name;
    }
    // The picture itself still reaches the screen; only the copy is refused.
    EXPECT_EQ(delegate->calls, static_cast<int>(std::size(unsafe)));
    EXPECT_FALSE(fs::exists("/tmp/fb-9.jpg"));

    for (const char* name : {"fb-100042.jpg", "fb-abc_DEF-9.jpg", "a.b.png", "x"})
        EXPECT_TRUE(KZImageDownloader::isSafeFileName(name)) << name;
    // The length limit is inclusive: 255 characters pass and 256 do not.
    EXPECT_TRUE(KZImageDownloader::isSafeFileName(std::string(255, 'a')));
    EXPECT_FALSE(KZImageDownloader::isSafeFileName(std::string(256, 'a')));
}

TEST_F(KZImageDownloaderTest, DelegateIsHeldExactlyWhileTheDownloaderLives)
{
    images.add("5.png", ImageRoutes::png(2, 2));
    // Counts are compared relative to this value, so the test does not depend on how many
    // references the delegate starts with.
    const unsigned int before = delegate->retainCount();
    auto* downloader = new KZImageDownloader(delegate, images.url("5.png"), "fb-5.png");
    EXPECT_EQ(delegate->retainCount(), before + 1);
    download(downloader);
    // Finishing the download does not give the delegate up; that happens only when the downloader
    // itself is released.
    EXPECT_EQ(delegate->retainCount(), before + 1);
    downloader->release();
    EXPECT_EQ(delegate->retainCount(), before);
}

TEST_F(KZImageDownloaderTest, EachStartSendsAnotherRequest)
{
    images.add("6.png", ImageRoutes::png(2, 2));
    auto* downloader = new KZImageDownloader(delegate, images.url("6.png"), "fb-6.png");
    download(downloader);
    download(downloader);
    downloader->release();
    // The copy written by the first download does not stop the second from asking the server
    // again; both answers reach the delegate and the folder still holds one file.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(delegate->calls, 2);
    EXPECT_EQ(filesUnder(writable), std::vector<std::string>{"fb-6.png"});
}

} // namespace
