// Whole sessions of the host binary, looked at for what the player buys in
// the shops between the runs.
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

std::vector<std::string> twoRuns(const bimtest::TempDir& folder, long seed)
{
    return {"--seed", std::to_string(seed), "--seconds", "4", "--runs", "2", "--writable", folder.path().string()};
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
    EXPECT_EQ(coinsBefore - coinsAfter, coinsSpent) << balances << " / " << purchases;
    EXPECT_EQ(bonesBefore - bonesAfter, bonesSpent) << balances << " / " << purchases;

    // A second session on the same folder starts with the purchase: the
    // balance it starts from is the one the first left.
    const Session again = runSession(twoRuns(folder, 5));
    ASSERT_EQ(again.exit, 0) << again.out << again.err;
    const std::string startedWith = line(again.out, "  save before   ");
    const std::string leftWith = line(session.out, "  save after    ");
    ASSERT_FALSE(leftWith.empty()) << session.out;
    EXPECT_EQ(startedWith, leftWith);
}
