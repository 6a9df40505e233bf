// Whole sessions of the host binary, looked at for what the player buys in
// the shops between the runs.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Session {
    int exit = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Session runSession(std::vector<std::string> args)
{
    const bimtest::TempDir logs;
    const std::string outPath = logs.file("out");
    const std::string errPath = logs.file("err");
    const std::string binary = bimtest::binaryDir() + "/host/bimhost";
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Session session;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return session;
    int status = 0;
    waitpid(pid, &status, 0);
    session.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    session.out = readAll(outPath);
    session.err = readAll(errPath);
    return session;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The summary line that starts with the label, without it; empty when none.
std::string line(const std::string& out, const std::string& label)
{
    for (const std::string& each : lines(out))
        if (each.rfind(label, 0) == 0) return each.substr(label.size());
    return std::string();
}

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
