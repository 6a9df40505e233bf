#pragma once
// The sample container and its JSON texts, shared by the engine benchmarks
// that compare loading against jsoncpp alone.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <cstddef>
#include <string>
#include <vector>

namespace benchsupport {

// The bytes of the container the build packed.
std::vector<unsigned char> sampleContainerBytes();

// The JSON texts of the container, unscrambled once.
const std::vector<std::string>& sampleJsonTexts();

bool parseJson(const std::string& text, Json::Value& root);

// jsoncpp alone parsing every JSON text; returns a count so the work is kept.
std::size_t bareParseOfSampleJson();

} // namespace benchsupport
