/*
 * Checks how a command line becomes a HostOptions: which values reach which fields, which ones
 * parse refuses with a message, and how a local time in a named zone turns into epoch seconds. The
 * argument arrays have no closing null entry, unlike the argv of main, so parse has to stop at the
 * count it is given. Each parse starts from a fresh HostOptions and an empty error string, so one
 * case cannot colour the next.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iterator>
#include <string>
#include <vector>

TEST(HostOptions, ParsesTheRunSettingsAndRefusesBadValues)
{
    {
        // Thirteen entries, the program name included. The flags --realtime and --quiet take no
        // value and stand between options that do, so a parser that swallowed an entry too many
        // would lose the option after them.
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
        EXPECT_EQ(options.failSaveFrom, 0) << "no write fails unless asked";
    }
    // The option's text, then the first and last failing write it should give. A lone 4 is the
    // range 4 to 4, while 2-7 sets the two ends apart.
    for (const auto& range : {std::vector<const char*>{"4", "4", "4"}, std::vector<const char*>{"2-7", "2", "7"}}) {
        const char* argv[] = {"bimhost", "--fail-save-at", range[0]};
        HostOptions options;
        std::string error;
        ASSERT_TRUE(options.parse(3, argv, error)) << error;
        EXPECT_EQ(options.failSaveFrom, std::stol(range[1])) << range[0];
        EXPECT_EQ(options.failSaveTo, std::stol(range[2])) << range[0];
    }
    // The last entry of a row is the bad value, or the option itself where its value is left out.
    // The failure message below relies on this when it prints argv.back().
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
        {"bimhost", "--writable", ""},
        {"bimhost", "--trace", ""},
        // Sample saves by name only: nothing that walks out of content/saves/.
        {"bimhost", "--save", "../returning-player"},
        {"bimhost", "--save", ""},
        {"bimhost", "--runs", "0"},
        {"bimhost", "--runs", "-1"},
        {"bimhost", "--runs", "1.5"},
        {"bimhost", "--runs", "two"},
        // Local times that exist in the zone, written in full.
        {"bimhost", "--start-time", "2026-12-31"},
        {"bimhost", "--start-time", "2026-02-30 10:00"},
        {"bimhost", "--start-time", "2026-12-31 24:00"},
        {"bimhost", "--start-time", "2026-03-29 02:30"}, // skipped by the default zone's spring change
        {"bimhost", "--time-zone", "Europe/Paris"},      // needs a zone database
        {"bimhost", "--time-zone", "CET"},
        // A write or a range of writes, counted from 1.
        {"bimhost", "--fail-save-at", "0"},
        {"bimhost", "--fail-save-at", "3-2"},
        {"bimhost", "--fail-save-at", "-3"},
        {"bimhost", "--fail-save-at", "3-"},
        {"bimhost", "--fail-save-at", "1-2-3"},
        {"bimhost", "--fail-save-at", "two"},
        {"bimhost", "--fail-save-at"},
    };
    for (const auto& argv : refused) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(options.parse(static_cast<int>(argv.size()), argv.data(), error))
            << argv[1] << " '" << argv.back() << "'";
        // A refusal without a message would leave the user with no reason, so the text is checked
        // along with the return value.
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostOptions, StartTimeIsReadAsLocalTimeInTheGivenZone)
{
    struct Case {
        const char* time;
        const char* zone;
        std::time_t epoch;
    };
    // In these zone strings the number is what must be added to local time to reach UTC, so CET-1
    // lies one hour ahead of UTC and EST5 five behind. Noon in June under CEST is 10:00 UTC, 7200
    // seconds less than the UTC0 row. 23:58 on 31 December is 22:58 UTC in the CET row and 04:58
    // the next day in the EST row, which makes those two 21600 seconds apart.
    const Case cases[] = {
        {"2026-06-15 12:00", "UTC0", 1781524800},
        {"2026-06-15 12:00", "CET-1CEST,M3.5.0,M10.5.0/3", 1781517600}, // summer: UTC+2
        {"2026-12-31 23:58", "CET-1CEST,M3.5.0,M10.5.0/3", 1798757880}, // winter: UTC+1
        {"2026-12-31 23:58", "EST5EDT,M3.2.0,M11.1.0", 1798779480},
    };
    for (const Case& c : cases) {
        // Starts from zero for each row, so a call that returned true without storing a result
        // would fail the comparison.
        std::time_t epoch = 0;
        EXPECT_TRUE(HostOptions::parseStartTime(c.time, c.zone, epoch)) << c.time << " " << c.zone;
        EXPECT_EQ(epoch, c.epoch) << c.time << " " << c.zone;
    }
    const char* argv[] = {"bimhost", "--start-time", "2026-12-31 23:58", "--time-zone", "UTC0", "--runs",
                          "3",       "--save",       "tutorial-done",    "--writable",  "/w",   "--new-player"};
    HostOptions options;
    std::string error;
    ASSERT_TRUE(options.parse(static_cast<int>(std::size(argv)), argv, error)) << error;
    // The options keep the time as the text that was typed, with its zone beside it;
    // parseStartTime is what turns the pair into seconds.
    EXPECT_EQ(options.startTime, "2026-12-31 23:58");
    EXPECT_EQ(options.timeZone, "UTC0");
    EXPECT_EQ(options.runs, 3);
    EXPECT_EQ(options.saveName, "tutorial-done");
    EXPECT_EQ(options.writableDir, "/w");
    EXPECT_TRUE(options.newPlayer);
}
