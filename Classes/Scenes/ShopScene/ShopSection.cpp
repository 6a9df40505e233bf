/*
 * Collects the sellable catalogue entries of one shop section and looks up its translated title.
 * Section 1 has no title key, so its title stays empty.
 */
#include "Scenes/ShopScene/ShopSection.h"

#include "Progression/BimMissionManager.h"
#include "Economy/ItemsManager.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "pf/base/Array.h"

namespace {
const char* titleKey(int section)
{
    switch (section) {
    case 2:
        return "SHOP_SUBTITLE_ITEMS";
    case 3:
        return "SHOP_SUBTITLE_BONUS";
    case 4:
        return "SHOP_SUBTITLE_CONSUMABLE";
    case 5:
        return "SHOP_MISSION_TITLE";
    default:
        return nullptr;
    }
}
} // namespace

ShopSection::ShopSection(int section) : m_section(section)
{
    if (pf::Array* list = ItemsManager::sharedItemsManager()->getItemsListBySection(section)) {
        pf::Ref* object = nullptr;
        PF_ARRAY_FOREACH(list, object)
        {
            // An entry whose prices could not be read is not sold.
            auto* item = static_cast<ItemData*>(object);
            if (!item->hasInvalidRecord()) m_items.push_back(item);
        }
    }
    if (const char* key = titleKey(section)) m_title = shopui::translate(key);
    if (section == 5 && !m_items.empty()) {
        const std::size_t missions = BimMissionManager::getInstance()->getCurrentMissions().size();
        // Gives each current mission an entry by repeating the first one: 1 entry and 3 missions
        // make 3 pointers to the same item. An empty section is skipped because front() needs an
        // element.
        while (m_items.size() < missions)
            m_items.push_back(m_items.front());
    }
}
