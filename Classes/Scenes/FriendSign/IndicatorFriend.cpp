/*
 * Builds the indicator from its designer file, hands its picture to FriendPicture, and works out
 * the metres left from the friend's best distance and the run so far. The sprite arrives through
 * the designer binding and the label through init, so the two are set up separately. setUser
 * stores the friend that updateDistance later reads; it does not rewrite the label itself, so the
 * figure changes with the next updateDistance. A finished download comes back through
 * pictureDownloaded into the same slot that setUser loaded.
 */
#include "IndicatorFriend.h"

#include "KZFormat.h"
#include "Scenes/FriendSign/IndicatorFriendLoader.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/RGBAProtocol.h"

namespace {

// The designer's picture stays until a cached file or a download replaces it.
const FriendPicture::Variant kPictureVariant = {nullptr, FriendPicture::kDefaultNever,
                                                FriendPicture::kGuardAddressAndId, true};

const pf::Color3B kWhite(255, 255, 255);

float gameScale()
{
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

void paint(pf::Node* node)
{
    // A missing child needs no test of its own: dynamic_cast of a null pointer gives null, and a
    // node without colour support is passed over the same way.
    if (auto* coloured = dynamic_cast<pf::RGBAProtocol*>(node)) coloured->setColor(kWhite);
}

} // namespace

IndicatorFriend* IndicatorFriend::createIndicatorFriend()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, IndicatorFriendLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* indicator = dynamic_cast<IndicatorFriend*>(root);
    if (root && !indicator) kz::log("IndicatorFriend: %s gave no indicator", kDesignerFile);
    return indicator;
}

IndicatorFriend::IndicatorFriend() = default;

IndicatorFriend::~IndicatorFriend()
{
    pf::safeRelease(m_picture.sprite);
    pf::safeRelease(distanceLabel);
}

bool IndicatorFriend::init()
{
    if (!pf::Node::init()) return false;
    const float s = gameScale();
    distanceLabel = pf::LabelBMFont::create("", kFont, 0.0f, pf::kTextAlignmentLeft);
    if (!distanceLabel) {
        kz::log("IndicatorFriend: font %s missing, the indicator shows no distance", kFont);
        // Init still succeeds, so the picture can show; the label stays null, which updateDistance
        // and paint both allow for.
        return true;
    }
    // This reference belongs to the member and is given back in the destructor; addChild does not
    // replace it.
    distanceLabel->retain();
    distanceLabel->setScale(1.2f * s);
    distanceLabel->setAnchorPoint(pf::Point(0.0f, 0.0f));
    distanceLabel->setPosition(pf::Point(5.0f * s, 5.0f * s));
    addChild(distanceLabel, kZDistance);
    return true;
}

void IndicatorFriend::onEnter()
{
    pf::Node::onEnter();
    setTypeIndicator(1);
}

void IndicatorFriend::onExit()
{
    m_picture.setDownload(nullptr);
    pf::Node::onExit();
}

void IndicatorFriend::cleanup()
{
    // Repeats the step from onExit for an indicator that is cleaned up without leaving the stage
    // first.
    m_picture.setDownload(nullptr);
    pf::Node::cleanup();
}

bool IndicatorFriend::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "imgFriend", pf::Sprite, m_picture.sprite)
    return false;
}

bool IndicatorFriend::onAssignCustomProperty(pf::Ref*, const std::string&, const pf::LayoutValue&)
{
    return false;
}

void IndicatorFriend::updateDistance(pf::Ref* distance)
{
    if (!distanceLabel) return;
    const UserDataPtr& user = m_picture.user;
    const int run = vantelo_mzk::Notifier::intValue(distance, 0);
    const double best = user ? static_cast<double>(user->getMaxDistance()) : 0.0;
    // A best of 1200 with a run of 450 shows 750m; at 1200 or beyond it shows 0m, so the label
    // cannot go negative. With no user the best is 0, which also gives 0m.
    const int left = best > run ? static_cast<int>(best - run) : 0;
    distanceLabel->setString(kz::createWithFormat(" %dm", left));
}

void IndicatorFriend::setUser(const UserDataPtr& user)
{
    m_picture.user = user;
    // Only a plain social id reaches the cache file or the downloader.
    FriendPicture::load(m_picture, kPictureVariant, this);
}

void IndicatorFriend::setTypeIndicator(int type)
{
    typeIndicator = type;
    paint(getChildByTag(kTagLayer));
    paint(getChildByTag(kTagSprite));
    paint(distanceLabel);
}

void IndicatorFriend::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    FriendPicture::Slot* slots[] = {&m_picture};
    FriendPicture::completed(slots, 1, downloader, image);
}
