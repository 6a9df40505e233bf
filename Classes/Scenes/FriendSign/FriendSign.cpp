/*
 * Builds a sign that shows a friend's name, distance, picture and crown during the run, and
 * celebrates when the player beats it. init lays out the parts, displayFriends fills them from the
 * user, and beat plays the fireworks and sends a reward to a brick further on. The last two share
 * m_beaten, so a friend already beaten sets off no second celebration. Artwork that fails to load
 * leaves its part out while the rest of the sign still works. The picture may arrive later through
 * pictureDownloaded, which then places it anew.
 */
#include "FriendSign.h"

#include "App/BGameManager.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "KZFrameAnimation.h"
#include "Economy/Suit.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectTypesManager.h"
#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"
#include "world/Brick.h"
#include "world/ParticleElement.h"
#include "world/ParticleManager.h"
#include "world/ParticleModel.h"

#include <algorithm>

namespace {

// The board is its own default: a cached file replaces the texture, a
// missing one goes to the downloader.
const FriendPicture::Variant kPictureVariant = {nullptr, FriendPicture::kDefaultNever,
                                                FriendPicture::kGuardAddressAndId, true};

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

pf::LabelBMFont* makeLabel(const char* font)
{
    pf::LabelBMFont* label = pf::LabelBMFont::create("", font, 0.0f, pf::kTextAlignmentLeft);
    if (!label) kz::log("FriendSign: font %s missing, the sign goes without that label", font);
    return label;
}

// The end of a reward's flight. Run by the object itself, so a sign removed
// behind the runner meanwhile is never reached.
void makeAvailable(pf::Node* node)
{
    if (auto* object = dynamic_cast<vantelo_mzk::Object*>(node)) object->setIsAvailable(true);
}

} // namespace

FriendSign* FriendSign::createFriendSign()
{
    return create();
}

FriendSign::FriendSign() = default;

FriendSign::~FriendSign()
{
    // These three are retained in init and so outlive removal from the sign; the effects batch is
    // held as a child alone and needs no release here.
    pf::safeRelease(m_picture.sprite);
    pf::safeRelease(m_nameLabel);
    pf::safeRelease(m_distanceLabel);
}

bool FriendSign::init()
{
    if (!pf::Node::init()) return false;
    const float s = gameScale();

    if ((m_nameLabel = makeLabel(kFont))) {
        m_nameLabel->retain();
        m_nameLabel->setPosition(pf::Point(40.0f * s, 25.0f * s));
        m_nameLabel->setAnchorPoint(pf::Point(0.0f, 0.0f));
        m_nameLabel->setScale(s);
        addChild(m_nameLabel, kTagName, kTagName);
    }
    if ((m_distanceLabel = makeLabel(kFont))) {
        m_distanceLabel->retain();
        m_distanceLabel->setPosition(pf::Point(40.0f * s, 10.0f * s));
        m_distanceLabel->setAnchorPoint(pf::Point(0.0f, 0.0f));
        m_distanceLabel->setScale(s);
        addChild(m_distanceLabel, kTagDistance, kTagDistance);
    }

    if (pf::Texture2D* sheet = pf::SpriteFrameCache::shared()->addSpriteFramesWithFile(kSheet)) {
        // A batch draws its children from one texture, so each frame handed to addEffect has to
        // come from this sheet.
        m_effectsBatch = pf::SpriteBatchNode::createWithTexture(sheet);
        m_effectsBatch->setPosition(pf::Point(0.0f, 0.0f));
        addChild(m_effectsBatch, kTagEffects, kTagEffects);
        addEffect("beat_friend-fireworks.png", pf::Point(-10.0f * s, 14.0f * s), pf::Point(0.0f, 0.0f), 0,
                  kTagFireworks);
        addEffect("beat_friend-sign.png", pf::Point(0.0f, 0.0f), pf::Point(0.0f, 0.0f), kTagBoard, kTagBoard);
    } else {
        kz::log("FriendSign: sheet %s missing, the sign goes without its board", kSheet);
    }

    if ((m_picture.sprite = pf::Sprite::create(kDefaultPicture))) {
        m_picture.sprite->retain();
        m_picture.sprite->setScale(0.8f * s);
        m_picture.sprite->setPosition(pf::Point(23.0f * s, 20.0f * s));
        addChild(m_picture.sprite, kTagPicture, kTagPicture);
    } else {
        kz::log("FriendSign: picture %s missing, the sign goes without a picture", kDefaultPicture);
    }
    return true;
}

