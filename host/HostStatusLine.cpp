/*
 * Prints a session's progress and reports to one stream, in two styles: on a terminal a live line
 * is redrawn in place with a carriage return, elsewhere whole lines are printed at set steps.
 * Progress calls are silent in quiet mode, while session, settlement, totals and summary print
 * regardless. m_liveLineShown records that a live line is still open, and finishLiveLine must end
 * it before other text follows. For a run, begin starts the tick rate's clock, due tells whether a
 * line is wanted, update draws it and summary closes with folded lists of what was crossed.
 */
#include "HostStatusLine.h"

#include "HostRunMonitor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <vector>

namespace {

// Cells between the brackets of both loading bars. The filled and empty parts must add up to this,
// or the text after the bar would shift.
constexpr int kBarWidth = 40;

// A block longer than this is not looked for; runs repeat short cycles.
constexpr std::size_t kMaxFoldedBlock = 8;

// Never cut: the text is as long as it needs to be.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Tries a 256-byte buffer first and formats again only when the text does not fit. vsnprintf
// returns the full length without the terminator, so 255 characters fit and 256 take the second
// way. A formatting error gives an empty string.
std::string format(const char* fmt, ...)
{
    char text[256];
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy, taken before that
    // call.
    va_copy(again, args);
    const int length = std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string result;
    if (length < 0) {
        result = "";
    } else if (static_cast<std::size_t>(length) < sizeof text) {
        result.assign(text, static_cast<std::size_t>(length));
    } else {
        // The extra character makes room for the terminator vsnprintf writes; the second resize
        // drops it again.
        result.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&result[0], result.size(), fmt, again);
        result.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return result;
}

// Compares two runs of names without any bounds check, so the caller must make sure that both a +
// length and b + length stay within the list. foldRepeats does this in its loop conditions.
bool sameBlock(const std::vector<std::string>& names, std::size_t a, std::size_t b, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (names[a + i] != names[b + i]) return false;
    return true;
}

} // namespace

HostStatusLine::HostStatusLine(std::ostream& out, bool terminal, bool quiet)
    : m_out(out), m_terminal(terminal), m_quiet(quiet)
{
}

void HostStatusLine::phase(const std::string& name)
{
    // The live line is ended even in quiet mode, which costs nothing there as none is opened.
    finishLiveLine();
    if (m_quiet) return;
    m_out << name << std::endl;
}

void HostStatusLine::loadingProgress(int progress, int expected)
{
    if (m_quiet) return;
    // The share is held between 0 and 100 because the bar's parts are computed from it, and an
    // expected count of zero or less counts as complete. For 30 of 80 this gives 37, which fills
    // 14 cells and leaves 26 dots.
    const int percent = expected > 0 ? std::min(100, std::max(0, progress * 100 / expected)) : 100;
    if (m_terminal) {
        // Redraws only when the whole percentage changes, so frequent calls do not flood the
        // terminal.
        if (percent == m_lastPercent) return;
        m_lastPercent = percent;
        const int filled = percent * kBarWidth / 100;
        m_liveLineShown = true;
        m_out << format("\rloading %3d%% [", percent) << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << progress << "/" << expected
              << "\x1b[K" << std::flush;
        return;
    }
    // Quarters only: the worker's pace never changes the lines printed.
    const int quarter = percent / 25;
    // Prints every quarter passed since the last call, not just the newest. With m_lastQuarter at
    // -1, a first call at 60% prints 0%, 25% and 50%. Progress that falls back prints nothing
    // again, since m_lastQuarter never goes down here.
    for (int q = m_lastQuarter + 1; q <= quarter; ++q)
        m_out << format("loading %d%%", q * 25) << '\n';
    if (quarter > m_lastQuarter) m_out << std::flush;
    m_lastQuarter = std::max(m_lastQuarter, quarter);
}

void HostStatusLine::loadingFinished()
{
    finishLiveLine();
    // Both markers return to -1, below any real value, so the next load draws its first percentage
    // and prints its 0% line.
    m_lastPercent = -1;
    m_lastQuarter = -1;
}

