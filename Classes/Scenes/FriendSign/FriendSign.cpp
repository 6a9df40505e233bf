#include "FriendSign.h"

#include "KZFormat.h"
#include "core/GameManager.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"

namespace {
const char* const kFont = "Arial";
constexpr float kFontSize = 10.0f;
} // namespace

FriendSign* FriendSign::createFriendSign()
{
    return create();
}

FriendSign::FriendSign() = default;

FriendSign::~FriendSign()
{
    pf::safeRelease(m_nameLabel);
    pf::safeRelease(m_distanceLabel);
}

bool FriendSign::init()
{
    if (!pf::Node::init()) return false;
    m_nameLabel = pf::LabelTTF::create("", kFont, kFontSize);
    m_nameLabel->retain();
    m_nameLabel->setPosition(pf::Point(0.0f, 2.0f * kFontSize));
    addChild(m_nameLabel);
    m_distanceLabel = pf::LabelTTF::create("", kFont, kFontSize);
    m_distanceLabel->retain();
    m_distanceLabel->setPosition(pf::Point(0.0f, kFontSize));
    addChild(m_distanceLabel);
    return true;
}

void FriendSign::displayFriends(const UserDataPtr& user)
{
    m_user = user;
    if (!user) return;
    m_nameLabel->setString(user->getName());
    m_distanceLabel->setString(kz::createWithFormat(" %.fm", static_cast<double>(user->getMaxDistance())));
    if (user->getIsBeaten()) m_beaten = true;
}

void FriendSign::beat()
{
    if (m_beaten) return;
    m_beaten = true;
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kBeatNewFriendNotification, this);
}
