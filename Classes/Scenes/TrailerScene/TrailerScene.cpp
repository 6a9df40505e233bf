/*
 * Plays the trailer video and then hands over to the game scene. init schedules the per-frame
 * update, whose first call unschedules itself, registers for the player's finished notification
 * and starts playback. That notification removes the observer, stores the seen flag and replaces
 * the running scene.
 */
#include "Scenes/TrailerScene/TrailerScene.h"

#include "App/BGameSaveDocument.h"
#include "App/BuildSettings.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "Scenes/GameScene/GameLayer.h"
#include "videoplayer/KZVideoPlayer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <string>

pf::Scene* TrailerScene::scene()
{
    pf::Scene* scene = pf::Scene::create();
    if (TrailerScene* layer = create()) scene->addChild(layer, 0);
    return scene;
}

TrailerScene* TrailerScene::create()
{
    TrailerScene* layer = new TrailerScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TrailerScene::~TrailerScene()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

bool TrailerScene::init()
{
    if (!pf::Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void TrailerScene::update(float)
{
    // Unscheduling at once makes this a one-shot: otherwise every frame would register again and
    // restart the video.
    unscheduleUpdate();
    // Registered before playVideo, so that an end reported early is not missed.
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(TrailerScene::onVideoPlaybackFinished),
                                                  kz::KZVideoPlayer::kKZVideoPlayerVideoFinishedNotification);
    kz::KZVideoPlayer::sharedManager()->playVideo(std::string(BIM_APP_PACKAGE_NAME) + "/raw/trailer",
                                                  kz::getTranslation("TRAILER_PASSTOCONTINUE_MOB")->text);
}

void TrailerScene::onVideoPlaybackFinished(pf::Ref*)
{
    // A second end of the same video would replace the game scene again.
    pf::NotificationCenter::shared()->removeObserver(this, kz::KZVideoPlayer::kKZVideoPlayerVideoFinishedNotification);
    kz::log("Video finished");
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    document->setHasSeenTrailer(true);
    // A failed save is only logged; the game scene still follows.
    if (!document->save()) kz::log("TrailerScene: the trailer flag could not be saved");
    showGameMainMenu();
}

void TrailerScene::showGameMainMenu()
{
    pf::Director::shared()->replaceScene(GameLayer::scene());
}
