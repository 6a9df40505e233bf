#include "HostOptions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

TEST(HostOptions, ParsesTheRunSettingsAndRefusesBadValues)
{
    {
        const char* argv[] = {"bimhost",   "--seed", "12",     "--seconds", "2.5",      "--realtime", "--quiet",
                              "--content", "/c",     "--data", "/d",        "--window", "1280x720"};
        HostOptions options;
        std::string error;
        ASSERT_TRUE(options.parse(static_cast<int>(std::size(argv)), argv, error)) << error;
        EXPECT_TRUE(options.seedGiven);
        EXPECT_EQ(options.seed, 12);
        EXPECT_DOUBLE_EQ(options.seconds, 2.5);
        EXPECT_TRUE(options.realtime);
        EXPECT_TRUE(options.quiet);
        EXPECT_EQ(options.contentDir, "/c");
        EXPECT_EQ(options.dataFile, "/d");
        EXPECT_EQ(options.windowWidth, 1280);
        EXPECT_EQ(options.windowHeight, 720);
    }
    const std::vector<std::vector<const char*>> refused = {
        {"bimhost", "--seed"},
        {"bimhost", "--seed", "12x"},
        {"bimhost", "--seconds", "0"},
        {"bimhost", "--seconds", "-3"},
        {"bimhost", "--seconds", "nan"},
        {"bimhost", "--window", "100x100"},
        {"bimhost", "--window", "960"},
        {"bimhost", "--fast"},
        // Read strictly: no hexadecimal, no exponent, nothing below one frame, no empty paths.
        {"bimhost", "--seconds", "0x10"},
        {"bimhost", "--seconds", "1e-300"},
        {"bimhost", "--seconds", "1e2"},
        {"bimhost", "--seconds", "0.001"},
        {"bimhost", "--seconds", "."},
        {"bimhost", "--seconds", "1.2.3"},
        {"bimhost", "--seconds", " 5"},
        {"bimhost", "--content", ""},
        {"bimhost", "--data", ""},
    };
    for (const auto& argv : refused) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(options.parse(static_cast<int>(argv.size()), argv.data(), error))
            << argv[1] << " '" << argv.back() << "'";
        EXPECT_FALSE(error.empty());
    }
}