std::string HostStatusLine::reminders(const Session& s)
{
    // This return also guards the code below: minmax_element on an empty list gives end iterators,
    // which must not be dereferenced.
    if (s.reminderTimes.empty()) return "none";
    auto local = [](long long at) {
        const std::time_t when = static_cast<std::time_t>(at);
        std::tm tm{};
        localtime_r(&when, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
        return std::string(text);
    };
    const auto [first, last] = std::minmax_element(s.reminderTimes.begin(), s.reminderTimes.end());
    // Campaign ids are listed once each, in the order first seen, and empty ones are left out. The
    // count printed is that of the times, so five reminders of one campaign read as 5 scheduled
    // with a single name.
    std::vector<std::string> ids;
    for (const std::string& id : s.reminderIds)
        if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    std::string campaigns;
    for (const std::string& id : ids)
        campaigns += (campaigns.empty() ? "" : ", ") + id;
    return format("%zu scheduled, first %s, last %s local time; campaigns %s", s.reminderTimes.size(),
                  local(*first).c_str(), local(*last).c_str(), campaigns.empty() ? "none" : campaigns.c_str());
}

void HostStatusLine::session(const Session& s)
{
    finishLiveLine();
    auto joined = [](const std::vector<std::string>& names, const char* separator) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : separator) + name;
        return text.empty() ? std::string("none") : text;
    };
    // By kind, in the order first sent.
    std::vector<std::pair<std::string, int>> kinds;
    // A vector searched in order, rather than a map, keeps the kinds in the order they were first
    // sent. Messages a, b, a become "a × 2, b", while the total printed beside them stays 3.
    for (const std::string& name : s.unanswered) {
        auto found = std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return kind.first == name; });
        if (found == kinds.end()) {
            kinds.emplace_back(name, 1);
        } else {
            ++found->second;
        }
    }
    std::vector<std::string> counted;
    for (const auto& kind : kinds)
        counted.push_back(kind.second > 1 ? kind.first + " \u00d7 " + std::to_string(kind.second) : kind.first);
    m_out << format("session over after %d run%s (seed %ld)\n", s.runs, s.runs == 1 ? "" : "s", s.seed)
          << format("  trailer       %s\n", s.trailer ? "shown (first launch)" : "skipped")
          << format("  events        %s; %d shared\n", joined(s.events, ", ").c_str(), s.shares)
          << format("  music         %s\n", joined(s.themes, " > ").c_str())
          << format("  effects       %d played\n", s.effects) << format("  reminders     %s\n", reminders(s).c_str())
          << format("  java side     %zu messages unanswered: %s\n", s.unanswered.size(), joined(counted, ", ").c_str())
          << std::flush;
}

// Changes are printed with their sign, so 120 coins read "+120 coins" and a loss shows a minus.
// Unlike session and summary, this does not end a live line, so one must not be open when it is
// called.
void HostStatusLine::settlement(int coinsCredited, bool newBest, int playsAdded, int averageDistance)
{
    m_out << format("  settlement    %+d coins, %s, %+d play%s, average %d m\n", coinsCredited,
                    newBest ? "a new best distance" : "no new best", playsAdded, playsAdded == 1 ? "" : "s",
                    averageDistance)
          << std::flush;
}

void HostStatusLine::totals(const char* label, int coins, int bones, int bestDistance, int plays,
                            const std::string& more)
{
    // The label is padded to 13 columns so that the values line up with those of the other report
    // lines. The text in more follows directly, so it must bring its own separator.
    m_out << format("  %-13s coins %d, bones %d, best %d m, plays %d", label, coins, bones, bestDistance, plays) << more
          << '\n'
          << std::flush;
}

void HostStatusLine::loading(double fraction, int progress, int expected)
{
    if (m_quiet) return;
    // The fraction must lie between 0 and 1, because the dots are counted as kBarWidth minus
    // filled and that number must not go below zero. A fraction of 0.5 fills 20 of the 40 cells.
    const int filled = static_cast<int>(fraction * kBarWidth);
    if (!m_terminal) {
        // Away from a terminal a negative m_lastBarWidth marks the first call, so the opening line
        // appears once and later calls print nothing until loadingDone.
        if (m_lastBarWidth < 0) m_out << "loading data_01 (" << expected << " units)..." << std::endl;
        m_lastBarWidth = filled;
        return;
    }
    if (filled == m_lastBarWidth) return;
    m_lastBarWidth = filled;
    // This bar does not set m_liveLineShown, so finishLiveLine will not end it; loadingDone
    // overwrites it and adds the line break.
    m_out << "\rloading data_01 [" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] "
          << format("%3d%% %d/%d", static_cast<int>(fraction * 100.0), progress, expected) << std::flush;
}

