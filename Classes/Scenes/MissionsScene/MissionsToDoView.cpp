/*
 * Builds a column of rows, one for each current mission, when the banner first enters the stage.
 * init prepares a library that knows the row class, and onEnter reads each row from its layout
 * with it.
 */
#include "MissionsToDoView.h"

#include "Progression/BimMission.h"
#include "Progression/BimMissionManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/MissionToDoCell.h"
#include "Scenes/Cells/MissionToDoCellLoader.h"
#include "core/GameManager.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"

MissionsToDoView* MissionsToDoView::create()
{
    return pf::createAutoreleased<MissionsToDoView>();
}

MissionsToDoView::~MissionsToDoView()
{
    pf::safeRelease(m_library);
}

bool MissionsToDoView::init()
{
    if (!pf::Node::init()) return false;
    m_library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // onEnter needs the library later, so it is kept alive until the destructor releases it.
    m_library->retain();
    m_library->registerNodeLoader(MissionToDoCell::kDesignerClass, MissionToDoCellLoader::loader());
    return true;
}

void MissionsToDoView::onEnter()
{
    pf::Node::onEnter();
    // The banner enters once per run; a second entry keeps its rows.
    if (m_built) return;
    m_built = true;
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    m_rowSize = pf::Size(254.0f * scale, 40.0f * scale);

    // One row per current mission: a used-up missions table leaves fewer than three.
    float y = 0.0f;
    for (kz::KZMission* mission : BimMissionManager::getInstance()->getCurrentMissions()) {
        auto* reader = new pf::LayoutReader(m_library);
        pf::Node* node = reader->readNodeGraphFromFile(MissionToDoCell::kDesignerFile, this, m_rowSize);
        reader->release();
        auto* row = dynamic_cast<MissionToDoCell*>(node);
        if (!row) {
            kz::log("MissionsToDoView: no mission row (%s)", MissionToDoCell::kDesignerFile);
            // One unreadable row ends the building; rows already added stay.
            return;
        }
        row->setPosition(0.0f, y);
        row->setMission(static_cast<BimMission*>(mission));
        addChild(row);
        // Each row sits a step lower, cut to a whole number. At scale 1 the rows stand at 0, -37
        // and -74; at scale 1.5 the second is at -55 rather than -55.5.
        y = static_cast<float>(static_cast<int>(y - kRowStep * scale));
    }
}
