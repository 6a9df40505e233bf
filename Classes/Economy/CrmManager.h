#pragma once
// The CRM counters: what the player did since the last report (runs, missions
// completed, items bought, store payments). Every fifth run they go to the
// maker's service with the best and average distance and the locale, then
// start again from 0. Kept in the save document under "CRMData".

#include "pf/base/Ref.h"

class CrmManager : public pf::Ref {
public:
    static CrmManager* getInstance();

    virtual int getItemsDelta() const { return m_items; }
    virtual void setItemsDelta(int value) { m_items = value; }
    virtual int getActionsDelta() const { return m_actions; }
    virtual void setActionsDelta(int value) { m_actions = value; }
    virtual int getAchievementsDelta() const { return m_achievements; }
    virtual void setAchievementsDelta(int value) { m_achievements = value; }
    virtual int getScoresDelta() const { return m_scores; }
    virtual void setScoresDelta(int value) { m_scores = value; }
    virtual int getPaymentsDelta() const { return m_payments; }
    virtual void setPaymentsDelta(int value) { m_payments = value; }

    // Reads "CRMData" when the document has it; a member of another kind
    // leaves its counter as it is.
    void init();
    // Writes the counters into the save document (not the file).
    void save();

    void addItemsDelta();
    void addActionsDelta();
    void addAchievementsDelta();
    void addScoresDelta();
    void addPaymentsDelta();

    // Queues the report after every fifth run, then resets the counters.
    void sendCRM();
    void resetDeltas();

private:
    CrmManager() = default;

    int m_items = 0;
    int m_actions = 0;
    int m_achievements = 0;
    int m_scores = 0;
    int m_payments = 0;
};
