/*
 * Creates, starts and replaces the running transition, of which there is at most one. A request is
 * recorded first, then canDoNewTransition() decides whether it is dropped; an accepted one
 * disposes of the old transition, builds the new one by number and starts it, and update() passes
 * frame time on. m_currentTransition owns one reference, and it is changed before the old object
 * goes to dispose(), which gives that reference up.
 */
#include "world/EnvironmentTransitionsManager.h"

#include "world/EnvironmentTransition.h"
#include "world/EnvironmentTransitionDie.h"
#include "world/EnvironmentTransitionEnd.h"
#include "world/EnvironmentTransitionFromCar.h"
#include "world/EnvironmentTransitionFromClouds.h"
#include "world/EnvironmentTransitionFromPlane.h"
#include "world/EnvironmentTransitionFromSubmarine.h"
#include "world/EnvironmentTransitionRelease.h"
#include "world/EnvironmentTransitionStart.h"
#include "world/EnvironmentTransitionToCar.h"
#include "world/EnvironmentTransitionToClouds.h"
#include "world/EnvironmentTransitionToPlane.h"
#include "world/EnvironmentTransitionToSubmarine.h"

#include "pf/test/Harness.h"

namespace vantelo_mzk {

namespace {
EnvironmentTransitionsManager* s_transitionsManager = nullptr;
}

EnvironmentTransitionsManager* EnvironmentTransitionsManager::sharedManager()
{
    if (!s_transitionsManager) {
        s_transitionsManager = new EnvironmentTransitionsManager();
        // Before the notification centre, so the transitions leave it themselves.
        pf::SingletonRegistry::add(&s_transitionsManager, pf::SingletonRegistry::kServices - 10,
                                   [] { deleteManager(); });
    }
    return s_transitionsManager;
}

// The static pointer is cleared before the delete, so sharedManager() cannot hand out the instance
// while its destructor runs. A second call deletes null, which does nothing.
void EnvironmentTransitionsManager::deleteManager()
{
    EnvironmentTransitionsManager* manager = s_transitionsManager;
    s_transitionsManager = nullptr;
    delete manager;
}

EnvironmentTransitionsManager::~EnvironmentTransitionsManager()
{
    EnvironmentTransition* transition = m_currentTransition;
    m_currentTransition = nullptr;
    dispose(transition);
}

// Takes over the caller's reference. Callers detach the transition from m_currentTransition first;
// null is accepted.
void EnvironmentTransitionsManager::dispose(EnvironmentTransition* transition)
{
    if (!transition) return;
    // Its observers go now, so it hears nothing meant for its successor.
    transition->stopObserving();
    // A request made from inside the transition's own script (its end posts
    // notifications whose handlers may ask for the next one) must not
    // destroy it under its own feet: it goes when the frame ends.
    if (transition->isBusy())
        transition->autorelease();
    else
        transition->release();
}

// Refuses only while a transition of a type other than None has started and is not done: a ToCar
// (4) that was created but not started can still be replaced.
bool EnvironmentTransitionsManager::canDoNewTransition() const
{
    const EnvironmentTransition* current = m_currentTransition;
    if (!current) return true;
    if (current->getType() == EnvironmentTransitionTypes::None) return true;
    if (!current->getIsStarted()) return true;
    return current->getIsDone();
}

// A new type needs a case here: without one the default returns null, and a request for it would
// remove the current transition and start nothing.
EnvironmentTransition* EnvironmentTransitionsManager::createTransition(int type)
{
    using namespace EnvironmentTransitionTypes;
    switch (type) {
    case Start:
        return new EnvironmentTransitionStart();
    case FromClouds:
        return new EnvironmentTransitionFromClouds();
    case ToClouds:
        return new EnvironmentTransitionToClouds();
    case ToCar:
        return new EnvironmentTransitionToCar();
    case FromCar:
        return new EnvironmentTransitionFromCar();
    case ToPlane:
        return new EnvironmentTransitionToPlane();
    case FromPlane:
        return new EnvironmentTransitionFromPlane();
    case ToSubmarine:
        return new EnvironmentTransitionToSubmarine();
    case FromSubmarine:
        return new EnvironmentTransitionFromSubmarine();
    case End:
        return new EnvironmentTransitionEnd();
    case Release:
        return new EnvironmentTransitionRelease();
    case Die:
        return new EnvironmentTransitionDie();
    default:
        return nullptr;
    }
}

void EnvironmentTransitionsManager::doEnvironmentTransition(int type)
{
    // Recorded before the gate: with a started 4 still unfinished, a request for 6 makes 6 the
    // last requested while 4 stays current.
    m_requested.push_back(type);
    if (!canDoNewTransition()) return;
    EnvironmentTransition* previous = m_currentTransition;
    m_currentTransition = nullptr;
    dispose(previous);
    // The manager keeps the construction's reference.
    m_currentTransition = createTransition(type);
    // Started after it is installed, so code reached from start() already finds it through
    // getCurrentTransition().
    if (m_currentTransition) m_currentTransition->start();
}

void EnvironmentTransitionsManager::update(float dt)
{
    if (m_currentTransition) m_currentTransition->update(dt);
}

void EnvironmentTransitionsManager::setCurrentTransition(EnvironmentTransition* transition)
{
    // Without this return, setting the same transition again would stop the observers of the one
    // still in use.
    if (transition == m_currentTransition) return;
    if (transition) transition->retain();
    EnvironmentTransition* previous = m_currentTransition;
    m_currentTransition = transition;
    dispose(previous);
}

} // namespace vantelo_mzk
