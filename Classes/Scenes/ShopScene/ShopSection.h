#pragma once
// One section of the items shop: its catalogue entries, in order, and its
// translated title. Mission skips are padded to the current missions.

#include <string>
#include <vector>

class ItemData;

class ShopSection {
public:
    explicit ShopSection(int section);

    const std::vector<ItemData*>& getItems() const { return m_items; }
    int getSection() const { return m_section; }
    const std::string& getTitle() const { return m_title; }

private:
    // Entries are owned by the items manager's catalogue.
    std::vector<ItemData*> m_items;
    int m_section = 0;
    std::string m_title;
};
