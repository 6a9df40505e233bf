/*
 * Builds a banner from one UsersManager update: a white square holding the user's picture, and a
 * line of text to its right. create() makes the nodes through build(), which then hands the update
 * to initWithUpdate to fill in text and picture. The picture may arrive later through
 * pictureDownloaded, which works on the same slot that loadPicture started from.
 */
#include "Scenes/HomeScene/HomeInfo.h"

#include "App/BGameManager.h"
#include "KZTranslation.h"
#include "App/TranslatedFormat.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

#include <climits>

namespace {

std::string translation(const char* key)
{
    // The text is copied by its stored length, not up to a terminating zero.
    const MessageString* text = kz::getTranslation(key);
    return std::string(text->text, static_cast<std::size_t>(text->length));
}

} // namespace

HomeInfo* HomeInfo::create(const UsersManager::Update& update)
{
    auto* banner = new HomeInfo();
    // The banner is not yet autoreleased at this point, so a failed one is deleted directly.
    if (!banner->init() || !banner->build(update)) {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

bool HomeInfo::build(const UsersManager::Update& update)
{
    const float s = BGameManager::sharedBManager()->getScale();
    // Before scaling, the square covers 5 to 46 on the x axis, so the text at 55 starts 9 units
    // after it. The picture at 20.5 sits in the middle of the 41-unit square, as its position is
    // relative to the square.
    square = pf::LayerColor::create(pf::Color4B(255, 255, 255, 255), 41.0f * s, 41.0f * s);
    square->setPosition(pf::Point(5.0f * s, 5.0f * s));
    addChild(square);

    text = pf::LabelTTF::create("", kFont, 12.0f * s);
    text->setColor(pf::Color3B(255, 255, 255));
    text->setAnchorPoint(pf::Point(0.0f, 0.0f));
    text->setPosition(pf::Point(55.0f * s, 5.0f * s));
    addChild(text);

    pf::Sprite* sprite = pf::Sprite::create(kPlaceholder);
    if (!sprite) sprite = pf::Sprite::create();
    sprite->setPosition(pf::Point(20.5f * s, 20.5f * s));
    sprite->setScale(s);
    square->addChild(sprite);
    picture.sprite = sprite;

    return initWithUpdate(update);
}

std::string HomeInfo::textFor(const UsersManager::Update& update)
{
    const std::string name = update.user ? update.user->getName() : std::string();
    switch (update.kind) {
    case UsersManager::Update::kFriendImproved:
        return TranslatedFormat::withArgs(translation("LEADERBOARD_NOTIF_FRIENDSCORE"), {name});
    case UsersManager::Update::kFriendAhead:
        return TranslatedFormat::withArgs(translation("LEADERBOARD_NOTIF_FRIENDBEATYOU"), {name, update.value});
    case UsersManager::Update::kWorldRankChanged:
        // The sign chooses the sentence and the text shows only the size of the move: 3 reads as
        // up by 3, -3 as down by 3. INT_MIN has no positive counterpart in an int, so it is capped
        // to INT_MAX before it could overflow.
        if (update.value > 0)
            return TranslatedFormat::withInt(translation("LEADERBOARD_NOTIF_WOLRDPOSITIONUP"), update.value);
        return TranslatedFormat::withInt(translation("LEADERBOARD_NOTIF_WOLRDPOSITIONDOWN"),
                                         update.value < -INT_MAX ? INT_MAX : -update.value);
    default:
        return std::string();
    }
}

bool HomeInfo::initWithUpdate(const UsersManager::Update& update)
{
    picture.user = update.user;
    if (text) text->setString(textFor(update));
    loadPicture();
    return true;
}

void HomeInfo::loadPicture()
{
    // Placeholder first; then the cached file, else a download. Unsafe ids
    // never reach the cache path or the downloader.
    static const FriendPicture::Variant variant = {kPlaceholder, FriendPicture::kDefaultFirst,
                                                   FriendPicture::kGuardAddressAndId, true};
    FriendPicture::load(picture, variant, this);
}

void HomeInfo::onExit()
{
    picture.setDownload(nullptr);
    pf::Node::onExit();
}

void HomeInfo::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    // The shared helper takes an array of slots and a count; a banner has just the one.
    FriendPicture::Slot* slots[] = {&picture};
    FriendPicture::completed(slots, 1, downloader, image);
}
