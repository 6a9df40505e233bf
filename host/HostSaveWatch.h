#pragma once
// The host's eye on the signed documents' writes: the test options that kill
// or fail the Nth write, a line on the error stream for every write that
// fails, and what the summary says of the game's save on disk.

#include <functional>
#include <iosfwd>
#include <string>

class HostOptions;

class HostSaveWatch {
public:
    // `saveFolder` holds the game's save, whose writes the summary follows;
    // `when` names the session's moment ("frame 412 (6.9 s)"). The hooks are
    // in place from here until the watch goes.
    HostSaveWatch(const HostOptions& options, std::string saveFolder, std::ostream& err,
                  std::function<std::string()> when);
    ~HostSaveWatch();

    HostSaveWatch(const HostSaveWatch&) = delete;
    HostSaveWatch& operator=(const HostSaveWatch&) = delete;

    // What the summary's "save after" adds once a write of the save has
    // failed: when the last one failed and what the disk holds; else nothing.
    std::string summary() const;
    // False, with a line on the error stream, when the save on disk is not
    // the last one the game made.
    bool checkDiskHoldsLastSave() const;

private:
    // False fails the write, as a full disk would.
    bool beforeRename();
    void onOutcome(const std::string& path, const std::string& failure);
    // "coins 1928, bones 40, best 500 m, plays 9", or why there is none.
    std::string diskTotals() const;

    const HostOptions& m_options;
    std::string m_saveFolder;
    std::string m_savePath;
    std::ostream& m_err;
    std::function<std::string()> m_when;
    // Every document's writes that reached the rename, as the options count.
    long m_writes = 0;
    int m_saveWrites = 0;
    int m_saveFailures = 0;
    bool m_lastSaveFailed = false;
    std::string m_lastFailureWhen;
};
