/*
 * Starts the host binary as a child process, waits for it to end and hands back its exit status
 * and both outputs as text. The other functions take that text apart: printedLines splits it,
 * lines undoes the folding of long lines, and line and sessionSummary search the unfolded result,
 * so callers need not care where a line was wrapped.
 */
#include "HostProcess.h"

#include "support/TempDir.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hosttest {

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Session runSession(const std::vector<std::string>& args)
{
    // The child writes to files rather than pipes, so it cannot stall on a full pipe while this
    // process sits in waitpid.
    const bimtest::TempDir logs;
    const std::string outPath = logs.file("out");
    const std::string errPath = logs.file("err");
    const std::string binary = bimtest::binaryDir() + "/host/bimhost";
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings held by the vector, so it must not grow or change between
    // here and the spawn.
    for (std::string& arg : all)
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
    // posix_spawn returns its error code directly. The exit field keeps its initial -1 here, which
    // no child that ran can give.
    if (spawned != 0) {
        session.err = binary + ": cannot be started";
        return session;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets 128 plus the signal number, as in a shell: signal 9 gives
    // 137.
    session.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    session.out = readAll(outPath);
    session.err = readAll(errPath);
    return session;
}

std::vector<std::string> printedLines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string each; std::getline(in, each);)
        result.push_back(each);
    return result;
}

std::vector<std::string> lines(const std::string& text)
{
    // A continuation line (indented deeper than any label or status line)
    // joins the line it folds with a space, which is what folding took out.
    std::vector<std::string> result;
    for (const std::string& each : printedLines(text)) {
        // Four leading spaces mark a continuation, unless the line is blank or nothing precedes
        // it. "  events  missions," followed by "        level up" becomes "  events  missions,
        // level up".
        if (!result.empty() && each.rfind("    ", 0) == 0 && each.find_first_not_of(' ') != std::string::npos) {
            result.back() += ' ';
            result.back() += each.substr(each.find_first_not_of(' '));
        } else {
            result.push_back(each);
        }
    }
    return result;
}

// The first match wins, and the label must carry its padding for the result to start at the value.
// A line that holds nothing but the label also gives an empty string.
std::string line(const std::string& out, const std::string& label)
{
    for (const std::string& each : lines(out))
        if (each.rfind(label, 0) == 0) return each.substr(label.size());
    return std::string();
}

std::string sessionSummary(const std::string& out)
{
    std::string kept;
    bool inSummary = false;
    for (const std::string& each : lines(out)) {
        if (each.rfind("session over", 0) == 0) inSummary = true;
        if (inSummary && each.rfind("  ticks", 0) != 0) kept += each + "\n";
    }
    return kept;
}

std::vector<std::string> seededRuns(const std::string& folder, long seed, int seconds, int runs)
{
    return {"--seed", std::to_string(seed), "--seconds",  std::to_string(seconds),
            "--runs", std::to_string(runs), "--writable", folder};
}

} // namespace hosttest
