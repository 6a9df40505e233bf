#pragma once
// One save file through the game's save document, shared by the libFuzzer
// target and the corpus replay test: load it, save it, load what was saved.

#include <cstddef>
#include <cstdint>

namespace savefuzz {

struct SaveRead {
    bool fileLoaded = false; // load() took the loaded path
    bool saved = false;      // the document wrote the file back
    bool roundTrips = false; // a fresh load of that file gives the same root
};

// Starts a fresh framework around a scratch writable folder and a small
// container of default data for each call.
SaveRead loadSaveFile(const std::uint8_t* data, std::size_t size);

} // namespace savefuzz
