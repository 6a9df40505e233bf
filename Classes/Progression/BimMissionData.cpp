/*
 * Loads a text table and builds from each line a mission with one objective and one reward. The
 * constructors just open the text; the first getMissions parses it and fills the cache. This
 * object owns what it builds, so the pointers it hands out live no longer than it does.
 */
#include "Progression/BimMissionData.h"

#include "Progression/BimMission.h"
#include "Progression/BimMissionObjective.h"
#include "Progression/BimMissionRewarder.h"
#include "KZComparator.h"
#include "KZFormat.h"
#include "KZStringUtils.h"
#include "missions/KZMissionReward.h"
#include "pf/platform/FileUtils.h"

#include <cstdlib>

const char* const BimMissionData::kMissionsFile = "missions.csv";

namespace {

constexpr std::size_t kFieldCount = 7;

// The leading decimal number of a field, 0 when there is none.
int leadingInt(const std::string& field)
{
    return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

} // namespace

BimMissionData::BimMissionData()
{
    pf::FileUtils* files = pf::FileUtils::shared();
    std::vector<unsigned char> bytes;
    if (!files->readFile(files->fullPathForFilename(kMissionsFile), bytes)) {
        kz::log("BimMissionData: \"%s\" cannot be read, the game runs without missions", kMissionsFile);
        return;
    }
    const std::string text(bytes.begin(), bytes.end());
    m_csv.openBuffer(text.c_str());
}

BimMissionData::BimMissionData(const std::string& text)
{
    m_csv.openBuffer(text.c_str());
}

BimMissionData::~BimMissionData() = default;

std::map<int, kz::KZMission*> BimMissionData::getMissions()
{
    // An empty cache triggers another attempt, which reuses the rows if they were already parsed.
    if (m_cache.empty()) readTable();
    return m_cache;
}

void BimMissionData::readTable()
{
    // Splitting at commas leaves the whole line in the first cell, the one used below, as long as
    // the line holds no comma.
    if (m_rows.empty()) m_rows = m_csv.read(",");
    // The reader's last row is the empty one after the final line feed.
    for (std::size_t i = 0; i + 1 < m_rows.size(); ++i) {
        const csvpp::Row& row = m_rows[i];
        const std::string cell = row.empty() ? std::string() : row.begin()->second;
        // The first line with a wrong number of fields ends the table; those after it are not
        // read.
        if (!readRow(cell)) break;
    }
}

bool BimMissionData::readRow(const std::string& cell)
{
    const std::vector<std::string> fields = kz::split(cell, ';');
    if (fields.size() != kFieldCount) return false;
    const int id = leadingInt(fields[0]);
    // The first line with a given id wins; a repeated one is skipped without ending the table.
    if (m_cache.count(id)) return true;

    m_missions.push_back(std::make_unique<BimMission>(id, kz::KZMission::MISSION_TODO, fields[1], fields[3]));
    m_objectives.push_back(
        std::make_unique<BimMissionObjective>(static_cast<float>(leadingInt(fields[5])),
                                              kz::KZComparator::convertStringToKZComparatorType(fields[4]), fields[3]));
    m_rewards.push_back(std::make_unique<kz::KZMissionReward>(BimMissionRewarder::REWARD_TYPE_STAR,
                                                              static_cast<float>(leadingInt(fields[2]))));
    // The mission is linked by plain pointers. They stay valid as the vectors grow, because the
    // objects themselves are on the heap.
    BimMission* mission = m_missions.back().get();
    mission->addObjective(m_objectives.back().get());
    mission->addReward(m_rewards.back().get());
    m_cache[id] = mission;
    return true;
}
