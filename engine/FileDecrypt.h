#pragma once
// Reader of the packed data container ("data_01"): loads the container once,
// keeps it in memory and hands out the unscrambled text of any file in it.
// The layout is described in ContainerFormat.h.

#include "pf/base/Ref.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <mutex>
#include <string>
#include <vector>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class FileDecrypt : private pf::Ref {
public:
    // The reader of that container, read from storage on first use.
    static FileDecrypt* getInstance(const char* containerName);
    // Appends the text of fileName to out. Returns false (out unchanged) when
    // the container or the file is missing or damaged; each case is logged.
    static bool decryptFile(const char* containerName, const char* fileName, std::string& out);
    bool _decryptFile(const char* fileName, std::string& out);

    // Unscrambles size bytes and appends the text to out.
    static void decrypt(const unsigned char* bytes, int size, std::string& out);

    // Drops every reader and its buffer; the next request reads storage again.
    static void clearInstances();

    // Installs a reader over bytes already in memory under containerName,
    // replacing any reader of that name (tests, fuzzing, tools).
    static FileDecrypt* setInstanceData(const char* containerName, std::vector<unsigned char> bytes);

    // Names listed in the index, in byte order; empty when the index is unusable.
    std::vector<std::string> fileNames() const;
    bool isValid() const { return header.isObject(); }

private:
    explicit FileDecrypt(const char* containerName);
    FileDecrypt(const char* containerName, std::vector<unsigned char> bytes);
    ~FileDecrypt() override;

    void open(const char* containerName);
    static void store(const char* containerName, FileDecrypt* reader);

    Json::Value header;
    std::vector<unsigned char> data;
    int dataOffset = 0;

    // Container name -> reader. Locked, although the loader is the only
    // thread that reads containers while it runs.
    static pf::Dictionary* m_instances;
    static std::mutex s_instancesMutex;
};

} // namespace vantelo_mzk
