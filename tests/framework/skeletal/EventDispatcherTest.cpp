/*
 * Checks who hears a dispatched event, and what happens when listeners or targets come and go.
 * Registrations are matched by event type across all dispatchers, while removal and
 * hasEventListener look at one dispatcher. The tests register recorders, dispatch an event they
 * own, and then count what each recorder noted.
 */
#include "support/EventRecorder.h"

#include "skeletal/events/AnimationEvent.h"

#include <gtest/gtest.h>

using namespace skeletal;
using skeltest::EventRecorder;

namespace {

// The caller owns the returned event and releases it after its last dispatch.
AnimationEvent* complete()
{
    return new AnimationEvent(AnimationEvent::COMPLETE);
}

} // namespace

TEST(EventDispatcher, EventsMatchByTypeAcrossDispatchers)
{
    EventDispatcher a, b;
    EventRecorder recorder;
    recorder.listen(&a, {AnimationEvent::COMPLETE});
    AnimationEvent* event = complete();
    b.dispatchEvent(event);
    ASSERT_EQ(recorder.names, std::vector<std::string>{"COMPLETE"});
    EXPECT_EQ(recorder.dispatchers[0], &b);
    EXPECT_EQ(recorder.targets[0], &recorder);
    // getArmature gives the target being called, not the dispatcher that sent the event.
    EXPECT_EQ(event->getArmature(), &recorder);
    event->release();
}

TEST(EventDispatcher, DuplicateCheckAsksTheEffectiveTarget)
{
    EventDispatcher a;
    EventRecorder recorder;
    recorder.listen(&a, {AnimationEvent::COMPLETE});
    // The duplicate check asks the target, and the recorder has no listener of its own, so this
    // second registration is kept and it hears the event twice. In the case of self, dispatcher
    // and target are the same object, so its repeat is dropped.
    recorder.listen(&a, {AnimationEvent::COMPLETE});
    EXPECT_TRUE(a.hasEventListener(AnimationEvent::COMPLETE));
    EXPECT_FALSE(recorder.hasEventListener(AnimationEvent::COMPLETE));

    EventRecorder self;
    self.addEventListener(AnimationEvent::COMPLETE, &EventRecorder::onEvent, &self);
    self.addEventListener(AnimationEvent::COMPLETE, &EventRecorder::onEvent, &self);

    AnimationEvent* event = complete();
    a.dispatchEvent(event);
    event->release();
    EXPECT_EQ(recorder.names.size(), 2u);
    EXPECT_EQ(self.names.size(), 1u);
}

TEST(EventDispatcher, RemovalIsPerDispatcherAndType)
{
    auto* a = new EventDispatcher();
    EventDispatcher b;
    EventRecorder recorder;
    recorder.listen(a, {AnimationEvent::COMPLETE, AnimationEvent::START});
    recorder.listen(&b, {AnimationEvent::COMPLETE});
    a->removeEventListener(AnimationEvent::COMPLETE);
    EXPECT_FALSE(a->hasEventListener(AnimationEvent::COMPLETE));
    EXPECT_TRUE(a->hasEventListener(AnimationEvent::START));
    EXPECT_TRUE(b.hasEventListener(AnimationEvent::COMPLETE));
    // Just the START listener is left on a, so deleting it must lower the count by one.
    std::size_t before = EventDispatcher::listenerCount();
    delete a;
    EXPECT_EQ(EventDispatcher::listenerCount(), before - 1);
}

TEST(EventDispatcher, DestroyedTargetLeavesNoRegistration)
{
    EventDispatcher a;
    auto* recorder = new EventRecorder();
    recorder->listen(&a, {AnimationEvent::COMPLETE});
    delete recorder;
    EXPECT_FALSE(a.hasEventListener(AnimationEvent::COMPLETE));
    AnimationEvent* event = complete();
    a.dispatchEvent(event);
    event->release();
}

namespace {

// Changes the listeners from inside a handler: the first call registers late and deletes victim,
// which is then nulled so that a second dispatch does not delete it again.
class Registrar : public EventDispatcher {
public:
    void onEvent(Event*)
    {
        ++calls;
        if (calls == 1) source->addEventListener(AnimationEvent::COMPLETE, &EventRecorder::onEvent, &late);
        if (victim) {
            delete victim;
            victim = nullptr;
        }
    }
    EventDispatcher* source = nullptr;
    EventRecorder late;
    EventRecorder* victim = nullptr;
    int calls = 0;
};

} // namespace

TEST(EventDispatcher, ChangesDuringADispatchApplyToTheNext)
{
    EventDispatcher a;
    Registrar registrar;
    registrar.source = &a;
    // Registered ahead of the victim, so this handler runs first and can destroy it before its
    // turn.
    a.addEventListener(AnimationEvent::COMPLETE, &Registrar::onEvent, &registrar);
    // A target destroyed by an earlier handler is not called later in the same dispatch.
    registrar.victim = new EventRecorder();
    registrar.victim->listen(&a, {AnimationEvent::COMPLETE});

    AnimationEvent* event = complete();
    a.dispatchEvent(event);
    EXPECT_TRUE(registrar.late.names.empty());
    a.dispatchEvent(event);
    EXPECT_EQ(registrar.late.names.size(), 1u);
    event->release();
}
