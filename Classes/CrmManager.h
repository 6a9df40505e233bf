#pragma once
// The CRM counters reported to the maker's service. For now only the entries
// the purchases call; counting and reporting come with the economy.

class CrmManager {
public:
    static CrmManager* getInstance();

    void addItemsDelta();
    // Writes the counters into the save document (not the file).
    void save();

private:
    CrmManager() = default;
};
