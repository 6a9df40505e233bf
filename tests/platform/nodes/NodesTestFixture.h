#pragma once
// Shared set-up of the drawable-node tests: the node fixtures as resource
// root, a 480 x 320 window with a running scene, and single-touch helpers.

#include "pf/input/TouchDispatcher.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class NodesTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/tests/platform/fixtures/nodes/");
        pf::Director::shared()->setWinSizeOverride(pf::Size(480.0f, 320.0f));
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
    }

    static void touchBegin(const pf::Point& p) { pf::TouchDispatcher::shared()->touchesBegan({{1, p}}); }
    static void touchMove(const pf::Point& p) { pf::TouchDispatcher::shared()->touchesMoved({{1, p}}); }
    static void touchEnd(const pf::Point& p) { pf::TouchDispatcher::shared()->touchesEnded({{1, p}}); }
    static void tap(const pf::Point& p)
    {
        touchBegin(p);
        touchEnd(p);
    }

    pf::Scene* scene = nullptr;
};
