#include "Scenes/Cells/RankingRowUi.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/scene/LayerColor.h"

#include <gtest/gtest.h>

namespace {

// The dark style is the compact rows' own: the ranking popup's rows keep the
// white style for it.
TEST(RankingRowUiTest, DarkStyleOnlyForRowsThatKnowIt)
{
    struct Case {
        int style;
        bool withDark;
        pf::Color3B back;
        pf::Color3B text;
    };
    const Case cases[] = {
        {RankingRowUi::kStyleDark, true, pf::Color3B(23, 163, 153), pf::Color3B(255, 255, 255)},
        {RankingRowUi::kStyleDark, false, pf::Color3B(255, 255, 255), pf::Color3B(23, 163, 153)},
        {RankingRowUi::kStyleOwn, false, pf::Color3B(255, 180, 59), pf::Color3B(255, 255, 255)},
        {0, true, pf::Color3B(255, 255, 255), pf::Color3B(23, 163, 153)},
    };
    pf::LayerColor* back = pf::LayerColor::create();
    pf::LabelTTF* name = pf::LabelTTF::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << (c.withDark ? " with dark" : " without dark"));
        // Missing members are passed over.
        RankingRowUi::paint(c.style, c.withDark, {back, nullptr}, {name, nullptr});
        EXPECT_EQ(back->getColor(), c.back);
        EXPECT_EQ(name->getColor(), c.text);
    }
}

} // namespace
