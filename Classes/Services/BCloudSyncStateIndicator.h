#pragma once
// The small badge that tells the player what the cloud save is doing: it
// slides in with a spinning mark while a synchronisation runs, shows the
// synchronized or the error picture for a moment when it ends, and slides
// out. Follows the game cloud connector's synchronisation state.

#include "pf/scene/Node.h"

namespace pf {
class Sprite;
}

class BCloudSyncStateIndicator : public pf::Node {
public:
    static constexpr const char* kSheet = "cloudsync.plist";
    static constexpr const char* kBackFrame = "cloudsync-back.png";
    static constexpr const char* kErrorFrame = "cloudsync-error.png";
    static constexpr const char* kIndicatorFrame = "cloudsync-indicator.png";
    static constexpr const char* kSynchronizedFrame = "cloudsync-synchronized.png";
    static constexpr const char* kSynchronizingFrame = "cloudsync-synchronizing.png";

    // Null when the sheet's frames cannot be found.
    static BCloudSyncStateIndicator* create();

    BCloudSyncStateIndicator();
    ~BCloudSyncStateIndicator() override;

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    virtual const pf::Point& getVisiblePosition() const { return m_visiblePosition; }
    virtual void setVisiblePosition(const pf::Point& position) { m_visiblePosition = position; }
    virtual const pf::Point& getHiddenPosition() const { return m_hiddenPosition; }
    virtual void setHiddenPosition(const pf::Point& position) { m_hiddenPosition = position; }

    // Applies the game connector's state: synchronizing, offline (error) or
    // idle (synchronized); any other value is ignored.
    void checkState(pf::Ref* sender = nullptr);
    void setSynchronizingState();
    void setSynchronizedState();
    void setErrorState();
    void showSynchronizingUI();
    void showSynchronizedUI();
    void showErrorUI();

    pf::Sprite* getBackSprite() const { return m_back; }
    pf::Sprite* getErrorSprite() const { return m_error; }
    pf::Sprite* getIndicatorSprite() const { return m_indicator; }
    pf::Sprite* getSynchronizedSprite() const { return m_synchronized; }
    pf::Sprite* getSynchronizingSprite() const { return m_synchronizing; }

private:
    // The synchronizing picture, the running action stopped, then the slide in.
    void restartFromSynchronizing();

    pf::Point m_visiblePosition;
    pf::Point m_hiddenPosition;
    pf::Sprite* m_back = nullptr;
    pf::Sprite* m_error = nullptr;
    pf::Sprite* m_indicator = nullptr;
    pf::Sprite* m_synchronized = nullptr;
    pf::Sprite* m_synchronizing = nullptr;
};
