/*
 * Follows the writes of the signed JSON documents through two hooks on KZSecureJSONDocument. One
 * is asked before a write's rename and can kill the process or fail the write; the other hears how
 * a write came out and, for the game's save alone, keeps the counts and the moment of the last
 * failure. The summary and the closing check read that state, and the summary also loads the save
 * from disk again. Both hooks capture this object, so they are taken down in its destructor.
 */
#include "HostSaveWatch.h"

#include "HostOptions.h"

#include "App/BGameSaveDocument.h"
#include "App/JsonFields.h"
#include "KZSecureJSONDocument.h"

#include <json/value.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <utility>

namespace {

// The continuation lines stand under the totals of "  save after    ".

int intOf(const Json::Value& object, const char* key)
{
    // A key that is absent reads as the null value, so it gives 0 just as a string would.
    const Json::Value& value = object[key];
    return value.isInt() ? value.asInt() : 0;
}

} // namespace

HostSaveWatch::HostSaveWatch(const HostOptions& options, std::string saveFolder, std::ostream& err,
                             std::function<std::string()> when)
    : m_options(options), m_saveFolder(std::move(saveFolder)), m_err(err), m_when(std::move(when))
{
    // Joined without a separator, so the folder must end in a slash; onOutcome() compares this
    // path letter by letter.
    m_savePath = m_saveFolder + BGameSaveDocument::kDataDocumentFilename;
    // Without a kill or fail option the hook stays out and m_writes remains 0.
    if (m_options.killAtSave > 0 || m_options.failSaveFrom > 0)
        kz::KZSecureJSONDocument::setBeforeRenameHookForTesting([this](const std::string&) { return beforeRename(); });
    kz::KZSecureJSONDocument::setSaveOutcomeHookForTesting(
        [this](const std::string& path, const std::string& failure) { onOutcome(path, failure); });
}

HostSaveWatch::~HostSaveWatch()
{
    // A hook left behind would call into a destroyed watch at the next write.
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr);
    kz::KZSecureJSONDocument::setSaveOutcomeHookForTesting(nullptr);
}

bool HostSaveWatch::beforeRename()
{
    // Counted before the tests, so the first write is number 1: a killAtSave of 1 dies there, with
    // the new content not yet renamed into place.
    ++m_writes;
    if (m_writes == m_options.killAtSave) std::raise(SIGKILL);
    // Both ends belong to the range: from 2 to 3 fails the second and third writes and lets the
    // fourth through.
    if (m_writes >= m_options.failSaveFrom && m_writes <= m_options.failSaveTo) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

void HostSaveWatch::onOutcome(const std::string& path, const std::string& failure)
{
    const bool failed = !failure.empty();
    if (failed) m_err << "bimhost: a write failed at " << m_when() << ": " << path << ": " << failure << std::endl;
    // Another document's failure has its line by now but does not touch the save's counts.
    if (path != m_savePath) return;
    ++m_saveWrites;
    m_lastSaveFailed = failed;
    if (!failed) return;
    ++m_saveFailures;
    m_lastFailureWhen = m_when();
}

std::string HostSaveWatch::diskTotals() const
{
    // A fresh document reads what the file holds, not what the game keeps in memory.
    kz::KZSecureJSONDocument disk(BGameSaveDocument::kDataDocumentFilename, m_saveFolder,
                                  BGameSaveDocument::kDataDocumentHashkey);
    if (!disk.load()) return "no save";
    const Json::Value& userData = JsonFields::member(disk.getDocument(), "userData");
    if (!userData.isObject()) return "no readable save";
    return "coins " + std::to_string(intOf(userData, "coinCount")) + ", bones " +
           std::to_string(intOf(userData, "boneCount")) + ", best " + std::to_string(intOf(userData, "maxDistance")) +
           " m, plays " + std::to_string(intOf(userData, "nbPlay"));
}

std::string HostSaveWatch::summary() const
{
    // After three writes with only the second failed this tells "1 of 3 writes failed" and "(the
    // last save)", since the third reached the disk.
    if (m_saveFailures == 0) return std::string();
    return "; last failed write at " + m_lastFailureWhen + ", " + std::to_string(m_saveFailures) + " of " +
           std::to_string(m_saveWrites) + " writes failed; on disk " + diskTotals() +
           (m_lastSaveFailed ? " (an older save)" : " (the last save)");
}

bool HostSaveWatch::checkDiskHoldsLastSave() const
{
    // Only the last write counts here: an earlier failure made good by a later write passes.
    if (!m_lastSaveFailed) return true;
    m_err << "bimhost: the save on disk is not the last one the game made: its last write failed at "
          << m_lastFailureWhen << std::endl;
    return false;
}
