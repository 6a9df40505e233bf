#pragma once
// The session's coins and bones as the player saw them move: every frame the
// balance is compared with the last one, a rise is booked to where the
// session was (a run, an event's reward, the store, a gift at home) and a
// fall to what was spent. The count-up of the success popup is not seen:
// it only changes what its currency button shows.

#include <iosfwd>

class HostLedger {
public:
    enum Source { kRuns, kRewards, kStore, kGifts, kSourceCount };

    // Nothing is booked before the balance the save gives is known.
    void start(int coins, int bones);
    void setSource(Source source) { m_source = source; }
    Source getSource() const { return m_source; }
    void sample(int coins, int bones);

    int getEarned(bool bones, Source source) const { return m_earned[bones ? 1 : 0][source]; }
    int getSpent(bool bones) const { return m_spent[bones ? 1 : 0]; }

    // "coins earned 620 (runs 220, rewards 0, store 400, gifts 0), spent 500"
    void summary(std::ostream& out) const;

private:
    void book(int currency, int delta);

    Source m_source = kGifts;
    bool m_started = false;
    int m_last[2] = {0, 0};
    int m_earned[2][kSourceCount] = {};
    int m_spent[2] = {0, 0};
};
