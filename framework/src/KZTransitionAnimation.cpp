/*
 * Flips from one view to another by squeezing both to zero width and widening them again with the
 * opposite sign of x scale. launchAnimation starts the first half, the action sequence on view2
 * calls launchSecondPart at the midpoint, and a second sequence there ends in animationFinished.
 * The delegate hears of the midpoint and the end, each time with the name stored at launch. Both
 * views must be set before launching.
 */
#include "KZTransitionAnimation.h"

#include "KZFormat.h"
#include "KZTransitionAnimationProtocol.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/ScaleTo.h"
#include "pf/actions/Sequence.h"
#include "pf/base/String.h"
#include "pf/scene/Node.h"

namespace kz {

KZTransitionAnimation* KZTransitionAnimation::create()
{
    return pf::createAutoreleased<KZTransitionAnimation>();
}

KZTransitionAnimation* KZTransitionAnimation::create(KZTransitionAnimationProtocol* delegate, float duration,
                                                     pf::Node* view1, pf::Node* view2)
{
    KZTransitionAnimation* animation = create();
    if (!animation) return nullptr;
    animation->setDelegate(delegate);
    animation->setDuration(duration);
    animation->setView1(view1);
    animation->setView2(view2);
    return animation;
}

KZTransitionAnimation::KZTransitionAnimation() = default;

KZTransitionAnimation::~KZTransitionAnimation()
{
    pf::safeRelease(m_view1);
    pf::safeRelease(m_view2);
    pf::safeRelease(m_name);
}

bool KZTransitionAnimation::init()
{
    return true;
}

float KZTransitionAnimation::getDuration()
{
    return m_duration;
}

void KZTransitionAnimation::setDuration(float duration)
{
    m_duration = duration;
}

KZTransitionAnimationProtocol* KZTransitionAnimation::getDelegate()
{
    return m_delegate;
}

void KZTransitionAnimation::setDelegate(KZTransitionAnimationProtocol* delegate)
{
    // Not retained, unlike the views and the name: the delegate must outlive a running flip or be
    // set to null first.
    m_delegate = delegate;
}

pf::Node* KZTransitionAnimation::getView1()
{
    return m_view1;
}

void KZTransitionAnimation::setView1(pf::Node* view)
{
    pf::assignRetained(m_view1, view);
}

pf::Node* KZTransitionAnimation::getView2()
{
    return m_view2;
}

void KZTransitionAnimation::setView2(pf::Node* view)
{
    pf::assignRetained(m_view2, view);
}

pf::String* KZTransitionAnimation::getName()
{
    return m_name;
}

void KZTransitionAnimation::setName(pf::String* name)
{
    pf::assignRetained(m_name, name);
}

void KZTransitionAnimation::launchAnimation(pf::String* name)
{
    if (!m_view1 || !m_view2) {
        kz::log("KZTransitionAnimation: a flip needs two views");
        return;
    }
    setName(name);
    const float half = m_duration / 2.0f;

    m_view2->setVisible(true);
    // Starts view2 mirrored, so that it passes through zero width at the midpoint and ends at 1,
    // unmirrored.
    m_view2->setScaleX(-1.0f);
    const int z = m_view1->getZOrder();
    // Puts view1 one step in front without giving view2 a negative order: 5 leads to view1 at 5
    // and view2 at 4, while 0 leads to 1 and 0.
    if (z > 0) {
        m_view2->setZOrder(z - 1);
    } else {
        m_view2->setZOrder(z);
        m_view1->setZOrder(z + 1);
    }
    // The second half hangs on this sequence alone; stopping view2's actions before it ends means
    // the midpoint is not reported.
    m_view2->runAction(pf::Sequence::createWithTwoActions(
        pf::ScaleTo::create(half, 0.0f, m_view2->getScaleY()),
        pf::CallFunc::create(this, callfunc_selector(KZTransitionAnimation::launchSecondPart))));
    m_view1->runAction(pf::ScaleTo::create(half, 0.0f, m_view1->getScaleY()));
}

void KZTransitionAnimation::launchSecondPart()
{
    if (!m_view1 || !m_view2) return;
    if (m_delegate) m_delegate->hasPastHalfTransitionAnimation(this, m_name);
    // The duration is read again here, so a change made during the first half alters the length of
    // the second.
    const float half = m_duration / 2.0f;
    const int z = m_view1->getZOrder();
    // Swaps the order at the midpoint: 5 and 4 become view1 at 4 and view2 at 5.
    if (z > 0) {
        m_view1->setZOrder(z - 1);
        m_view2->setZOrder(z);
    }
    // Both views have zero width now, so hiding view1 causes no visible jump. It still runs to -1
    // and stays mirrored and hidden afterwards.
    m_view1->setVisible(false);
    m_view1->runAction(pf::ScaleTo::create(half, -1.0f, m_view1->getScaleY()));
    m_view2->runAction(pf::Sequence::createWithTwoActions(
        pf::ScaleTo::create(half, 1.0f, m_view2->getScaleY()),
        pf::CallFunc::create(this, callfunc_selector(KZTransitionAnimation::animationFinished))));
}

void KZTransitionAnimation::animationFinished()
{
    if (m_delegate) m_delegate->animationTransitionFinished(this, m_name);
}

} // namespace kz