void FriendSign::onExit()
{
    m_picture.setDownload(nullptr);
    pf::Node::onExit();
}

void FriendSign::cleanup()
{
    // A sign taken down before it was ever on stage gets cleanup without onExit, so the download
    // is dropped here as well.
    m_picture.setDownload(nullptr);
    pf::Node::cleanup();
}

pf::Sprite* FriendSign::addEffect(const char* frame, const pf::Point& position, const pf::Point& anchor, int z, int tag)
{
    // Null covers both a sign without its sheet and an unknown frame; callers test it before they
    // animate the sprite.
    if (!m_effectsBatch) return nullptr;
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        kz::log("FriendSign: frame %s missing, left out", frame);
        return nullptr;
    }
    sprite->setScale(gameScale());
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    m_effectsBatch->addChild(sprite, z, tag);
    return sprite;
}

void FriendSign::displayFriends(const UserDataPtr& user)
{
    setUserData(user);
    if (!user) return;
    // Setting the flag up front makes beat return at once, so no notification, rockets or reward
    // come from this sign.
    if (user->getIsBeaten()) {
        m_beaten = true;
        if (m_effectsBatch) m_effectsBatch->removeChildByTag(kTagFireworks, true);
    }
    // The format prints no decimals and takes a double, hence the cast: 1250 becomes " 1250m".
    if (m_distanceLabel)
        m_distanceLabel->setString(kz::createWithFormat(" %.fm", static_cast<double>(user->getMaxDistance())));
    if (m_nameLabel) m_nameLabel->setString(user->getName());
    // Only a plain social id reaches the cache file or the downloader; the
    // rest keep the default picture.
    FriendPicture::load(m_picture, kPictureVariant, this);
    addCrown();
}

// Picks the better of the friends and world ranks, with 0 standing for no rank found yet. Rank 2
// among friends and 57 in the world give 2 and the second crown; a best rank of 4 gives none. It
// reads the user without a null test, so displayFriends calls it after turning a null user away.
void FriendSign::addCrown()
{
    const UserDataPtr& user = m_picture.user;
    int best = 0;
    for (const UserData::UserDataRankingType type : {UserData::kRankingFriends, UserData::kRankingWorld}) {
        if (!user->hasRank(type)) continue;
        const int rank = user->getRank(type);
        if (best == 0 || rank < best) best = rank;
    }
    static const char* const kCrowns[] = {"beat_friend-crown-first.png", "beat_friend-crown-second.png",
                                          "beat_friend-crown-third.png"};
    if (best < 1 || best > 3) return;
    const float s = gameScale();
    if (addEffect(kCrowns[best - 1], pf::Point(10.0f * s, 10.0f * s), pf::Point(0.5f, 0.5f), 0, -1))
        m_crownFrame = kCrowns[best - 1];
}

void FriendSign::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    FriendPicture::Slot* slots[] = {&m_picture};
    if (FriendPicture::completed(slots, 1, downloader, image) != 0 || !m_picture.sprite) return;
    const float s = gameScale();
    m_picture.sprite->setScale(0.8f * s);
    // The default picture sits by its centre at (23, 20). A downloaded one is held by its lower
    // left corner, so anchor and position have to change together.
    m_picture.sprite->setAnchorPoint(pf::Point(0.0f, 0.0f));
    m_picture.sprite->setPosition(pf::Point(5.5f * s, 3.75f * s));
}

