#pragma once
// The stage of the game scene's tests: a started framework with its own
// writable folder, the runner data of the sample container loaded, the
// low-definition asset folders and the layouts as search paths, and the game
// scene running as start-up leaves it: the run waiting under the home overlay.

#include "Classes/GameTestSupport.h"
#include "Scenes/GameScene/GameLayer.h"
#include "pf/scene/Scene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class BGameManager;

namespace gametest {

class GameSceneFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs after the framework starts and before the runner data is loaded,
    // where the launch step comes in the application.
    virtual void beforeLoading() {}

    // The game scene as the first scene of a start-up, one frame in.
    void showGameScene();
    // Touches through the device entry points, in view pixels (y down).
    static void touchBegin(int id, float x, float y = 160.0f);
    static void touchMove(int id, float x, float y = 160.0f);
    static void touchEnd(int id, float x, float y = 160.0f);
    static void touchCancel(int id, float x, float y = 160.0f);
    static void pressBack();
    // A tap in the middle of the home overlay's play area.
    static void tapPlay();
    // Play, then frames until the countdown's GO lets the run go.
    void playUntilGo();

    // The scene's children of that kind.
    template <class T> std::vector<T*> sceneChildren() const;
    // The layer's children of that kind.
    template <class T> std::vector<T*> layerChildren() const;
    // The names posted since the fixture began, among those given.
    std::vector<std::string> postedOf(std::initializer_list<const char*> names) const;

    std::unique_ptr<GameEnvironment> environment;
    BGameManager* game = nullptr;
    pf::Scene* scene = nullptr;
    GameLayer* layer = nullptr;
    std::vector<std::string> posted;
};

template <class T> std::vector<T*> GameSceneFixture::sceneChildren() const
{
    std::vector<T*> found;
    for (pf::Node* child : scene->getChildren())
        if (auto* kind = dynamic_cast<T*>(child)) found.push_back(kind);
    return found;
}

template <class T> std::vector<T*> GameSceneFixture::layerChildren() const
{
    std::vector<T*> found;
    for (pf::Node* child : layer->getChildren())
        if (auto* kind = dynamic_cast<T*>(child)) found.push_back(kind);
    return found;
}

} // namespace gametest
