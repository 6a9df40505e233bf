/*
 * Decodes small fixture images from memory and from files, saves them again, and hands one to a
 * texture. Fixture paths are absolute, so the tests set no resource root. A failed decode has to
 * leave the image without data, and an image without data can be neither saved nor made into a
 * texture. Pixels take four bytes each whether or not the file had alpha.
 */
#include "pf/platform/Image.h"

#include "pf/platform/FileUtils.h"
#include "pf/platform/Texture2D.h"
#include "pf/scene/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name)
{
    return bimtest::sourceDir() + "/tests/platform/fixtures/images/" + name;
}

std::vector<unsigned char> bytesOf(const std::string& path)
{
    std::vector<unsigned char> bytes;
    pf::FileUtils::shared()->readFile(path, bytes);
    return bytes;
}

} // namespace

TEST(Image, DecodesPngAndJpegFromData)
{
    struct Case {
        const char* file;
        int width, height;
        bool alpha;
        pf::Image::Format format;
        unsigned char firstPixel[4];
    } cases[] = {
        {"red4x2.png", 4, 2, true, pf::Image::Format::Png, {255, 0, 0, 255}},
        {"blue3x5.jpg", 3, 5, false, pf::Image::Format::Jpeg, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = bytesOf(fixture(c.file));
        pf::Image image;
        ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size())) << c.file;
        EXPECT_TRUE(image.hasData());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        EXPECT_EQ(image.getFormat(), c.format);
        // 4 * 2 * 4 = 32 bytes for the PNG and 3 * 5 * 4 = 60 for the JPEG, whose fourth byte is
        // filled with 255.
        ASSERT_EQ(image.getPixels().size(), std::size_t(c.width) * c.height * 4);
        // JPEG is lossy, so each channel may be off by up to 2.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(image.getPixels()[i], c.firstPixel[i], 2) << c.file << " byte " << i;
        int w = 0, h = 0;
        // readSize works on the encoded bytes without an Image object and has to agree with the
        // full decode.
        EXPECT_TRUE(pf::Image::readSize(bytes.data(), bytes.size(), w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(Image, UndecodableInputLeavesNoData)
{
    std::vector<unsigned char> jpeg = bytesOf(fixture("blue3x5.jpg"));
    // Half a JPEG may still have a readable header, so this checks that a partial decode counts as
    // a failure.
    std::vector<unsigned char> cutJpeg(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    std::vector<std::vector<unsigned char>> inputs = {
        bytesOf(fixture("broken.png")),
        bytesOf(fixture("notimage.png")),
        cutJpeg,
        {},
    };
    for (const auto& bytes : inputs) {
        pf::Image image;
        // The empty vector passes a size of 0, and its data() may be null.
        EXPECT_FALSE(image.initWithImageData(bytes.data(), bytes.size()));
        EXPECT_FALSE(image.hasData());
        EXPECT_EQ(image.getWidth(), 0);
    }
    pf::Image image;
    EXPECT_FALSE(image.initWithImageFile(fixture("missing.png")));
}

TEST(Image, SavesByExtensionAndReadsBack)
{
    bimtest::TempDir dir;
    pf::Image source;
    ASSERT_TRUE(source.initWithImageFile(fixture("red4x2.png")));
    // The extension picks the format. Alpha lasts only in a PNG saved with it: the flag drops it,
    // and JPEG cannot hold it even when the flag is false.
    struct Case {
        const char* name;
        bool withoutAlpha;
        pf::Image::Format format;
        bool alpha;
    } cases[] = {
        {"out.png", false, pf::Image::Format::Png, true},
        {"opaque.png", true, pf::Image::Format::Png, false},
        {"fb-123.jpg", false, pf::Image::Format::Jpeg, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(source.saveToFile(dir.file(c.name), c.withoutAlpha)) << c.name;
        pf::Image back;
        ASSERT_TRUE(back.initWithImageFile(dir.file(c.name)));
        EXPECT_EQ(back.getFormat(), c.format);
        EXPECT_EQ(back.hasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(back.getWidth(), 4);
        EXPECT_EQ(back.getHeight(), 2);
    }
    // An extension with no format behind it makes the save fail; there is no fallback to PNG.
    EXPECT_FALSE(source.saveToFile(dir.file("out.bmp")));
    EXPECT_FALSE(pf::Image().saveToFile(dir.file("empty.png")));
}

TEST(Texture2D, KeepsSizeAfterTheImageIsGone)
{
    // Both objects come from new, so the test releases them by hand. The image goes first to show
    // that the texture does not lean on it.
    auto* image = new pf::Image();
    ASSERT_TRUE(image->initWithImageFile(fixture("blue3x5.jpg")));
    auto* texture = new pf::Texture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    image->release();
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 5);
    EXPECT_EQ(texture->getContentSize(), pf::Size(3, 5));
    pf::Director::shared()->setContentScaleFactor(2.0f);
    // 3 / 2 = 1.5 and 5 / 2 = 2.5: the size in points is not rounded, and it follows the factor
    // even for a texture made before the change.
    EXPECT_EQ(texture->getContentSize(), pf::Size(1.5f, 2.5f));
    EXPECT_EQ(texture->getContentSizeInPixels(), pf::Size(3, 5));

    pf::TexParams params;
    params.wrapS = pf::kTexRepeat;
    texture->setTexParameters(&params);
    EXPECT_EQ(texture->getTexParameters().wrapS, pf::kTexRepeat);
    // Only wrapS was changed, so this is the default that TexParams starts with.
    EXPECT_EQ(texture->getTexParameters().wrapT, pf::kTexClampToEdge);
    texture->release();

    pf::Texture2D empty;
    pf::Image none;
    EXPECT_FALSE(empty.initWithImage(&none));
    EXPECT_FALSE(empty.initWithImage(nullptr));
}
