#pragma once
// Run start: the truck drops the hero on the beach; he waits for play, is
// frightened, starts running as the truck drives off, and the script ends
// when the on-foot HUD hides its countdown.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionStart : public EnvironmentTransition {
public:
    static const char* const kEnvironmentTransitionStartNotification;
    static const char* const kEnvironmentTransitionStartNotificationBegin;
    static const char* const kEnvironmentTransitionStartNotificationFearEnd;
    static const char* const kEnvironmentTransitionStartNotificationshowMushroom;
    static const char* const kEnvironmentTransitionStartNotificationCountDown;

    // Observes play, the mushroom, the fear's end and the countdown from here on.
    EnvironmentTransitionStart();
    ~EnvironmentTransitionStart() override;

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    // Notification handlers; each overwrites the step.
    void gameStart(pf::Ref* object = nullptr);
    void useMushroom(pf::Ref* object = nullptr);
    void fearEnd(pf::Ref* object = nullptr);
    void countDown(pf::Ref* object = nullptr);

    pf::SpriteBatchNode* getBatchNode() const { return m_batchNode; }

private:
    void cleanUp();

    pf::SpriteBatchNode* m_batchNode = nullptr;
};

} // namespace vantelo_mzk
