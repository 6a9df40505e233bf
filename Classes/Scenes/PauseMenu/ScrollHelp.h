#pragma once
// The pause menu's help strip: the control and vehicle tips side by side,
// with the three vehicles' pictures, scrolled sideways.

#include "pf/designer/MemberAssigner.h"
#include "pf/scene/Node.h"

namespace pf {
class LabelTTF;
}

class ScrollHelp : public pf::Node, public pf::MemberAssigner {
public:
    static ScrollHelp* create();
    ~ScrollHelp() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    void onEnter() override;

    pf::LabelTTF* getTextCar() const { return textCar; }
    pf::LabelTTF* getTextPlane() const { return textPlane; }
    pf::LabelTTF* getTextSubmarine() const { return textSubmarine; }
    pf::LabelTTF* getTextSingleJump() const { return textSingleJump; }
    pf::LabelTTF* getTextSlide() const { return textSlide; }
    pf::LabelTTF* getTextDoubleJump() const { return textDoubleJump; }

private:
    pf::LabelTTF* textCar = nullptr;
    pf::LabelTTF* textPlane = nullptr;
    pf::LabelTTF* textSubmarine = nullptr;
    pf::LabelTTF* textSingleJump = nullptr;
    pf::LabelTTF* textSlide = nullptr;
    pf::LabelTTF* textDoubleJump = nullptr;
    bool pictures = false;
};
