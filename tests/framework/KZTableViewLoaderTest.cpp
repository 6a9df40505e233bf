/*
 * Creates table and scroll views through their designer loaders and checks that a loaded view
 * keeps the container it made for itself, whatever the layout says about one. The loader hooks are
 * first called by hand, then a real layout is read through LayoutReader, with the table loader
 * registered in the library and an Owner object receiving the finished table.
 */
#include "KZTableViewLoader.h"

#include "KZScrollView.h"
#include "KZScrollViewLoader.h"
#include "KZTableView.h"

#include "pf/base/Log.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/MemberAssigner.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(KZTableViewLoader, BuildsTheWidgetsAndKeepsTheirOwnContainer)
{
    pf::Director::shared()->setWinSizeOverride(pf::Size(480.0f, 320.0f));
    struct Case {
        pf::NodeLoader* loader;
        bool table;
    } cases[] = {{kz::KZTableViewLoader::loader(), true}, {kz::KZScrollViewLoader::loader(), false}};
    // Each loader must build its own class and not the other one, so both casts are checked
    // against the table flag.
    for (const Case& c : cases) {
        auto* view = dynamic_cast<pf::ScrollView*>(c.loader->createNode(nullptr, nullptr));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(dynamic_cast<kz::KZTableView*>(view) != nullptr, c.table);
        EXPECT_EQ(dynamic_cast<kz::KZScrollView*>(view) != nullptr, !c.table);
        // Taken before any container property arrives, so the pointer comparison below shows
        // whether one replaced it.
        pf::Node* own = view->getContainer();

        EXPECT_EQ(c.loader->parsePropTypeSubFile(view, nullptr, "Rows.ccbi", nullptr), nullptr);
        c.loader->onHandlePropTypeSubFile(view, nullptr, "container", pf::Node::create(), nullptr);
        EXPECT_EQ(view->getContainer(), own);

        // The designer's "contentSize" sets the size of the visible window here, so it is read
        // back through getViewSize.
        c.loader->onHandlePropTypeSize(view, nullptr, "contentSize", pf::Size(120.0f, 90.0f), nullptr);
        c.loader->onHandlePropTypeCheck(view, nullptr, "bounces", false, nullptr);
        EXPECT_EQ(view->getViewSize(), pf::Size(120.0f, 90.0f));
        EXPECT_FALSE(view->isBounceable());
    }
}

TEST(KZTableViewLoader, ContainerNamesTakeTheCompiledExtension)
{
    // Only an extension of the file name itself is replaced: the dot in "dir.v2/Rows" belongs to
    // the directory, so ".ccbi" is appended. An empty name stays empty and does not pick up the
    // root "x/".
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

class Owner : public pf::Ref, public pf::MemberAssigner {
public:
    // The destructor gives up one reference, so whatever fills the field must leave a counted one
    // in it.
    ~Owner() override { pf::safeRelease(table); }
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override
    {
        PF_BIND_MEMBER(this, "tableView", kz::KZTableView, table);
        return false;
    }
    kz::KZTableView* table = nullptr;
};

TEST(KZTableViewLoader, DesignerFileBuildsATableWithItsOwnContainer)
{
    pf::Director::shared()->setWinSizeOverride(pf::Size(480.0f, 320.0f));
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/tests/framework/fixtures/lists/");
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // The loader has to be in the library before the file is read, since the reader is built on
    // this library.
    library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    auto* owner = new Owner();

    pf::Node* root = reader->readNodeGraphFromFile("TableScreen.ccbi", owner);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(owner->table, nullptr);
    EXPECT_EQ(owner->table->getParent(), root);
    EXPECT_EQ(owner->table->getViewSize(), pf::Size(200.0f, 100.0f));
    EXPECT_EQ(owner->table->getPosition(), pf::Point(10.0f, 20.0f));
    EXPECT_FALSE(owner->table->isBounceable());
    EXPECT_EQ(owner->table->getVerticalFillOrder(), pf::kTableViewFillTopDown);
    EXPECT_EQ(owner->table->getContainer()->getParent(), owner->table);
    EXPECT_FALSE(pf::LogCapture::engineContains("MissingRows")) << "the container file is never opened";

    // The owner's destructor releases the table, so the checks on owner->table have to come before
    // this.
    owner->release();
    reader->release();
}

} // namespace
