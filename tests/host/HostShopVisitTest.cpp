// Whole sessions of the host binary, looked at for what the player buys in
// the shops between the runs.
#include "HostLineFolder.h"
#include "HostProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hosttest::line;
using hosttest::lines;
using hosttest::readAll;
using hosttest::runSession;
using hosttest::Session;
using hosttest::sessionSummary;

std::vector<std::string> twoRuns(const bimtest::TempDir& folder, long seed)
{
    return hosttest::seededRuns(folder.path().string(), seed, 4, 2);
}

struct Amounts {
    int coins = 0;
    int bones = 0;
};

// What the store credited: "; ID for PRICE credited N coins|bones" entries.
Amounts storeCredits(const std::string& storeLine)
{
    Amounts credited;
    // The counts come first, the credited packs after them.
    const std::size_t packs = storeLine.find(';');
    if (packs == std::string::npos) return credited;
    for (std::size_t at = storeLine.find(" credited ", packs); at != std::string::npos;
         at = storeLine.find(" credited ", at + 1)) {
        std::istringstream entry(storeLine.substr(at + 10));
        int amount = 0;
        std::string currency;
        if (!(entry >> amount >> currency)) continue;
        if (!currency.empty() && currency.back() == ';') currency.pop_back();
        (currency == "coins" ? credited.coins : credited.bones) += amount;
    }
    return credited;
}

// The trace's lines that start with "frame N " and hold the word.
std::vector<std::string> traced(const std::string& trace, const std::string& word)
{
    std::vector<std::string> found;
    for (const std::string& each : lines(trace))
        if (each.rfind("frame ", 0) == 0 && each.find(word) != std::string::npos) found.push_back(each);
    return found;
}

} // namespace

TEST(HostShopVisit, BetweenRunsTheItemsShopSellsARowThePlayerCanPayAndTheSaveKeepsIt)
{
    bimtest::TempDir folder;
    const Session session = runSession(twoRuns(folder, 5));
    ASSERT_EQ(session.exit, 0) << session.out << session.err;

    const std::string visited = line(session.out, "screens visited: ");
    EXPECT_NE(visited.find("items shop × 1"), std::string::npos) << visited;
    EXPECT_EQ(visited.find("items shop (did not open)"), std::string::npos) << visited;

    // "what for price currency", charged exactly that.
    const std::string purchases = line(session.out, "shop purchases: ");
    ASSERT_FALSE(purchases.empty()) << session.out;
    ASSERT_NE(purchases.rfind("none", 0), 0u) << purchases;
    std::istringstream first(purchases);
    std::string what;
    std::string forWord;
    int price = 0;
    std::string currency;
    first >> what >> forWord >> price >> currency;
    if (!currency.empty() && (currency.back() == ',' || currency.back() == ';')) currency.pop_back();
    ASSERT_EQ(forWord, "for") << purchases;
    ASSERT_TRUE(currency == "coins" || currency == "bones") << purchases;
    EXPECT_GT(price, 0) << purchases;

    const std::string balances = line(session.out, "shop balances: ");
    int coinsBefore = 0, coinsAfter = 0, bonesBefore = 0, bonesAfter = 0;
    ASSERT_EQ(std::sscanf(balances.c_str(), "coins %d -> %d, bones %d -> %d", &coinsBefore, &coinsAfter, &bonesBefore,
                          &bonesAfter),
              4)
        << balances;
    // Only the purchases move the balances while the shops are open.
    int coinsSpent = 0;
    int bonesSpent = 0;
    std::istringstream all(purchases);
    for (std::string entry; std::getline(all, entry, ',');) {
        if (entry.find(';') != std::string::npos) entry = entry.substr(0, entry.find(';'));
        std::istringstream one(entry);
        std::string name, word, kind;
        int cost = 0;
        if (!(one >> name >> word >> cost >> kind) || word != "for") continue;
        (kind == "coins" ? coinsSpent : bonesSpent) += cost;
    }
    // The store's credits came in while the shops were open too.
    const std::string store = line(session.out, "store purchases: ");
    const Amounts credited = storeCredits(store);
    EXPECT_EQ(coinsBefore - coinsAfter, coinsSpent - credited.coins)
        << balances << " / " << purchases << " / " << store;
    EXPECT_EQ(bonesBefore - bonesAfter, bonesSpent - credited.bones)
        << balances << " / " << purchases << " / " << store;

    // A second session on the same folder starts with the purchase: the
    // balance it starts from is the one the first left.
    const Session again = runSession(twoRuns(folder, 5));
    ASSERT_EQ(again.exit, 0) << again.out << again.err;
    const std::string startedWith = line(again.out, "  save before   ");
    const std::string leftWith = line(session.out, "  save after    ");
    ASSERT_FALSE(leftWith.empty()) << session.out;
    EXPECT_EQ(startedWith, leftWith);
}