void FriendSign::beat()
{
    // Runs once per sign: the flag keeps a repeated call from posting the notification and paying
    // the reward again.
    if (m_beaten) return;
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kBeatNewFriendNotification, nullptr);
    m_beaten = true;
    const float s = gameScale();
    if (m_effectsBatch) {
        m_effectsBatch->removeChildByTag(kTagFireworks, true);

        const pf::Point origin(0.0f, 0.0f);
        if (pf::Sprite* explosion =
                addEffect("beat_friend-explosion-1.png", pf::Point(-10.0f * s, 40.0f * s), origin, 0, kTagExplosion)) {
            explosion->runAction(pf::Sequence::create(
                kz::loadFrameAnimation("beat_friend-explosion-%i.png", 0.1f, 1, -1, 1), pf::Hide::create(), nullptr));
        }
        if (pf::Sprite* tube = addEffect("beat_friend-tube.png", pf::Point(-10.0f * s, 13.0f * s), origin, 1, kTagTube))
            tube->runAction(pf::MoveBy::create(0.1f, pf::Point(0.0f, 10.0f * s)));

        struct Rocket {
            const char* frame;
            float rotation;
            pf::Point move;
        };
        const Rocket rockets[] = {
            {"beat_friend-rocket-blue.png", 80.0f, pf::Point(-100.0f * s, 300.0f * s)},
            {"beat_friend-rocket-blue.png", 100.0f, pf::Point(100.0f * s, 300.0f * s)},
            {"beat_friend-rocket-red.png", 90.0f, pf::Point(0.0f, 300.0f * s)},
            {"beat_friend-rocket-red.png", 135.0f, pf::Point(250.0f * s, 250.0f * s)},
        };
        // Rockets take 2 to 5 as order and tag, drawn above the explosion at 0 and the tube at 1.
        // The count goes up before the null test, so a frame that fails to load does not shift the
        // others.
        int tag = 2;
        for (const Rocket& rocket : rockets) {
            pf::Sprite* sprite =
                addEffect(rocket.frame, pf::Point(50.0f * s, 20.0f * s), pf::Point(0.5f, 0.5f), tag, tag);
            ++tag;
            if (!sprite) continue;
            sprite->setRotation(rocket.rotation);
            // Move and fade share one duration, so a rocket turns invisible just as it reaches the
            // end of its path.
            sprite->runAction(pf::Spawn::createWithTwoActions(pf::MoveBy::create(m_rocketDuration, rocket.move),
                                                              pf::FadeOut::create(m_rocketDuration)));
        }
    }
    // Both calls stand outside the batch test, so a sign without its sheet still bursts and pays.
    addParticles();
    giveReward();
}

void FriendSign::addParticles()
{
    const float s = gameScale();
    int order = 0;
    for (const char* name : {"rockets", "star2"}) {
        vantelo_mzk::ParticleModel* model = vantelo_mzk::ParticleManager::sharedManager()->getParticleModel(name);
        if (!model || !model->getElements()) {
            kz::log("FriendSign: no particle model \"%s\", the sign bursts without it", name);
            continue;
        }
        const bool rockets = std::string(name) == "rockets";
        for (pf::Ref* entry : *model->getElements()) {
            auto* element = dynamic_cast<vantelo_mzk::ParticleElement*>(entry);
            pf::ParticleSystem* system = element ? element->getParticle() : nullptr;
            if (!system) continue;
            if (rockets) {
                // The variance counts to both sides: sparks leave at 75 to 105 degrees, around
                // straight up, with speeds from 100 to 500.
                system->setAngle(90.0f);
                system->setAngleVar(15.0f);
                system->setPosition(pf::Point(50.0f * s, 20.0f * s));
                system->setPositionType(pf::kParticlePositionTypeRelative);
                system->setSpeed(300.0f);
                system->setSpeedVar(200.0f);
            } else {
                // With no speed or gravity the stars stay where they appear, scattered over x 0 to
                // 100 and y 0 to 200, times the scale.
                system->setAngle(0.0f);
                system->setAngleVar(0.0f);
                system->setPosition(pf::Point(50.0f * s, 100.0f * s));
                system->setPosVar(pf::Point(50.0f * s, 100.0f * s));
                system->setGravity(pf::Point(0.0f, 0.0f));
                system->setSpeed(0.0f);
                system->setSpeedVar(0.0f);
                system->setStartSize(32.0f * s);
            }
            addChild(system, order, order);
            ++order;
        }
    }
}

