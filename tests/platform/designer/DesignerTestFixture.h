#pragma once
// Shared set-up of the designer reader tests: the designer, sheet and node
// fixtures on the search paths, the test sheet in the shared frame cache and
// a 480 x 320 window.

#include "pf/base/Log.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

class DesignerTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/tests/platform/fixtures");
        pf::FileUtils::shared()->setSearchPaths({"designer", "sheets", "nodes"});
        pf::Director::shared()->setWinSizeOverride(pf::Size(480.0f, 320.0f));
        ASSERT_NE(pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("sheet.plist"), nullptr);
        library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        reader = new pf::LayoutReader(library);
        pf::LogCapture::clear();
    }
    void TearDown() override { reader->release(); }

    static int logLinesContaining(const std::string& fragment)
    {
        int count = 0;
        for (const std::string& line : pf::LogCapture::engineLines())
            if (line.find(fragment) != std::string::npos) ++count;
        return count;
    }

    pf::NodeLoaderLibrary* library = nullptr;
    pf::LayoutReader* reader = nullptr;
};
