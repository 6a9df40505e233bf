#include "HostStatusLine.h"

#include <gtest/gtest.h>

#include <string>

TEST(HostStatusLine, LineShowsTheRunAtAGlance)
{
    HostStatusLine::Snapshot s;
    s.distance = 1234;
    s.coins = 56;
    s.bones = 7;
    s.sausages = 2;
    s.environment = "forest";
    s.state = "car";
    const std::string line = HostStatusLine::formatLine(s, 41000.0);
    for (const char* part : {"1234 m", "coins   56", "bones   7", "sausages 2", "forest", "car", "41000 ticks/s"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
}
