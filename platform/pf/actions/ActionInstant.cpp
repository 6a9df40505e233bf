/*
 * Applies a whole effect in one update, whatever t is passed, and leaves things alone when there
 * is no target. Starting again clears the done flag, so one instant can run many times. Show and
 * Hide reverse into each other.
 */
#include "pf/actions/ActionInstant.h"

#include "pf/scene/Node.h"

namespace pf {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

float ActionInstant::advance(float dt)
{
    // Done before the call: a callback may restart this very action.
    m_done = true;
    // Nothing after this call reads a member, so the result does not depend on what the callback
    // did to the action.
    update(1.0f);
    return dt;
}

Show* Show::create()
{
    return autoreleasedAction(new Show());
}

void Show::update(float)
{
    if (Node* target = getTarget()) target->setVisible(true);
}

FiniteTimeAction* Show::reverse() const
{
    return Hide::create();
}

Hide* Hide::create()
{
    return autoreleasedAction(new Hide());
}

void Hide::update(float)
{
    if (Node* target = getTarget()) target->setVisible(false);
}

FiniteTimeAction* Hide::reverse() const
{
    return Show::create();
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    return autoreleasedAction(new RemoveSelf(cleanup));
}

void RemoveSelf::update(float)
{
    if (Node* target = getTarget()) target->removeFromParentAndCleanup(m_cleanup);
}

} // namespace pf