// Offers the musketeer suit when the friend's distance differs from the player's own best and the
// suit is listed, unbought and locked; the other cases fall back to a sausage. With an own best of
// 1500, a friend at 1200 can bring the suit, one at 1500 brings a sausage.
std::string FriendSign::chooseReward() const
{
    const UserDataPtr& user = m_picture.user;
    const int own = BGameManager::sharedBManager()->getMaxDistance();
    if (!user || user->getMaxDistance() == own) return kRewardSausage;
    ItemsManager* items = ItemsManager::sharedItemsManager();
    const auto& suits = items->getSuitList();
    const auto found = suits.find(Suit::kSuitMusketeer);
    if (found == suits.end() || !found->second) return kRewardSausage;
    const Suit* musketeer = found->second;
    const bool owned = musketeer->getIsBought() || !musketeer->getIsLock();
    return owned ? kRewardSausage : kRewardMusketeer;
}

void FriendSign::giveReward()
{
    const std::string reward = chooseReward();
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    if (!world || !world->getBricks()) return;

    vantelo_mzk::Brick* current = world->getCurrentBrick();
    vantelo_mzk::Brick* target = nullptr;
    bool passed = false;
    for (pf::Ref* entry : *world->getBricks()) {
        auto* brick = static_cast<vantelo_mzk::Brick*>(entry);
        if (!passed) {
            // The current brick raises the flag but is itself skipped. With bricks A, B, C, D, the
            // player on B and C's slot taken, the target is D; if the current brick is not in the
            // list, there is no target.
            passed = brick == current;
            continue;
        }
        if (!brick->getIsBonusSlotUsed()) {
            target = brick;
            break;
        }
    }
    if (!target) {
        kz::log("FriendSign: no brick ahead with a free bonus slot, no %s reward", reward.c_str());
        return;
    }

    vantelo_mzk::Object* slot = target->useBonusSlot();
    vantelo_mzk::ObjectType* type = vantelo_mzk::ObjectTypesManager::sharedManager()->getObjectType(reward);
    if (!slot || !type) {
        if (!type) kz::log("FriendSign: object type %s missing, the reward is given at once", reward.c_str());
        grantAtOnce(reward);
        return;
    }
    const float s = gameScale();
    vantelo_mzk::Object* object =
        vantelo_mzk::Object::create(type, target, slot->getContentSize(), slot->getPosition());
    object->setIsAvailable(false);
    target->addObject(object);
    // The object is placed relative to the target brick, so the sign's x is converted to the
    // brick's space: a sign at 900 and a brick at 1400 give -500.
    const pf::Point start(getPositionX() - target->getPositionX(), getPositionY() + 10.0f * s);
    const pf::Point end = slot->getPosition();
    object->setPosition(start);
    // Flight time follows the horizontal distance at 500 scaled units a second: from -500 to 100
    // at scale 1 takes 1.2 seconds. The floor of 0 covers a slot that lies left of the start.
    const float duration = std::max(0.0f, (end.x - start.x) / (500.0f * s));
    // The control points sit straight above the start and the slot, so the object rises first and
    // drops onto the slot from above.
    object->runAction(pf::Sequence::create(
        pf::BezierTo::create(duration, pf::Point(start.x, 300.0f * s), pf::Point(end.x, 300.0f * s), end),
        pf::CallFuncN::create(makeAvailable), nullptr));
}

void FriendSign::grantAtOnce(const std::string& reward)
{
    BGameManager* rules = BGameManager::sharedBManager();
    // Any name but the musketeer's ends as one sausage. No object was touched, so the collision
    // handler gets null.
    if (reward == kRewardMusketeer)
        rules->MusketeerCollideComponent_collid(nullptr);
    else
        rules->addOneSausage();
}

void FriendSign::setObjectAvailable(vantelo_mzk::Object* object)
{
    if (object) object->setIsAvailable(true);
}
