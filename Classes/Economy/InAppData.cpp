/*
 * Turns one JSON pack row into the fields of an InAppData, with a default for each value that
 * cannot be read.
 */
#include "Economy/InAppData.h"

#include "App/JsonFields.h"

namespace {
const char* const kWhere = "InAppData";
}

// The flags default to false, so a row without "active" yields an inactive pack, which
// InAppManager::init() leaves out of the catalogue.
InAppData::InAppData(const Json::Value& row)
    : m_index(JsonFields::intOr(row, "iid", 0, kWhere)),
      m_productId(JsonFields::stringOr(row, "productId", std::string(), kWhere)),
      m_value(JsonFields::intOr(row, "credits", 0, kWhere)), m_bonus(JsonFields::intOr(row, "free", 0, kWhere)),
      m_type(JsonFields::intOr(row, "type", 0, kWhere)), m_order(JsonFields::intOr(row, "rowIndex", 0, kWhere)),
      m_img(JsonFields::stringOr(row, "image", std::string(), kWhere)),
      m_isBestOffer(JsonFields::boolOr(row, "top", false, kWhere)),
      m_isActive(JsonFields::boolOr(row, "active", false, kWhere)),
      m_isVisibleInShop(JsonFields::boolOr(row, "visibleInShop", false, kWhere)),
      m_isConsumable(JsonFields::boolOr(row, "isConsumable", false, kWhere))
{
}
