/*
 * Reads the packed container from the build directory, unscrambles its JSON members once, and
 * parses those texts with jsoncpp as a baseline for loading. The first request for the texts pays
 * for reading and unscrambling; later ones reuse the kept texts.
 */
#include "SampleContainer.h"

#include "FileDecrypt.h"

#include <fstream>
#include <iterator>

namespace benchsupport {

std::vector<unsigned char> sampleContainerBytes()
{
    // If the file can't be opened, both iterators are at the end and the result is an empty
    // vector.
    std::ifstream in(std::string(BIM_BINARY_DIR) + "/content/data_01", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<std::string>& sampleJsonTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        auto* reader = vantelo_mzk::FileDecrypt::setInstanceData("bench_sample_json", sampleContainerBytes());
        for (const auto& name : reader->fileNames()) {
            // The length test comes first, because size() - 5 would wrap around for a shorter
            // name.
            if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
            out.emplace_back();
            reader->_decryptFile(name.c_str(), out.back());
        }
        vantelo_mzk::FileDecrypt::clearInstances();
        return out;
    }();
    return texts;
}

bool parseJson(const std::string& text, Json::Value& root)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader(Json::Features::all());
    return reader.parse(text, root, false);
#pragma GCC diagnostic pop
}

std::size_t bareParseOfSampleJson()
{
    std::size_t members = 0;
    for (const auto& text : sampleJsonTexts()) {
        Json::Value root;
        parseJson(text, root);
        members += root.size();
    }
    return members;
}

} // namespace benchsupport
