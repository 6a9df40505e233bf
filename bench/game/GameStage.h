#pragma once
// What the game screens' benchmarks stand on: a fresh writable folder, the
// shipped layouts, images and English catalogue, the framework started
// through the bridge's test peer, the sample container, the save document,
// the game rules and catalogue, a running 480 x 320 scene, and the
// analytics connector's first batch sent.

#include <set>
#include <utility>
#include <string>

namespace pf {
class Scene;
class TableView;
} // namespace pf

namespace benchgame {

class GameStage {
public:
    GameStage();
    ~GameStage();
    GameStage(const GameStage&) = delete;
    GameStage& operator=(const GameStage&) = delete;

    pf::Scene* scene() const { return m_scene; }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    pf::Scene* m_scene = nullptr;
};

// The one stage of this benchmark program, made on first use.
GameStage& stage();

// One simulated frame of 1/60 s.
void frame();

// A row of a table: its index and the cell showing it, so a row built again
// for the same index, or a cell taking another index, counts as a new one.
using Row = std::pair<unsigned int, const void*>;
std::set<Row> shownRows(pf::TableView* table);

} // namespace benchgame
