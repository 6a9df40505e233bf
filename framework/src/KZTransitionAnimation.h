#pragma once
// Flips one view into another like a card turned about its vertical axis:
// both are squeezed to zero width, their drawing order swaps, and the back
// view unfolds while the front one stays hidden. The flip's call-back
// actions keep the animation alive until it ends.

#include "pf/base/Ref.h"

namespace pf {
class Node;
class String;
} // namespace pf

namespace kz {

class KZTransitionAnimationProtocol;

class KZTransitionAnimation : public pf::Ref {
public:
    static KZTransitionAnimation* create();
    static KZTransitionAnimation* create(KZTransitionAnimationProtocol* delegate, float duration, pf::Node* view1,
                                         pf::Node* view2);

    KZTransitionAnimation();
    ~KZTransitionAnimation() override;

    virtual float getDuration();
    virtual void setDuration(float duration);
    virtual KZTransitionAnimationProtocol* getDelegate();
    virtual void setDelegate(KZTransitionAnimationProtocol* delegate);
    virtual pf::Node* getView1();
    virtual void setView1(pf::Node* view);
    virtual pf::Node* getView2();
    virtual void setView2(pf::Node* view);
    virtual pf::String* getName();
    virtual void setName(pf::String* name);
    virtual bool init();

    // Both views must be children of one parent, view 1 visible.
    void launchAnimation(pf::String* name);
    void launchSecondPart();
    void animationFinished();

private:
    float m_duration = 0.0f;
    KZTransitionAnimationProtocol* m_delegate = nullptr;
    pf::Node* m_view1 = nullptr;
    pf::Node* m_view2 = nullptr;
    pf::String* m_name = nullptr;
};

} // namespace kz
