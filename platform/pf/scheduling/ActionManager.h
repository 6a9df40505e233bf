#pragma once
// Runs actions on nodes. Each running action and its target are retained
// until the action ends or is removed. Targets are stepped in the order they
// first got an action, a target's actions in the order they were added. An
// action added during a pass gets its first step in the next pass.

#include "pf/base/Ref.h"

#include <memory>
#include <vector>

namespace pf {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target at once (so "To" actions read their
    // start value now); it is first stepped in the next pass.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    unsigned int numberOfRunningActionsInTarget(Node* target) const;
    // Every running action of every target, and every action started so far
    // (for tests and benchmarks).
    std::size_t runningActionCount() const;
    unsigned long startedActionCount() const { return m_started; }
    // Running actions of the target in stepping order.
    std::vector<Action*> actionsForTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt) override;

private:
    struct Slot;
    struct Element;

    Element* find(const Node* target) const;
    void removeSlot(Element& element, std::size_t index);
    void compact(Element& element);
    void dropEmptyElements();
    // Lets go of a dead entry's target, and of the entry or keeps it spare.
    void letGo(std::shared_ptr<Element>& entry, std::vector<Node*>& released);
    void releaseTargets(std::vector<Node*>& released, std::size_t base, bool outermost);
    // Closes the entry list up over its empty places, renumbering what stays.
    void closeUp();
    void removeHoles();
    // Outside a pass: compacts the entry and drops what died, the entry
    // alone (leaving a hole) when it is the only one.
    void compactAndDrop(Element& element);
    void prefetchEntry(std::size_t index) const;
    void prefetchFirst(std::size_t count) const;
    void prefetchAhead(std::size_t index, std::size_t count) const;

    std::vector<std::shared_ptr<Element>> m_elements;
    // Entries of targets whose actions all ended, reused for new targets.
    static constexpr std::size_t kSpareElements = 64;
    static constexpr std::size_t kReadyElements = 16;
    std::vector<std::shared_ptr<Element>> m_spareElements;
    // The elements walked by the running pass.
    std::vector<std::shared_ptr<Element>> m_passElements;
    // What compacting lets go of, kept so an ending action allocates nothing.
    std::vector<Action*> m_releasedActions;
    std::vector<Node*> m_releasedTargets;
    bool m_compacting = false;
    unsigned long m_started = 0;
    bool m_dropping = false;
    // Entries marked dead and not yet dropped, and places in m_elements left
    // empty by an entry dropped alone (closed up before the next pass).
    std::size_t m_deadElements = 0;
    std::size_t m_holes = 0;
    // Bumped by every drop and every closing up, so a caller can tell that
    // an entry it holds no reference to is still where it was.
    unsigned long m_drops = 0;
    // Some slot was marked dead since the last pass ended.
    bool m_slotsMarkedDead = false;
    bool m_inPass = false;
    unsigned long m_pass = 0;
};

} // namespace pf
