#include "KZTableViewLoader.h"

#include "KZScrollView.h"
#include "KZScrollViewLoader.h"
#include "KZTableView.h"

#include "pf/scene/Director.h"

#include <gtest/gtest.h>

namespace {

TEST(KZTableViewLoader, BuildsTheWidgetsAndKeepsTheirOwnContainer)
{
    pf::Director::shared()->setWinSizeOverride(pf::Size(480.0f, 320.0f));
    struct Case {
        pf::NodeLoader* loader;
        bool table;
    } cases[] = {{kz::KZTableViewLoader::loader(), true}, {kz::KZScrollViewLoader::loader(), false}};
    for (const Case& c : cases) {
        auto* view = dynamic_cast<pf::ScrollView*>(c.loader->createNode(nullptr, nullptr));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(dynamic_cast<kz::KZTableView*>(view) != nullptr, c.table);
        EXPECT_EQ(dynamic_cast<kz::KZScrollView*>(view) != nullptr, !c.table);
        pf::Node* own = view->getContainer();

        EXPECT_EQ(c.loader->parsePropTypeSubFile(view, nullptr, "Rows.ccbi", nullptr), nullptr);
        c.loader->onHandlePropTypeSubFile(view, nullptr, "container", pf::Node::create(), nullptr);
        EXPECT_EQ(view->getContainer(), own);

        c.loader->onHandlePropTypeSize(view, nullptr, "contentSize", pf::Size(120.0f, 90.0f), nullptr);
        c.loader->onHandlePropTypeCheck(view, nullptr, "bounces", false, nullptr);
        EXPECT_EQ(view->getViewSize(), pf::Size(120.0f, 90.0f));
        EXPECT_FALSE(view->isBounceable());
    }
}

TEST(KZTableViewLoader, ContainerNamesTakeTheCompiledExtension)
{
    struct Case {
        const char* root;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "Rows.ccb", "Rows.ccbi"},
        {"layouts/", "Rows.ccbi", "layouts/Rows.ccbi"},
        {"", "dir.v2/Rows", "dir.v2/Rows.ccbi"},
        {"x/", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kz::KZTableViewLoader::compiledContainerName(c.root, c.name), c.expected) << c.name;
}

} // namespace
