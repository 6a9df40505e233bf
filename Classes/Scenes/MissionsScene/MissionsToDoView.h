#pragma once
// The banner of the current missions that slides in over the game scene
// before a run. The mission listener reads and places it; the view builds
// one row per current mission when it enters the stage.

#include "pf/scene/Node.h"

namespace pf {
class NodeLoaderLibrary;
}

class MissionsToDoView : public pf::Node {
public:
    static constexpr const char* kDesignerFile = "MissionsToDoView.ccbi";
    static constexpr const char* kDesignerClass = "MissionsToDoView";
    // Design points between the tops of two rows.
    static constexpr float kRowStep = 37.0f;

    static MissionsToDoView* create();

    MissionsToDoView() = default;
    ~MissionsToDoView() override;
    bool init() override;

    void onEnter() override;

    const pf::Size& getRowSize() const { return m_rowSize; }

private:
    pf::NodeLoaderLibrary* m_library = nullptr;
    pf::Size m_rowSize;
    bool m_built = false;
};
