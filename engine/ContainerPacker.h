#pragma once
// Builds packed data containers: the inverse of FileDecrypt. Used by the
// packdata tool at build time and by tests that need containers of their own.

#include <string>
#include <vector>

namespace vantelo_mzk {

class ContainerPacker {
public:
    struct Entry {
        std::string path; // key inside the container, '/' separated
        std::string text;
    };

    // Checks that a text can travel in a container (bytes 1 to 127 only).
    // On refusal, error names the file and the offset of the first bad byte.
    static bool checkText(const std::string& name, const std::string& text, std::string& error);

    // Scrambles text and appends the bytes to out; the text must pass checkText.
    static void scramble(const std::string& text, std::vector<unsigned char>& out);

    // Whole container for the given files (bodies in the given order).
    static bool pack(const std::vector<Entry>& files, std::vector<unsigned char>& out, std::string& error);

    // Every regular file under folder, keyed by its path relative to folder,
    // in sorted path order so the output is reproducible.
    static bool collectFolder(const std::string& folder, std::vector<Entry>& files, std::string& error);

    static bool packFolderToFile(const std::string& folder, const std::string& outFile, std::string& error);
};

} // namespace vantelo_mzk
