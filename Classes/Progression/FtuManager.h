/*
 * Declares the tutorial's state and the ways into it. One active manager is shared through static
 * functions, and the delegate list is static too, so it outlasts a single manager. Game code
 * starts a lesson with start() or a tip with displayMessageVehiculeAndBonus(), then reports
 * actions, coins and slides, while update() moves the phases on with time. The overlay reads the
 * phase and the labels through the getters, and clear() ends a run and prepares the next.
 */
#pragma once
// The first run's guided tutorial and the one-shot tips: a timed state
// machine of steps and phases. It owns the instruction labels and, when an
// instruction is due, posts "GameManager::kShowFtuActionNotification"; the
// game scene then rebuilds the overlay, which reads the phase at that moment.

#include "Progression/FtuManagerDelegate.h"
#include "pf/base/Ref.h"

#include <array>
#include <string>
#include <vector>

namespace pf {
class LabelTTF;
class String;
} // namespace pf

// The label accessors: the text label and its shadow twin, each a get/set
// pair. A setter stores the pointer and takes over the caller's reference.
#define BIM_FTU_LABEL(Name, Index)                                                                                     \
    virtual pf::LabelTTF* get##Name() const                                                                            \
    {                                                                                                                  \
        return m_labels[2 * (Index)];                                                                                  \
    }                                                                                                                  \
    virtual void set##Name(pf::LabelTTF* label)                                                                        \
    {                                                                                                                  \
        m_labels[2 * (Index)] = label;                                                                                 \
    }                                                                                                                  \
    virtual pf::LabelTTF* get##Name##Shad() const                                                                      \
    {                                                                                                                  \
        return m_labels[2 * (Index) + 1];                                                                              \
    }                                                                                                                  \
    virtual void set##Name##Shad(pf::LabelTTF* label)                                                                  \
    {                                                                                                                  \
        m_labels[2 * (Index) + 1] = label;                                                                             \
    }

class FtuManager : public pf::Ref {
public:
    using BEnvironmentStepFTU = int;
    // The 23 labels of kLabelRows, each with a shadow; a static_assert in the source file holds
    // the two together.
    static constexpr std::size_t kLabelCount = 46;

    // The tutorial of the current run; created on first use.
    static FtuManager* getActiveManager();
    static void setActiveManager(FtuManager* manager);
    static void deleteActiveManager();

    // The pointer is neither owned nor checked for doubles: a delegate added twice is called twice
    // per event, and it must be removed before it is destroyed.
    static void addDelegate(FtuManagerDelegate* delegate);
    // Removes every occurrence.
    static void removeDelegate(FtuManagerDelegate* delegate);
    // This is the live list, so adding or removing a delegate while looping over it can invalidate
    // the iterators.
    static const std::vector<FtuManagerDelegate*>& getDelegates() { return s_delegates; }

    ~FtuManager() override;

    // The per-frame step.
    void update(float dt) override;

    virtual pf::String* getFtuBrickName() const { return m_ftuBrickName; }
    virtual void setFtuBrickName(pf::String* name);
    virtual float getStartSlide() const { return m_startSlide; }
    virtual void setStartSlide(float seconds) { m_startSlide = seconds; }
    virtual bool getStopSlide() const { return m_stopSlide; }
    // False lets update() run the slide clock. Nothing in this class sets it false, so the code
    // that starts a slide has to.
    virtual void setStopSlide(bool stopped) { m_stopSlide = stopped; }
    virtual bool getUserUber() const { return m_userUber; }
    virtual void setUserUber(bool value) { m_userUber = value; }
    virtual bool getCanUSeUber() const { return m_canUSeUber; }
    virtual void setCanUSeUber(bool value) { m_canUSeUber = value; }

