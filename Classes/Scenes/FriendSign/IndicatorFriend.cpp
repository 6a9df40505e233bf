#include "IndicatorFriend.h"

#include "KZFormat.h"
#include "Scenes/FriendSign/IndicatorFriendLoader.h"
#include "core/Notifier.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

#include <algorithm>

namespace {
const pf::Color3B kRunningColor(255, 255, 255);
const pf::Color3B kCaughtColor(230, 60, 50);
} // namespace

IndicatorFriend* IndicatorFriend::createIndicatorFriend()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, IndicatorFriendLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* indicator = dynamic_cast<IndicatorFriend*>(root);
    if (!indicator) kz::log("IndicatorFriend: %s gave no indicator", kDesignerFile);
    return indicator;
}

IndicatorFriend::IndicatorFriend() = default;

IndicatorFriend::~IndicatorFriend()
{
    pf::safeRelease(background);
    pf::safeRelease(picture);
    pf::safeRelease(nameLabel);
    pf::safeRelease(distanceLabel);
}

bool IndicatorFriend::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "background", pf::LayerColor, background)
    PF_BIND_MEMBER(this, "picture", pf::Sprite, picture)
    PF_BIND_MEMBER(this, "nameLabel", pf::LabelTTF, nameLabel)
    PF_BIND_MEMBER(this, "distanceLabel", pf::LabelTTF, distanceLabel)
    return false;
}

void IndicatorFriend::updateDistance(pf::Ref* distance)
{
    if (!m_user || !distanceLabel) return;
    const int run = vantelo_mzk::Notifier::intValue(distance, 0);
    const int left = std::max(0, m_user->getMaxDistance() - run);
    distanceLabel->setString(kz::createWithFormat(" %dm", left));
}

void IndicatorFriend::setUser(const UserDataPtr& user)
{
    m_user = user;
    if (nameLabel) nameLabel->setString(user ? user->getName() : std::string());
}

void IndicatorFriend::setTypeIndicator(int type)
{
    m_type = type;
    if (background) background->setColor(type == 0 ? kCaughtColor : kRunningColor);
}
