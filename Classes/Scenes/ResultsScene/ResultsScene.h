#pragma once
// The first screen after a run: the results layer over the sky. Created by
// the game application when the run has ended.

#include "pf/scene/Scene.h"

class ResultsLayer;

namespace pf {
class Sprite;
}

class ResultsScene : public pf::Scene {
public:
    static ResultsScene* create();

    ResultsScene();
    ~ResultsScene() override;

    bool init() override;
    void showResultsScene();

    ResultsLayer* getResultsLayer() const { return m_layer; }
    pf::Sprite* getSky() const { return m_sky; }

private:
    ResultsLayer* m_layer = nullptr;
    pf::Sprite* m_sky = nullptr;
};
