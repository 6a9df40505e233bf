/*
 * Balances become totals by difference: start sets the baseline, and a later sample books the
 * change under the source set at that moment, then becomes the new baseline.
 */
#include "HostLedger.h"

#include <ostream>

void HostLedger::start(int coins, int bones)
{
    m_last[0] = coins;
    m_last[1] = bones;
    m_started = true;
}

void HostLedger::sample(int coins, int bones)
{
    if (!m_started) return;
    book(0, coins - m_last[0]);
    book(1, bones - m_last[1]);
    m_last[0] = coins;
    m_last[1] = bones;
}

void HostLedger::book(int currency, int delta)
{
    // Only the net change between two samples is seen: +50 and -20 in one frame book as 30 earned
    // and nothing spent. A fall of 120 arrives as -120, and subtracting it adds 120 to the spent
    // total.
    if (delta > 0) m_earned[currency][m_source] += delta;
    if (delta < 0) m_spent[currency] -= delta;
}

void HostLedger::summary(std::ostream& out) const
{
    static const char* const kCurrencies[2] = {"coins", "bones"};
    for (int currency = 0; currency < 2; ++currency) {
        const int* earned = m_earned[currency];
        out << "  " << kCurrencies[currency] << "         earned "
            << earned[kRuns] + earned[kRewards] + earned[kStore] + earned[kGifts] << " (runs " << earned[kRuns]
            << ", rewards " << earned[kRewards] << ", store " << earned[kStore] << ", gifts " << earned[kGifts]
            << "), spent " << m_spent[currency] << '\n';
    }
}
