#pragma once
// One of the game's missions: a named counter to reach, with its shown
// description. For now the record only; objectives and rewards come with the
// mission framework.

#include <string>

class BimMission {
public:
    BimMission(int id, int state, const std::string& description, const std::string& type);
    virtual ~BimMission() = default;

    virtual const std::string& getType() const { return m_type; }
    virtual const std::string& getDescription() const { return m_description; }

    int getId() const { return m_id; }
    int getState() const { return m_state; }

private:
    int m_id;
    int m_state;
    std::string m_description;
    std::string m_type;
};
