#pragma once
// Base fixture of the skeletal tests: parses documents, owns a factory that
// outlives the armatures it builds, and empties the pools afterwards.

#include "skeletal/factorys/NodeFactory.h"

#include <json/value.h>
#include <gtest/gtest.h>

#include <string>

namespace skeletal {
class SkeletonData;
}

namespace skeltest {

// Parses JSON text; fails the test when it does not parse.
Json::Value json(const std::string& text);
std::string readFile(const std::string& path);
// Repository path of a sample file under content/skeletons.
std::string samplePath(const std::string& name);

// A minimal valid document: version 2.3, 24 fps, the given armature objects.
std::string document(const std::string& armatures);

class SkeletalFixture : public testing::Test {
protected:
    void TearDown() override;

    // Parses and registers the document under `name`; null when rejected.
    skeletal::SkeletonData* load(const std::string& text, const char* name = nullptr);
    // The sample skeleton with its atlas, both registered as "sample".
    void loadSample();

    skeletal::NodeFactory factory;
};

} // namespace skeltest
