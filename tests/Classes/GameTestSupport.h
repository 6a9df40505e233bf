#pragma once
// Shared steps of the game layer's tests: the framework started through the
// Java side's answers, a writable folder of the test's own, and the packed
// default data (the built sample container, or one packed from a few texts).

#include "support/TempDir.h"

#include <json/value.h>

#include <map>
#include <string>

namespace bimtest {
class CloudService;
}

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

// The JSON value of a text the test expects to parse.
Json::Value parse(const std::string& text);

// Steps frames, waiting in real time for each transfer in flight, until the
// scripted cloud service has received the method; false after 600 frames.
bool serviceGot(const bimtest::CloudService& cloud, const std::string& method);

// Answers the start-up's device and network questions and steps until the
// framework reports itself initialised.
void startFramework();

// Installs the sample container built from content/data as "data_01".
void installSampleContainer();
// Installs a container holding exactly these files as "data_01".
void installContainer(const std::map<std::string, std::string>& files);

// A fresh writable folder, with the framework started and a container.
class GameEnvironment {
public:
    // With no files given, the sample container is used.
    explicit GameEnvironment(const std::map<std::string, std::string>* files = nullptr);
    const bimtest::TempDir& folder() const { return m_folder; }
    std::string savePath() const;

private:
    bimtest::TempDir m_folder;
};

// A translation catalogue of these texts, found through the search paths as
// the current locale's ("en_US"), so texts can be checked formatted.
void installTranslations(const bimtest::TempDir& folder, const std::map<std::string, std::string>& texts);

// Writes a save file the way the game writes it (v2 form, signed with the
// game's key) holding this JSON text.
void writeSave(const std::string& path, const std::string& jsonText, bool binary = true);
// Reads a save file back: its root, and whether its signature matched.
bool readSave(const std::string& path, std::string& jsonText, bool& suspect);

} // namespace gametest
