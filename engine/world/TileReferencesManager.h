#pragma once
// Process-wide table of tile references keyed "<environment>-<frame>", so
// all tile models of one frame share one reference. Filled by the content
// loader's thread only.

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class TileReferencesManager {
public:
    static TileReferencesManager* sharedManager();

    virtual pf::Dictionary* getTileReferences() { return tileReferences; }

private:
    TileReferencesManager();
    virtual ~TileReferencesManager();
    TileReferencesManager(const TileReferencesManager&) = delete;
    TileReferencesManager& operator=(const TileReferencesManager&) = delete;

    pf::Dictionary* tileReferences;

    static TileReferencesManager* s_sharedManager;
};

} // namespace vantelo_mzk
