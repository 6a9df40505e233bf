#pragma once
// Finds the app tree and the packed data container of a session and checks
// them before anything is built, so a missing or damaged file gives one clear
// line instead of a half-loaded game: the container's required files, then
// every sprite sheet and image the run will draw from. The checked container
// is installed as the engine's "data_01" reader, whatever the file is called
// on disk.

#include <set>
#include <string>

class HostOptions;

class HostContent {
public:
    static constexpr const char* kContainerName = "data_01";

    // Paths from the options, else next to the build.
    explicit HostContent(const HostOptions& options);

    const std::string& getContentDir() const { return m_contentDir; }
    const std::string& getAssetsDir() const { return m_assetsDir; }
    const std::string& getDataFile() const { return m_dataFile; }

    // False with "<file>: <what is wrong>" in error.
    bool check(std::string& error);
    // The loader's progress count for a full load of the checked container:
    // 8 for the shared files plus, per environment, 3 and 2 per brick model.
    int expectedLoadUnits() const;
    // Environments the container describes.
    int getEnvironmentCount() const { return m_environmentCount; }

private:
    bool checkContentDir(std::string& error) const;
    bool checkContainer(std::string& error);
    void countLoadUnits();
    // Sheets and images (relative to the assets folder) that the container's
    // environments, backgrounds, skins and particles name, and the run's own.
    std::set<std::string> artworkNames() const;
    bool checkArtwork(std::string& error) const;
    bool checkSheet(const std::string& name, std::string& error) const;
    bool checkImage(const std::string& path, std::string& error) const;

    std::string m_contentDir;
    std::string m_assetsDir;
    std::string m_dataFile;
    int m_environmentCount = 0;
    int m_expectedUnits = 0;
};
