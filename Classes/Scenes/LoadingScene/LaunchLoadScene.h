#pragma once
// The title artwork, a progress bar with its percentage and a rotating fun
// text while the level data loads on a worker thread; on completion it posts
// the game-loaded notification from the main thread.

#include "pf/scene/Layer.h"
#include "world/ModelsLoader.h"

#include <atomic>
#include <string>
#include <vector>

namespace pf {
class LabelTTF;
class Scene;
}
class ProgressBar;

class LaunchLoadScene : public pf::Layer, private vantelo_mzk::ModelsLoader::Listener {
public:
    static constexpr int kNbFileToLoad = 1050;
    static constexpr int kFunTextCount = 10;
    static constexpr float kFunTextSeconds = 3.0f;

    static pf::Scene* scene();
    static LaunchLoadScene* create();
    // Loads still running on their worker thread, counted from before the
    // thread starts to after it has told its listeners: nothing that the
    // worker reads may be torn down before this is 0.
    static int getLoadsInFlight();
    ~LaunchLoadScene() override;

    bool init() override;
    void update(float dt) override;
    void updateFunLabel(float dt);

    ProgressBar* getProgressBar() const { return m_progressBar; }
    pf::LabelTTF* getPercentLabel() const { return m_percentLabel; }
    pf::LabelTTF* getFunLabel() const { return m_funLabel; }

private:
    static std::atomic<int> s_loadsInFlight;

    void ModelsLoader_loadCompleteCallback() override;

    std::atomic<bool> m_isLoadComplete{false};
    bool m_isRegistered = false;
    bool m_isPosted = false;
    ProgressBar* m_progressBar = nullptr;
    pf::LabelTTF* m_percentLabel = nullptr;
    pf::LabelTTF* m_funLabel = nullptr;
    std::vector<std::string> m_funTexts;
    float m_funTimer = 0.0f;
};
