#pragma once
// Reads every data file of the runner from the packed container once, on a
// worker thread, and hands the results to their managers: object types,
// skins, environments with their brick models and backgrounds, particles and
// the difficulty distribution. Progress is an atomic count the loading
// scene polls; listeners hear of completion on the loading thread.

#include "world/EnvironmentTypes.h"
#include "world/TileInfos.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/value.h>
#pragma GCC diagnostic pop

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vantelo_mzk {

class BrickModel;
class Environment;

class ModelsLoader {
public:
    class Listener {
    public:
        // Runs on the loading thread: only hand the news to the main thread.
        virtual void ModelsLoader_loadCompleteCallback() {}
        virtual ~Listener() = default;
    };

    static const char* const kContainerName; // "data_01"

    // The expected final progress; set before the load starts.
    static int nbFileToLoad;

    // Registration, removal and the completion loop share one lock, so a
    // listener removed on the main thread is never called afterwards.
    static void addListener(Listener* listener);
    // Removes every occurrence.
    static void removeListener(Listener* listener);

    // The full load; returns at once when one is running already.
    static void loadAll();
    static int getProgress();
    static bool getIsRunning();

    static void loadObjectTypes();
    static void loadSkins();
    static void loadEnvironments();
    static void loadParticles();
    static void loadDistribution();
    static void parseEnvironments(const Json::Value& value, EnvironmentTypes::EnvironmentType type);
    static void loadBricks(Environment* environment);
    static void loadBackGround(Environment* environment);

    // Tile-map readers. parseBrick is false when the map has no usable size
    // (the model is then not kept).
    static bool parseBrick(BrickModel* model, const Json::Value& json);
    static void parseTilesets(BrickModel* model, std::map<int, TileInfos>& tiles, const Json::Value& json);
    static void parseTileLayer(BrickModel* model, const Json::Value& layer, const std::map<int, TileInfos>& tiles,
                               int& zIndex);
    static void parseObjectLayer(BrickModel* model, const Json::Value& layer, int& zIndex);

    // Reads and parses one file of the container; false when it is missing,
    // empty or no JSON (`empty` then tells which).
    static bool readJson(const std::string& fileName, Json::Value& out, bool* empty = nullptr);

private:
    static void count(int units = 1) { s_progress.fetch_add(units, std::memory_order_relaxed); }

    static std::vector<Listener*> s_listeners;
    static std::recursive_mutex s_listenersMutex;
    static std::atomic<int> s_progress;
    static std::atomic<bool> s_isRunning;
    static std::atomic<bool> s_isRunningAll;
};

} // namespace vantelo_mzk