// The shopper's save shows the dog house: a costume is bought with coins or
// bones and worn; the store refuses the session's first purchase and credits
// the next once, with the success popup; a row the player cannot pay opens
// the nearest-pack popup. The same seed plays it alike, and the next session
// on the folder starts with all of it.
TEST(HostShopVisit, TheShopperBuysAndWearsACostumeAndAPackAfterOneRefusalAlikeForASeedAndKeepsThem)
{
    bimtest::TempDir folder;
    bimtest::TempDir twin;
    auto shopper = [](const bimtest::TempDir& where) {
        std::vector<std::string> args = twoRuns(where, 2);
        for (const char* extra : {"--save", "shopper", "--trace"})
            args.push_back(extra);
        args.push_back(where.file("trace"));
        return args;
    };
    const Session session = runSession(shopper(folder));
    ASSERT_EQ(session.exit, 0) << session.out << session.err;

    // The fullest summary the host prints still fits a terminal.
    for (const std::string& printed : hosttest::printedLines(session.out + session.err))
        EXPECT_LE(HostLineFolder::columns(printed), HostLineFolder::kWidth) << printed;

    // Bought, worn, nothing noted against the shops.
    const std::string purchases = line(session.out, "shop purchases: ");
    const std::string worn = line(session.out, "costume worn: ");
    ASSERT_FALSE(worn.empty()) << session.out;
    const std::string costume = worn.substr(0, worn.find(' '));
    EXPECT_NE(costume, "none") << worn;
    EXPECT_EQ(worn, costume + " (none at the start)");
    EXPECT_NE(purchases.find(", " + costume + " for "), std::string::npos) << purchases;
    const std::size_t notes = purchases.find(';');
    ASSERT_NE(notes, std::string::npos) << purchases;
    EXPECT_EQ(purchases.substr(notes), "; worn 1") << "no shop went wrong";

    // The store: the refusal, then each purchase asked after it credited once.
    const std::string store = line(session.out, "store purchases: ");
    int asked = 0, credited = 0, failed = 0;
    ASSERT_EQ(std::sscanf(store.c_str(), "asked %d, credited %d, failed %d", &asked, &credited, &failed), 3) << store;
    EXPECT_EQ(failed, 1) << store;
    EXPECT_GE(credited, 1) << store;
    EXPECT_EQ(asked, credited + failed) << store;
    const std::string popups = line(session.out, "shop popups: ");
    EXPECT_EQ(popups.rfind("purchase success, credits offer (", 0), 0u)
        << "the success popup on the first credit, then the nearest-pack popup: " << popups;

    // The trace: tick-stamped, the refusal before the first success, and
    // each purchase once.
    const std::string trace = readAll(folder.file("trace"));
    const std::vector<std::string> answers = traced(trace, " store purchase ");
    ASSERT_GE(answers.size(), 4u) << trace;
    EXPECT_NE(answers[1].find("failed"), std::string::npos) << answers[1];
    EXPECT_NE(answers[3].find("succeeded"), std::string::npos) << answers[3];
    EXPECT_EQ(traced(trace, " purchase " + costume + " for ").size(), 1u);
    EXPECT_EQ(traced(trace, " store consume succeeded ").size(), static_cast<std::size_t>(credited));
    EXPECT_EQ(traced(trace, ", credited ").size(), static_cast<std::size_t>(credited));

    // The same seed on a fresh folder: the same summary and the same trace.
    const Session again = runSession(shopper(twin));
    ASSERT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(sessionSummary(again.out), sessionSummary(session.out));
    EXPECT_EQ(readAll(twin.file("trace")), trace);

    // The next session on the first folder wears the costume from the start
    // and starts from the balances the first left; the success popup was
    // the first credit's only.
    const Session next = runSession(twoRuns(folder, 3));
    ASSERT_EQ(next.exit, 0) << next.out << next.err;
    EXPECT_EQ(line(next.out, "  save before   "), line(session.out, "  save after    "));
    const std::string wornNext = line(next.out, "costume worn: ");
    EXPECT_NE(wornNext.find("(" + costume + " at the start)"), std::string::npos) << wornNext;
    EXPECT_EQ(line(next.out, "shop popups: ").find("purchase success"), std::string::npos) << next.out;
    EXPECT_NE(line(next.out, "store purchases: ").find("failed 1"), std::string::npos)
        << "every session has its one refusal";
}
