#pragma once
// A test scene that exercises every web-analytics operation every five
// seconds; nothing in the game opens it.

#include "pf/scene/Layer.h"

namespace pf {
class Scene;
}

namespace kz {

class KZGoogleAnalyticsSampleScene : public pf::Layer {
public:
    static constexpr float kSendInterval = 5.0f;

    static KZGoogleAnalyticsSampleScene* create();
    static pf::Scene* scene();

    bool init() override;

    unsigned int getSendCount() const { return m_sendCount; }

private:
    void sendAnalytics(float dt);

    unsigned int m_sendCount = 0;
};

} // namespace kz
