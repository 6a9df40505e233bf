#pragma once
// The default section header of a sectioned table: a red strip as wide as
// its parent with the section title centred on it.

#include "pf/lists/TableViewCell.h"

#include <string>

namespace kz {

class KZTableViewSection : public pf::TableViewCell {
public:
    ~KZTableViewSection() override;

    bool init() override { return true; }
    virtual bool initWithParentWithTitleSectionAndHeight(pf::Node* parent, const std::string& title, float height);

    pf::Node* getParentNode() const { return m_parentNode; }
    float getHeight() const { return m_height; }

private:
    pf::Node* m_parentNode = nullptr;
    float m_height = 0.0f;
    std::string m_title;
};

} // namespace kz