void HostStatusLine::loadingDone(int progress, double realSeconds)
{
    if (m_quiet) return;
    if (m_terminal) {
        m_out << "\rloading data_01 [" << std::string(kBarWidth, '#') << "] 100% " << progress << " units in "
              << format("%.2f s", realSeconds) << "\x1b[K" << std::endl;
    } else {
        m_out << "loaded data_01: " << progress << " units in " << format("%.2f s", realSeconds) << std::endl;
    }
}

// Shortens a list by folding blocks that repeat directly after one another, working from left to
// right. With " > " as separator, A B A B A C becomes "(A > B) × 2 > A > C". A name that starts no
// repeat is written as it is.
std::string HostStatusLine::foldRepeats(const std::vector<std::string>& names, const std::string& separator)
{
    std::string text;
    auto append = [&](const std::string& part) {
        if (!text.empty()) text += separator;
        text += part;
    };
    std::size_t i = 0;
    while (i < names.size()) {
        // The block that covers the most names from here; the shorter one on a tie.
        std::size_t bestLength = 1;
        std::size_t bestCount = 1;
        // The bound leaves room for at least two blocks of this length, so sameBlock never reads
        // past the end.
        for (std::size_t length = 1; length <= kMaxFoldedBlock && i + 2 * length <= names.size(); ++length) {
            std::size_t count = 1;
            while (i + (count + 1) * length <= names.size() && sameBlock(names, i, i + count * length, length))
                ++count;
            // Only strictly greater coverage wins, and lengths are tried from short to long. Four
            // equal names are thus written as "A × 4": the block of two also covers four names but
            // does not replace it.
            if (count > 1 && count * length > bestCount * bestLength) {
                bestLength = length;
                bestCount = count;
            }
        }
        if (bestCount == 1) {
            append(names[i]);
            ++i;
            continue;
        }
        std::string block;
        for (std::size_t k = 0; k < bestLength; ++k) {
            if (k > 0) block += separator;
            block += names[i + k];
        }
        append((bestLength > 1 ? "(" + block + ")" : block) + " \u00d7 " + std::to_string(bestCount));
        i += bestLength * bestCount;
    }
    return text;
}

// The limit leaves room for the time that update puts before a plain line, and applies to the live
// line as well. Only the state is ever cut, and only when it is longer than its own column.
std::string HostStatusLine::formatLine(const Snapshot& s, double ticksPerSecond)
{
    auto line = [&](const std::string& state) {
        return format("%5d m | coins %4d | bones %3d | sausages %d | %-9s | %-*s | %6.0f ticks/s", s.distance, s.coins,
                      s.bones, s.sausages, s.environment.c_str(), kStateColumns, state.c_str(), ticksPerSecond);
    };
    std::string text = line(s.state);
    // A state too long for its column gives up its tail rather than widen the line.
    const std::size_t limit = kLineColumns - kPlainLinePrefixColumns;
    if (text.size() > limit && s.state.size() > static_cast<std::size_t>(kStateColumns)) {
        const std::size_t over = text.size() - limit;
        // One more character than the excess is removed to make room for "~": a state of 30 that
        // is 4 over keeps 25. The test avoids wrapping below zero in unsigned arithmetic. The cut
        // stops at the column's width, since a shorter state would just be padded back to it.
        const std::size_t keep = s.state.size() > over + 1 ? s.state.size() - over - 1 : 0;
        text = line(s.state.substr(0, std::max<std::size_t>(keep, kStateColumns - 1)) + "~");
    }
    return text;
}

// Starts the rate's window at the given tick count, so ticks simulated earlier do not count.
// Without this call the first update starts the window itself and has no rate to show yet.
void HostStatusLine::begin(long ticks)
{
    const auto now = std::chrono::steady_clock::now();
    m_rateStarted = true;
    m_lastRateTime = now;
    m_lastDraw = now;
    m_ticksAtLastRate = ticks;
}

// Answers by the same conditions update uses, without changing anything, so a caller can skip
// preparing a snapshot nobody would see. The small tolerance lets a time summed from many steps
// count as reached when rounding leaves it just short.
bool HostStatusLine::due(double simulatedSeconds) const
{
    if (m_quiet) return false;
    if (!m_terminal) return simulatedSeconds + 1e-9 >= m_nextPlainLine;
    // A few redraws a second are plenty; more would slow a full-speed run.
    return !m_liveLineShown ||
           std::chrono::duration<double>(std::chrono::steady_clock::now() - m_lastDraw).count() >= 0.1;
}