    // The index is the row in kLabelRows: index 2 is NEW_FTU_JUMP02, with its text in slot 4 and
    // its shadow in slot 5. The order here and there must agree.
    BIM_FTU_LABEL(JumpStepOneInstruone, 0)
    BIM_FTU_LABEL(JumpStepOneInstruTwo, 1)
    BIM_FTU_LABEL(JumpStepTwoInstruone, 2)
    BIM_FTU_LABEL(JumpStepThreeInstruone, 3)
    BIM_FTU_LABEL(JumpStepThreeInstruTwo, 4)
    BIM_FTU_LABEL(SlideStepOneInstruone, 5)
    BIM_FTU_LABEL(SlideStepOneInstruTwo, 6)
    BIM_FTU_LABEL(SlideStepTwoInstruone, 7)
    BIM_FTU_LABEL(SlideStepTwoInstruTwo, 8)
    BIM_FTU_LABEL(SlideStepThreeInstruone, 9)
    BIM_FTU_LABEL(SlideStepThreeInstruTwo, 10)
    BIM_FTU_LABEL(DJumpStepOneInstruone, 11)
    BIM_FTU_LABEL(DJumpStepOneInstruTwo, 12)
    BIM_FTU_LABEL(DJumpStepTwoInstruone, 13)
    BIM_FTU_LABEL(DJumpStepThreeInstruone, 14)
    BIM_FTU_LABEL(DJumpStepThreeInstruTwo, 15)
    BIM_FTU_LABEL(UberStepOneInstruone, 16)
    BIM_FTU_LABEL(UberStepOneInstruTwo, 17)
    BIM_FTU_LABEL(UberStepTwoInstruone, 18)
    BIM_FTU_LABEL(UberStepThreeInstruone, 19)
    BIM_FTU_LABEL(StepEndInstOne, 20)
    BIM_FTU_LABEL(StepEndInstTwo, 21)
    BIM_FTU_LABEL(StepEndInstThree, 22)

    virtual BEnvironmentStepFTU getNextPhase() const { return m_nextPhase; }
    virtual void setNextPhase(BEnvironmentStepFTU phase) { m_nextPhase = phase; }

    // Makes the instruction labels once.
    void loadText();
    void destroyLabel();
    // The translation of a key, as the labels use it.
    std::string loadText(const std::string& key) const;

    void start();
    // Ends at step 0 but leaves the phase and m_updateStopped alone; clear() resets those as well.
    void stop();
    void clear();
    void success();
    void validateStep(pf::Ref* value);
    void addCoin();
    void checkSlide();
    void displayMessageVehiculeAndBonus();
    // Sets the tip's step, then starts it.
    void displayMessageVehiculeAndBonus(int step);
    int getSecondeSlide() const;
    int getCoinCount() const { return m_coinCount; }
    // Two cases: a tip clears m_updateStopped, while the lesson leaves it as it is and shows in
    // m_scheduled.
    bool isUpdating() const { return !m_updateStopped || m_scheduled; }

    void triggerStepValidatedDelegated(vantelo_mzk::GameManager::FtuState step);
    void triggerStepStartDelegated(vantelo_mzk::GameManager::FtuState step);
    void triggerUpdateNbCoin(int coins);
    void triggerdeleteInstruction();

private:
    FtuManager();

    void wait(float seconds);
    // True at once in a new manager, where both values are 0; once reached, it stays true until
    // the next wait().
    bool over() const { return m_phaseElapsed >= m_phaseDuration; }
    // Posts panel p with the phase at p, then moves to next.
    void showPanel(BEnvironmentStepFTU panel, BEnvironmentStepFTU next);
    int step() const;
    void setStep(int step);
    void schedule();
    void unschedule();
    template <class Call> static void walkDelegates(Call call);

    pf::String* m_ftuBrickName = nullptr;
    // Seconds of the current slide, added up by update() while m_stopSlide is false.
    float m_startSlide = 0.0f;
    bool m_stopSlide = true;
    bool m_userUber = false;
    bool m_canUSeUber = false;
    float m_phaseDuration = 0.0f;
    float m_phaseElapsed = 0.0f;
    int m_coinCount = 0;
    std::array<pf::LabelTTF*, kLabelCount> m_labels{};
    // The number of the panel while showPanel() posts; otherwise the phase the next success()
    // handles.
    BEnvironmentStepFTU m_nextPhase = 1;
    // Set to 1 when validateStep() sees the action of the current step; phase 3 of steps 1, 3 and
    // 4 clears it.
    int m_actionDone = 0;
    // False only between the start of a tip and its time-out or clear().
    bool m_updateStopped = true;
    bool m_scheduled = false;

    static FtuManager* m_ftuManager;
    static std::vector<FtuManagerDelegate*> s_delegates;
};

#undef BIM_FTU_LABEL
