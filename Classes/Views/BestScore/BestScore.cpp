/*
 * Shows the player's best distance on a badge that is built from its layout file. Loading binds
 * the three labels by name; entering the stage then sets their fonts, subscribes to the screen
 * refresh notification and fills in the text. Each later notification reads the distance again
 * from the game manager, so the badge keeps no copy.
 */
#include "Views/BestScore/BestScore.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "Views/BestScore/BestScoreLoader.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"

BestScore* BestScore::create()
{
    return pf::createAutoreleased<BestScore>();
}

BestScore* BestScore::createBestScoreNode()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // The loader must be registered before the file is read, so that the reader creates a
    // BestScore for this class name.
    library->registerNodeLoader(kDesignerClass, BestScoreLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    const float s = HomeUi::scale();
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile, nullptr, pf::Size(150.0f * s, 50.0f * s));
    reader->release();
    // A failed read and a root of another class both end as null here, so callers have one case to
    // test.
    auto* badge = dynamic_cast<BestScore*>(root);
    if (!badge) kz::log("BestScore: %s gave no best-distance badge", kDesignerFile);
    return badge;
}

BestScore::~BestScore()
{
    // Ends the observation begun in onEnter, so no refresh is sent to a deleted badge.
    pf::NotificationCenter::shared()->removeObserver(this, BGameManager::kRefreshGameScreensNotification);
    pf::safeRelease(bestWordLbl);
    pf::safeRelease(scoreWordLbl);
    pf::safeRelease(bestScoreLbl);
}

bool BestScore::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "bestWordLbl", pf::LabelTTF, bestWordLbl)
    PF_BIND_MEMBER(this, "scoreWordLbl", pf::LabelTTF, scoreWordLbl)
    PF_BIND_MEMBER(this, "bestScoreLbl", pf::LabelTTF, bestScoreLbl)
    return false;
}

void BestScore::onEnter()
{
    pf::Node::onEnter();
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(BestScore::refreshBestScore),
                                                  BGameManager::kRefreshGameScreensNotification);
    for (pf::LabelTTF* label : {bestWordLbl, scoreWordLbl, bestScoreLbl})
        SocialUi::setFont(label);
    // Catches up with any change made before the badge started to observe.
    refreshBestScore();
    setDisplayType(1);
}

void BestScore::refreshBestScore(pf::Ref*)
{
    // A layout without this label leaves it null. A distance of 1200 shows as " 1200m".
    if (bestScoreLbl)
        bestScoreLbl->setString(kz::createWithFormat(" %im", BGameManager::sharedBManager()->getMaxDistance()));
}

void BestScore::setDisplayType(int type)
{
    m_displayType = type;
    for (pf::LabelTTF* label : {bestWordLbl, scoreWordLbl, bestScoreLbl})
        if (label) label->setColor(SocialUi::kWhite);
}
