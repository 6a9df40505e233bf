#pragma once
// The corner indicator of the next friend to beat: his name and the metres
// left to his best distance, coloured by whether the runner is running (1)
// or caught (0). Built from the designer file "IndicatorFriend.ccbi"; for
// now it shows no picture.

#include "UserData.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/scene/Node.h"

namespace pf {
class LabelTTF;
class LayerColor;
class Sprite;
} // namespace pf

class IndicatorFriend : public pf::Node, public pf::MemberAssigner {
public:
    static constexpr const char* kDesignerFile = "IndicatorFriend.ccbi";
    static constexpr const char* kDesignerClass = "IndicatorFriend";

    PF_CREATE_FUNC(IndicatorFriend)
    // Null, with a log line, when the designer file gives no indicator.
    static IndicatorFriend* createIndicatorFriend();

    IndicatorFriend();
    ~IndicatorFriend() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    // The boxed run distance in metres.
    void updateDistance(pf::Ref* distance);
    void setUser(const UserDataPtr& user);
    UserDataPtr getUser() const { return m_user; }
    void setTypeIndicator(int type);
    int getTypeIndicator() const { return m_type; }

    const pf::LabelTTF* getNameLabel() const { return nameLabel; }
    const pf::LabelTTF* getDistanceLabel() const { return distanceLabel; }
    const pf::LayerColor* getBackground() const { return background; }

private:
    UserDataPtr m_user;
    int m_type = 1;
    pf::LayerColor* background = nullptr;
    pf::Sprite* picture = nullptr;
    pf::LabelTTF* nameLabel = nullptr;
    pf::LabelTTF* distanceLabel = nullptr;
};