void HostStatusLine::update(const Snapshot& snapshot)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_rateStarted) {
        m_rateStarted = true;
        m_lastRateTime = now;
        m_lastDraw = now;
        m_ticksAtLastRate = snapshot.ticks;
    }
    const double sinceRate = std::chrono::duration<double>(now - m_lastRateTime).count();
    if (!m_rateMeasured && sinceRate > 0.0) {
        // Until a whole window has passed (a short full-speed run never gets one), the average so far.
        m_ticksPerSecond = static_cast<double>(snapshot.ticks - m_ticksAtLastRate) / sinceRate;
    }
    // From here the rate is measured over windows of at least a quarter second: 150 ticks in 0.25
    // s give 600 per second. This runs before the quiet test, so the rate is kept up even when
    // nothing is drawn.
    if (sinceRate >= 0.25) {
        m_rateMeasured = true;
        m_ticksPerSecond = static_cast<double>(snapshot.ticks - m_ticksAtLastRate) / sinceRate;
        m_ticksAtLastRate = snapshot.ticks;
        m_lastRateTime = now;
    }
    if (m_quiet) return;
    if (m_terminal) {
        // A few redraws a second are plenty; more would slow a full-speed run.
        if (m_liveLineShown && std::chrono::duration<double>(now - m_lastDraw).count() < 0.1) return;
        m_lastDraw = now;
        m_liveLineShown = true;
        m_out << '\r' << formatLine(snapshot, m_ticksPerSecond) << "\x1b[K" << std::flush;
        return;
    }
    if (snapshot.simulatedSeconds + 1e-9 < m_nextPlainLine) return;
    // The next line's time moves on by the fixed interval and not from the current time, so a late
    // line does not delay those after it. One call prints at most one line, even after a long gap.
    m_nextPlainLine += kPlainLineEverySimulatedSeconds;
    m_out << format("%4.0f s ", snapshot.simulatedSeconds) << formatLine(snapshot, m_ticksPerSecond) << '\n';
}

// Clearing the flag makes repeated calls harmless: the line break is written once per live line.
void HostStatusLine::finishLiveLine()
{
    if (m_liveLineShown) m_out << '\n';
    m_liveLineShown = false;
}

void HostStatusLine::summary(const Summary& s, const HostRunMonitor& monitor)
{
    finishLiveLine();
    // A run with no measured real time shows a speed of 0 instead of dividing by zero. Otherwise
    // 90 simulated seconds in 1.5 real ones read as 60.0x.
    const double speed = s.realSeconds > 0.0 ? s.last.simulatedSeconds / s.realSeconds : 0.0;
    const std::string environments = foldRepeats(monitor.getEnvironments(), " > ");
    std::vector<std::string> transitionNames;
    // Transitions are turned into names before folding, because foldRepeats compares text. The
    // count printed beside them is of the unfolded list.
    for (int type : monitor.getTransitions())
        transitionNames.push_back(HostRunMonitor::transitionName(type));
    const std::string transitions = foldRepeats(transitionNames, ", ");
    const std::string run = s.run > 0 ? format("run %d", s.run) : std::string("run");
    m_out << format("%s over after %.1f s simulated: %s (seed %ld)\n", run.c_str(), s.last.simulatedSeconds,
                    s.endReason.c_str(), s.seed)
          << format("  distance      %d m\n", s.last.distance)
          << format("  pickups       coins %d, bones %d, sausages %d, stars %d, boxes %d, items %d\n", s.coinsPicked,
                    s.bonesPicked, s.sausagesPicked, s.starsPicked, s.boxesPicked, s.itemsPicked)
          << format("  environments  %d crossed (%s)\n", monitor.getEnvironmentsCrossed(),
                    environments.empty() ? "none" : environments.c_str())
          << format("  transitions   %zu run (%s)\n", monitor.getTransitions().size(),
                    transitions.empty() ? "none" : transitions.c_str())
          << format("  autopilot     %d jumps, %d slides, %d super-state swipes, %d pause%s\n", s.jumps, s.slides,
                    s.swipes, s.pauses, s.pauses == 1 ? "" : "s")
          << format("  revive        %d offered: %d continued for bones, %d closed, %d ran out\n", s.offers[0],
                    s.offers[1], s.offers[2], s.offers[3])
          << format("  ticks         %ld simulated in %.2f s real time: %.1fx real time\n", s.last.ticks, s.realSeconds,
                    speed)
          << std::flush;
}
