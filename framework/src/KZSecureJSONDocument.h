#pragma once
// One JSON tree kept in one file, followed by an integrity line (SHA-1 of the
// JSON text and the owner's key) and normally stored with every byte inverted
// behind a "v2" marker. A file whose line does not match still loads but is
// flagged suspect. The key is tamper evidence only, never a secret to rely on;
// it is never logged.

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>

namespace pf {
class Array;
class Dictionary;
class String;
} // namespace pf

namespace kz {

class KZSecureJSONDocument {
public:
    // The path is directory + fileName, nothing added between them.
    KZSecureJSONDocument(const std::string& fileName, const std::string& directory, const std::string& hashKey);
    virtual ~KZSecureJSONDocument();

    KZSecureJSONDocument(const KZSecureJSONDocument&) = delete;
    KZSecureJSONDocument& operator=(const KZSecureJSONDocument&) = delete;

    // False only when the file cannot be read (root and flags unchanged);
    // true otherwise, also when the JSON text did not parse (the root is then
    // null and getIsUnreadable() true). Both load and save first remove the
    // temporary files that killed saves of this path left behind.
    virtual bool load();
    // Writes a temporary file of its own next to the document (created
    // exclusively, so two writers of one path never share one), syncs it and
    // renames it over the old one: false when any step fails, with a log
    // line giving the reason, and the old file is intact.
    virtual bool save();
    // The same file as save() for a root whose compact text (as
    // getValueAsString writes it, final newline included) the owner already
    // holds, so a document rewritten often is not converted again each time.
    // The root is not changed. The file's bytes are built in a buffer the
    // document keeps for the next call.
    bool saveText(const std::string& compactText);

    // Tests only: called with the temporary file's path once it is written
    // and synced, before the rename; false fails the save there, for the
    // reason errno then holds (none when 0). Empty: none.
    using BeforeRenameHook = std::function<bool(const std::string& tempPath)>;
    static void setBeforeRenameHookForTesting(BeforeRenameHook hook);
    // Tests and the host only: told the outcome of every save of every
    // document, the failure's reason empty when the file was written.
    using SaveOutcomeHook = std::function<void(const std::string& path, const std::string& failure)>;
    static void setSaveOutcomeHookForTesting(SaveOutcomeHook hook);

    virtual Json::Value& getDocument();
    // Moves on whenever the tree may have changed shape: at each hand on it
    // through getDocument(), at a load and a setDocument. The values are
    // unique across all documents of the process, so a pointer kept into the
    // tree stays good while the revision it was found at is still current.
    unsigned long long getTreeRevision() const { return m_treeRevision; }
    virtual const std::string& getHashKey() const;
    virtual bool getIsSuspect() const;
    virtual bool getIsDataSavedAsBinary() const;
    virtual void setIsDataSavedAsBinary(bool binary);

    // The last save failed and none has succeeded since: the tree in memory
    // holds what the file does not.
    bool getIsWritePending() const { return m_isWritePending; }
    // The last load found a file whose JSON text did not parse.
    bool getIsUnreadable() const { return m_isUnreadable; }
    // Moves the file aside to getUnreadableCopyPath() (replacing an older
    // copy), so the next save cannot destroy what the owner could not read.
    bool setUnreadableFileAside();
    std::string getUnreadableCopyPath() const { return m_filePath + ".unreadable"; }

    void setDocument(const Json::Value& value);
    bool doesSaveFileExist() const;
    const std::string& getFilePath() const { return m_filePath; }

    // StyledWriter when styled, else FastWriter's one line ending with "\n".
    static bool getValueAsString(const Json::Value& value, std::string& out, bool styled);
    // The five SHA-1 words of the text in unsigned decimal, run together.
    static void computeHash(const std::string& text, std::string& out);

    // Appends to an array (key ignored) or sets the member of an object;
    // false, with nothing changed, for any other container.
    static bool setValueForKey(Json::Value& container, const std::string& key, const Json::Value& value);
    // False when the container is not an object or has no such member.
    static bool getValueForKey(const Json::Value& container, const std::string& key, Json::Value& out);

    // Engine values converted recursively (strings, integers, booleans,
    // doubles, floats, arrays, dictionaries; other kinds are left out), then
    // stored with setValueForKey.
    static bool setEngineStringForKey(Json::Value& container, const std::string& key, const pf::String* value);
    static bool setEngineArrayForKey(Json::Value& container, const std::string& key, const pf::Array* value);
    static bool setEngineDictionaryForKey(Json::Value& container, const std::string& key, const pf::Dictionary* value);

private:
    // False when the text is too large for the file's length field.
    bool buildFileBytes(const std::string& text, std::string& bytes) const;
    // Empty when the file was written, else why not.
    std::string writeFileAtomically(const std::string& bytes);
    // At the first load or save of this document.
    void removeStaleTemporaryFiles();

    void touchTree();

    std::unique_ptr<Json::Value> m_root;
    unsigned long long m_treeRevision = 0;
    std::string m_hashKey;
    bool m_isSuspect = false;
    bool m_isDataSavedAsBinary = true;
    bool m_isWritePending = false;
    bool m_isUnreadable = false;
    bool m_staleFilesRemoved = false;
    std::string m_filePath;
    std::string m_folderPath;
    // Reused from one saveText() or write to the next.
    std::string m_fileBytes;
    std::string m_tempPath;
};

} // namespace kz
