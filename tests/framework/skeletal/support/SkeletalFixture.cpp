/*
 * Turns JSON text or the sample files into skeleton data registered with the fixture's factory,
 * from which a test can then build armatures. The free functions prepare the input, the two
 * loaders parse and register it, and TearDown empties the shared pool and the animation states
 * while the factory member is still alive.
 */
#include "SkeletalFixture.h"

#include "skeletal/animation/AnimationState.h"
#include "skeletal/factorys/NodeTextureAtlas.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/parsers/JSONDataParser.h"
#include "support/TempDir.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/platform/FileUtils.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <sstream>

namespace skeltest {

Json::Value json(const std::string& text)
{
    Json::Value value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a parse failure the test is marked as failed but goes on with whatever the reader left
    // in the value.
    EXPECT_TRUE(reader.parse(text, value)) << reader.getFormattedErrorMessages() << "\n" << text;
#pragma GCC diagnostic pop
    return value;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string samplePath(const std::string& name)
{
    return bimtest::sourceDir() + "/content/skeletons/" + name;
}

std::string document(const std::string& armatures)
{
    return R"({"name": "doc", "version": 2.3, "frameRate": 24, "armature": [)" + armatures + "]}";
}

void SkeletalFixture::TearDown()
{
    // Armatures point into the factory's data: let them go before the factory does.
    pf::AutoreleasePool::shared().drain();
    skeletal::AnimationState::clear();
}

skeletal::SkeletonData* SkeletalFixture::load(const std::string& text, const char* name)
{
    skeletal::SkeletonData* data = skeletal::JSONDataParser::parseSkeletonData(json(text));
    if (!data) return nullptr;
    factory.addSkeletonData(data, name);
    // Gives up the reference obtained from the parser. The returned pointer is borrowed: use it
    // only as long as the factory holds the data, and do not release it.
    data->release();
    return data;
}

void SkeletalFixture::loadSample()
{
    // Must come first, since the sheet and the JSON file below are asked for by bare file name.
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content/skeletons");
    auto* atlas = new skeletal::NodeTextureAtlas("sample");
    ASSERT_NE(atlas->addSpriteFramesFromFile("sample.plist"), nullptr);
    factory.addTextureAtlas(atlas);
    atlas->release();

    Json::Value value;
    // A failed ASSERT leaves only this function. The calling test continues unless it checks for
    // the failure itself.
    ASSERT_TRUE(skeletal::NodeFactory::getJsonData("sample.json", value));
    skeletal::SkeletonData* data = skeletal::JSONDataParser::parseSkeletonData(value);
    ASSERT_NE(data, nullptr);
    factory.addSkeletonData(data, "sample");
    data->release();
}

} // namespace skeltest
