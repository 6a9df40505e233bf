#pragma once
// One-off repair for the phone build whose writable folder moved: the old
// save is moved to the new folder, or merged with the save found there
// (better user data, balances recomputed, best distance kept). Inert unless
// the target platform is an iPhone or iPad.

#include <json/value.h>

#include <string>

class PatchIOSUserDataFix1 {
public:
    PatchIOSUserDataFix1();

    void patch();

    bool isPlatformIOS() const;
    bool fileExistAtPath(const std::string& path) const;
    bool isSaveDataAvailableInOldFolder() const;
    bool isSaveDataAvailableInNewFolder() const;
    // Byte for byte; false, with nothing written, when either file cannot be opened.
    bool copySaveDataDocumentFromOldToNewFolder();
    void removeOldDocument();
    bool loadDocument(const std::string& folder, Json::Value& out);

    bool fixDocument();
    // True when the new save holds less play than the old one.
    bool compareAccumulatedDistances() const;
    void useOldUserDataAsBase();
    void chooseBestMaxDistance();
    bool isNewSaveDataBroken() const;
    void fixVirtualGoods(bool newDataIsBase);
    bool saveFixedDocument();

    const std::string& getOldPath() const { return m_oldPath; }
    const std::string& getNewPath() const { return m_newPath; }
    const Json::Value& getFixedDocument() const { return m_fixedDocument; }

private:
    std::string m_oldPath;
    std::string m_newPath;
    Json::Value m_oldDocument;
    Json::Value m_newDocument;
    Json::Value m_fixedDocument;
};
