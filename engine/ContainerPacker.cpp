/*
 * Packs a set of text files into one container. packFolderToFile runs the whole path:
 * collectFolder reads and sorts the files, pack checks and scrambles them in memory, and only then
 * is anything written to disk. The bodies are scrambled before the index is built, since the index
 * records where each one starts and how long it is. A step that fails puts a message in error and
 * returns false, and its caller stops there.
 */
#include "ContainerPacker.h"

#include "ContainerFormat.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace vantelo_mzk {

namespace fs = std::filesystem;

bool ContainerPacker::checkText(const std::string& name, const std::string& text, std::string& error)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Zero is refused because the reader takes it as the end of a group, and 128 and above
        // because only seven bits of a character are stored.
        if (byte == 0 || byte >= 128) {
            char buffer[160];
            std::snprintf(buffer, sizeof buffer,
                          "%s byte 0x%02X at offset %zu: only 7-bit text (bytes 1 to 127) can be packed",
                          byte == 0 ? "NUL" : "non-ASCII", byte, i);
            error = name + ": " + buffer;
            return false;
        }
    }
    return true;
}

void ContainerPacker::scramble(const std::string& text, std::vector<unsigned char>& out)
{
    const std::size_t n = text.size();
    // Rounds 7n/8 up: 10 characters need (70 + 7) / 8 = 9 bytes, seven for the full group and two
    // for the rest.
    out.reserve(out.size() +
                (n * ContainerFormat::kGroupBytes + ContainerFormat::kGroupChars - 1) / ContainerFormat::kGroupChars);
    for (std::size_t first = 0; first < n; first += ContainerFormat::kGroupChars) {
        const std::size_t count = std::min<std::size_t>(ContainerFormat::kGroupChars, n - first);
        uint64_t bits = 0;
        for (std::size_t c = 0; c < ContainerFormat::kGroupChars; ++c) {
            // Missing characters count as zero, so the real ones keep their places at the top of
            // the 56 bits.
            const uint64_t ch = c < count ? static_cast<unsigned char>(text[first + c]) & 0x7Fu : 0u;
            bits = (bits << ContainerFormat::kCharBits) | ch;
        }
        // Bytes past the last character hold only zero bits: the reader treats
        // missing bytes as zero, so a short last group is written short.
        const std::size_t bytes = (count * ContainerFormat::kCharBits + 7) / 8;
        for (std::size_t p = 0; p < bytes; ++p) {
            // The first byte comes from the highest bits: p = 0 shifts by 48, p = 6 by 0.
            const int shift = 8 * (ContainerFormat::kGroupBytes - 1 - static_cast<int>(p));
            const auto plain = static_cast<uint8_t>((bits >> shift) & 0xFFu);
            out.push_back(ContainerFormat::scrambleByte(plain, static_cast<int>(p)));
        }
    }
}

// out is replaced only after every check has passed, so a refused pack leaves its old content in
// place.
bool ContainerPacker::pack(const std::vector<Entry>& files, std::vector<unsigned char>& out, std::string& error)
{
    Json::Value index(Json::objectValue);
    std::vector<unsigned char> bodies;
    std::set<std::string> seen;
    for (const auto& file : files) {
        if (file.path.empty()) {
            error = "a file has an empty name";
            return false;
        }
        if (!checkText("file name \"" + file.path + "\"", file.path, error)) return false;
        // A second file of the same name would overwrite the first one's index entry and leave its
        // body unreachable.
        if (!seen.insert(file.path).second) {
            error = file.path + ": packed twice";
            return false;
        }
        if (!checkText(file.path, file.text, error)) return false;
        // Offsets count from the first body, so they don't depend on the length of the index. If
        // the first file has 10 characters it gets start 0 and size 9, and the next one starts at
        // 9.
        const std::size_t start = bodies.size();
        scramble(file.text, bodies);
        const std::size_t size = bodies.size() - start;
        // Stopping at half of INT_MAX keeps start and size within the range of the Json::Int casts
        // below.
        if (bodies.size() > static_cast<std::size_t>(INT_MAX / 2)) {
            error = file.path + ": container would exceed the 32-bit offsets of its index";
            return false;
        }
        Json::Value entry(Json::objectValue);
        entry["start"] = static_cast<Json::Int>(start);
        entry["size"] = static_cast<Json::Int>(size);
        index[file.path] = entry;
    }

    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string indexText = Json::writeString(writer, index);
    if (!checkText("index", indexText, error)) return false;

    std::vector<unsigned char> header;
    scramble(indexText, header);
    // The length of the scrambled index, not of its JSON text, since the reader skips this many
    // bytes to reach the bodies.
    const auto length = static_cast<uint32_t>(header.size());

    out.clear();
    out.reserve(ContainerFormat::kHeaderSize + header.size() + bodies.size());
    for (int i = 0; i < ContainerFormat::kHeaderSize; ++i)
        out.push_back(static_cast<unsigned char>((length >> (8 * i)) & 0xFFu));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), bodies.begin(), bodies.end());
    return true;
}

bool ContainerPacker::collectFolder(const std::string& folder, std::vector<Entry>& files, std::string& error)
{
    std::error_code ec;
    const fs::path root(folder);
    if (!fs::is_directory(root, ec)) {
        error = folder + ": not a folder";
        return false;
    }
    std::vector<fs::path> paths;
    // The error_code overloads turn a folder that can't be walked into a message below rather than
    // an exception.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) paths.push_back(it->path());
    }
    if (ec) {
        error = folder + ": " + ec.message();
        return false;
    }
    std::vector<Entry> collected;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = path.string() + ": can't be read";
            return false;
        }
        Entry entry;
        entry.path = path.lexically_relative(root).generic_string();
        entry.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        collected.push_back(std::move(entry));
    }
    // Directory iteration has no fixed order, hence the sort. It covers only this folder's files;
    // entries already in files stay in front.
    std::sort(collected.begin(), collected.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    files.insert(files.end(), std::make_move_iterator(collected.begin()), std::make_move_iterator(collected.end()));
    return true;
}

bool ContainerPacker::packFolderToFile(const std::string& folder, const std::string& outFile, std::string& error)
{
    std::vector<Entry> files;
    if (!collectFolder(folder, files, error)) return false;
    std::vector<unsigned char> bytes;
    if (!pack(files, bytes, error)) return false;

    // Write next to the target and rename, so a failed run never leaves a
    // half-written container that a later build would take as up to date.
    const std::string temp = outFile + ".tmp";
    {
        // The block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = temp + ": can't be written";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, outFile, ec);
    if (ec) {
        error = outFile + ": " + ec.message();
        // This call overwrites ec, so the message has to be taken from it first.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace vantelo_mzk
