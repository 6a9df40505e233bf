/*
 * Checks how layout files become node trees: values and units, class loaders, member and selector
 * binding, nested files, and what happens with bad input. A read goes from the reader to the
 * loader that the library holds for a class, and from there to the new node. Members, selectors
 * and custom properties are then offered to the objects that may claim them. Probe stands for a
 * custom class used as a scope root and Owner for the object passed to the read, and both can log
 * their calls to one shared list. Problems in a file show up as log lines, so many tests count
 * these as well as looking at the nodes.
 */
#include "pf/designer/LayoutReader.h"

#include "DesignerTestFixture.h"
#include "pf/designer/LayerLoader.h"
#include "pf/designer/MemberAssigner.h"
#include "pf/designer/NodeLoaderListener.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/ScrollView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Scale9Sprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/LayerGradient.h"
#include "pf/scene/NodeRGBA.h"
#include "pf/test/Harness.h"

#include <map>
#include <vector>

namespace {

using pf::Node;
using pf::Point;
using pf::Size;

// A custom class: a layer that binds its own scope's members, answers its
// own selectors and records what the reader did to it, in order.
struct Probe : pf::Layer, pf::MemberAssigner, pf::SelectorResolver, pf::NodeLoaderListener {
    PF_CREATE_FUNC(Probe)
    std::vector<std::string>* events = nullptr;
    std::map<std::string, Node*> members;
    // Filled with emplace, so if a name came twice the first value would stay.
    std::map<std::string, pf::LayoutValue> custom;
    bool loaded = false;
    Node* parentWhenLoaded = nullptr;

    void record(const std::string& e)
    {
        // Without a list nothing is recorded, so the same class also serves tests that do not care
        // about order.
        if (events) events->push_back(e);
    }
    // Position stands for the ordinary properties: the step counts as seen when the reader sets
    // the position.
    void setPosition(const Point& p) override
    {
        record("props");
        pf::Layer::setPosition(p);
    }
    void addChild(Node* child, int z, int tag) override
    {
        record("child");
        pf::Layer::addChild(child, z, tag);
    }
    bool onAssignMember(pf::Ref* target, const std::string& memberName, Node* node) override
    {
        // Returning false reports the member as not taken, and the entry is then not recorded
        // here. Only members addressed to this very object are kept.
        if (target != this) return false;
        members[memberName] = node;
        return true;
    }
    bool onAssignCustomProperty(pf::Ref*, const std::string& name, const pf::LayoutValue& value) override
    {
        record("custom");
        custom.emplace(name, value);
        return true;
    }
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override
    {
        // A name that is not bound here falls through to null. The reader then asks the owner
        // about the same target, which is how fallbackTap gets its handler.
        PF_BIND_MENU_SELECTOR(this, "rootTap", Probe::tapped)
        return nullptr;
    }
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref*, const std::string&) override { return nullptr; }
    void onNodeLoaded(Node* node, pf::NodeLoader*) override
    {
        record("loaded");
        loaded = node == this;
        // Taken during the call, because looking at the parent after the read could not show
        // whether the node had joined it by then.
        parentWhenLoaded = getParent();
    }
    void tapped(pf::Ref*) {}
};

// Loader for Probe. Its createNode hands the event list to the new node before the reader touches
// it, so that the later steps have somewhere to be recorded.
struct ProbeLoader : pf::LayerLoader {
    PF_LOADER_FUNC(ProbeLoader)
    std::vector<std::string>* events = nullptr;
    Node* createNode(Node*, pf::LayoutReader*) override
    {
        Probe* probe = Probe::create();
        probe->events = events;
        // Recorded here and not in the constructor, since the node has no list until create has
        // returned.
        probe->record("create");
        return probe;
    }
};

struct Owner : pf::Ref, pf::MemberAssigner, pf::SelectorResolver {
    std::vector<std::string>* events = nullptr;
    std::map<std::string, Node*> members;
    std::vector<std::pair<std::string, pf::Ref*>> menuAsks;
    // Bound by type to LabelTTF under the name "wrongKind", so a file that gives another kind of
    // node under that name must leave it null.
    pf::LabelTTF* label = nullptr;

    Owner() = default;
    ~Owner() override { pf::safeRelease(label); }

    bool onAssignMember(pf::Ref* target, const std::string& memberName, Node* node) override
    {
        PF_BIND_MEMBER(this, "wrongKind", pf::LabelTTF, label)
        if (target != this || memberName == "unknownMember") return false;
        // These checks run inside the callback because only at this moment can they show that a
        // member is assigned before the node has a parent or children of its own.
        if (events && memberName == "probe") {
            events->push_back("member");
            EXPECT_EQ(node->getParent(), nullptr);
            EXPECT_EQ(node->getChildrenCount(), 0u);
        }
        members[memberName] = node;
        return true;
    }
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override
    {
        // Comes first so that every question is logged, including those answered or refused
        // further down.
        menuAsks.emplace_back(selectorName, target);
        PF_BIND_MENU_SELECTOR(this, "ownerTap", Owner::tapped)
        // Answers for other targets too, as an owner serving its rows would.
        if (selectorName == "fallbackTap") return menu_selector(Owner::tapped);
        return nullptr;
    }
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override
    {
        PF_BIND_CONTROL_SELECTOR(this, "press", Owner::pressed)
        return nullptr;
    }
    void tapped(pf::Ref*) {}
    void pressed(pf::Ref*, pf::ControlEvent) {}
};

// Gives null both when no child has the tag and when the child is of another class, so one check
// covers the two.
template <class T> T* child(Node* parent, int tag)
{
    return dynamic_cast<T*>(parent->getChildByTag(tag));
}

} // namespace

// Only the designer endings are replaced. A folder in front is kept, and a name that already has
// the layout ending, or has none, comes back unchanged.
TEST_F(DesignerTest, DesignerNamesMapToLayoutFiles)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"PauseMenu.ccbi", "PauseMenu.layout.json"},
        {"cells/Row.ccb", "cells/Row.layout.json"},
        {"Already.layout.json", "Already.layout.json"},
        {"noext", "noext"},
        {".ccbi", ".layout.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::LayoutReader::layoutFileName(c.in), c.out) << c.in;
}

TEST_F(DesignerTest, UnitsCornersAndCommonProperties)
{
    // Has to be set before the read, because positions and sizes are worked out while the nodes
    // are built.
    pf::LayoutReader::setResolutionScale(2.0f);
    Node* root = reader->readNodeGraphFromFile("units.ccbi", nullptr, Size(200, 100));
    ASSERT_NE(root, nullptr);
    // The root's percentages refer to the size passed in, the children's to the root.
    EXPECT_EQ(root->getContentSize(), Size(100, 50));

    // Tags 4 to 6 fit an offset of 10, 20 measured from the other corners of the 100 x 50 root: 50
    // - 20 gives y = 30 and 100 - 10 gives x = 90. Tag 3 lies at 50 and 25 percent of the root.
    struct Case {
        int tag;
        Point position;
    } cases[] = {
        {1, Point(10, 20)}, {2, Point(20, 40)}, {3, Point(50, 12.5f)}, {4, Point(10, 30)},
        {5, Point(90, 30)}, {6, Point(90, 20)}, {7, Point(3, 4)},
    };
    for (const Case& c : cases) {
        Node* n = root->getChildByTag(c.tag);
        ASSERT_NE(n, nullptr) << c.tag;
        EXPECT_EQ(n->getPosition(), c.position) << c.tag;
    }
    Node* n8 = root->getChildByTag(8);
    EXPECT_EQ(n8->getContentSize(), Size(10, 50));
    EXPECT_EQ(n8->getAnchorPoint(), Point(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(n8->getRotation(), 45.0f);
    EXPECT_FALSE(n8->isVisible());
    EXPECT_FLOAT_EQ(n8->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(n8->getScaleY(), 6.0f);
    EXPECT_TRUE(n8->isIgnoreAnchorPointForPosition());

    Node* n9 = root->getChildByTag(9);
    EXPECT_FLOAT_EQ(n9->getScaleX(), 0.5f);
    EXPECT_EQ(n9->getContentSize(), Size(8, 12));
    // z orders the children; otherwise they keep file order.
    EXPECT_EQ(root->getChildren().front(), n9);
    // No log line at all means that no entry of the file was ignored or rejected, which the value
    // checks alone would not show.
    EXPECT_EQ(logLinesContaining("pf: layout"), 0);
}

// A scroll view's container file is read after the view's size is known, and
// its percentages refer to that size wherever "container" stands in the file.
TEST_F(DesignerTest, ScrollViewContainerPercentagesReferToTheViewSize)
{
    Node* root = reader->readNodeGraphFromFile("scrollpercent.ccbi");
    ASSERT_NE(root, nullptr);
    // The container is 200 by 50 percent of the view, so 300 x 200 gives 600 x 100. The inner node
    // is then at half the container and not half the view: 300, 50. The second row works the same
    // way from 100 x 40.
    struct Case {
        int tag;
        Size view;
        Size container;
        Point inner;
    } cases[] = {
        {1, Size(300, 200), Size(600, 100), Point(300, 50)}, // "contentSize"
        {2, Size(100, 40), Size(200, 20), Point(100, 10)},   // "viewSize"
    };
    for (const Case& c : cases) {
        // Adds the tag to the failure messages, since both rows run through the same lines.
        SCOPED_TRACE(c.tag);
        auto* scroll = dynamic_cast<pf::ScrollView*>(root->getChildByTag(c.tag));
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->getViewSize(), c.view);
        EXPECT_EQ(scroll->getContainer()->getContentSize(), c.container);
        Node* inner = scroll->getContainer()->getChildByTag(1);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->getPosition(), c.inner);
    }
    EXPECT_EQ(logLinesContaining("pf: layout"), 0);
}

TEST_F(DesignerTest, EveryBaseKindTakesItsProperties)
{
    pf::LayoutReader::setResolutionScale(1.5f);
    Node* root = reader->readNodeGraphFromFile("kinds.ccbi");
    ASSERT_NE(root, nullptr);
    // Turns each logged complaint into a failure of its own and carries on, so a run lists all the
    // entries that were not understood.
    for (const std::string& line : pf::LogCapture::engineLines())
        ADD_FAILURE() << line;
    ASSERT_NE(dynamic_cast<pf::Layer*>(root), nullptr);
    EXPECT_TRUE(static_cast<pf::Layer*>(root)->isTouchEnabled());
    // Matches the window size the fixture sets, as no parent size is passed to the read.
    EXPECT_EQ(root->getContentSize(), Size(480, 320));

    auto* sprite = child<pf::Sprite>(root, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFrameName(), "a.png");
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_EQ(sprite->getColor(), pf::Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getOpacity(), 128);

    auto* fileSprite = child<pf::Sprite>(root, 2);
    ASSERT_NE(fileSprite, nullptr);
    // Only the file name is looked for, so the test does not depend on the folder part of the key.
    EXPECT_NE(fileSprite->getTextureKey().find("panel.png"), std::string::npos);
    EXPECT_EQ(fileSprite->getContentSize(), Size(40, 30));

    auto* nine = child<pf::Scale9Sprite>(root, 3);
    ASSERT_NE(nine, nullptr);
    // The preferred size changes how large the sprite is drawn, while the original size must stay
    // that of the image, 40 x 30.
    EXPECT_EQ(nine->getPreferredSize(), Size(100, 50));
    EXPECT_EQ(nine->getOriginalSize(), Size(40, 30));

    auto* label = child<pf::LabelTTF>(root, 4);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(label->getFontSize(), 15.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), pf::kTextAlignmentLeft);
    EXPECT_EQ(label->getVerticalAlignment(), pf::kVerticalTextAlignmentBottom);

    auto* bm = child<pf::LabelBMFont>(root, 5);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->getString(), "01");
    EXPECT_EQ(bm->getFntFile(), "digits.fnt");
    EXPECT_GT(bm->getContentSize().height, 0.0f);

    auto* menu = child<pf::Menu>(root, 6);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(menu->getPosition(), Point(0, 0));
    auto* image = child<pf::MenuItemImage>(menu, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isEnabled());
    ASSERT_NE(image->getSelectedImage(), nullptr);
    // A menu item has to take the size of its normal image, since that decides the area it covers.
    EXPECT_EQ(image->getContentSize(), static_cast<pf::Sprite*>(image->getNormalImage())->getContentSize());
    auto* spriteItem = child<pf::MenuItemSprite>(menu, 2);
    ASSERT_NE(spriteItem, nullptr);
    EXPECT_EQ(static_cast<pf::Sprite*>(spriteItem->getNormalImage())->getFrameName(), "b.png");

    auto* button = child<pf::ControlButton>(root, 7);
    ASSERT_NE(button, nullptr);
    // Titles, colours and backgrounds are stored per state, so normal and highlighted are read
    // separately to show that one does not overwrite the other.
    EXPECT_EQ(button->getTitleForState(pf::kControlStateNormal), "Go");
    EXPECT_EQ(button->getTitleForState(pf::kControlStateHighlighted), "Go!");
    EXPECT_EQ(button->getTitleTTFForState(pf::kControlStateNormal), "Verdana");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(pf::kControlStateNormal), 13.0f);
    EXPECT_EQ(button->getTitleColorForState(pf::kControlStateHighlighted), pf::Color3B(1, 2, 3));
    EXPECT_EQ(button->getBackgroundSpriteForState(pf::kControlStateNormal)->getFrameName(), "panel.png");
    EXPECT_EQ(button->getBackgroundSpriteForState(pf::kControlStateHighlighted)->getFrameName(), "a.png");
    EXPECT_EQ(button->getPreferredSize(), Size(80, 30));
    EXPECT_FALSE(button->isEnabled());

    auto* scroll = child<pf::ScrollView>(root, 8);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), Size(200, 100));
    EXPECT_EQ(scroll->getDirection(), pf::kScrollViewDirectionVertical);
    EXPECT_FALSE(scroll->isBounceable());
    // The default "container" handler loads the sub-file and makes it the container.
    EXPECT_EQ(scroll->getContainer()->getContentSize(), Size(200, 400));
    // One child shows that the nodes of the sub-file came along and not just its size.
    EXPECT_EQ(scroll->getContainer()->getChildrenCount(), 1u);

    auto* colour = child<pf::LayerColor>(root, 9);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getColor(), pf::Color3B(255, 0, 0));
    EXPECT_EQ(colour->getOpacity(), 64);
    EXPECT_EQ(colour->getContentSize(), Size(20, 10));

    auto* gradient = child<pf::LayerGradient>(root, 10);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), pf::Color3B(1, 1, 1));
    EXPECT_EQ(gradient->getEndColor(), pf::Color3B(2, 2, 2));
    EXPECT_EQ(gradient->getEndOpacity(), 7);
    EXPECT_EQ(gradient->getVector(), Point(1, 0));

    auto* rgba = child<pf::NodeRGBA>(root, 11);
    ASSERT_NE(rgba, nullptr);
    EXPECT_TRUE(rgba->isCascadeOpacityEnabled());
    EXPECT_EQ(rgba->getOpacity(), 9);
}

TEST_F(DesignerTest, MembersSelectorsAndCustomPropertiesReachTheirTargets)
{
    // The reader was built with this library before the loader was registered, so it must look
    // classes up while reading and not when it is constructed.
    library->registerNodeLoader("Probe", ProbeLoader::loader());
    Owner* owner = new Owner();
    // The owner is passed to the read and serves the whole tree, sub-files included. The cast
    // gives null if the root was not made by ProbeLoader.
    auto* root = dynamic_cast<Probe*>(reader->readNodeGraphFromFile("binding.ccbi", owner));
    ASSERT_NE(root, nullptr);

    // The file root is the "root" target, including for its own member.
    EXPECT_EQ(root->members["rootItself"], root);
    EXPECT_NE(dynamic_cast<pf::ControlButton*>(root->members["button"]), nullptr);
    EXPECT_NE(dynamic_cast<pf::Menu*>(owner->members["menu"]), nullptr);

    // A scope root takes its subtree's root members; its own member goes to the enclosing root.
    auto* inner = dynamic_cast<Probe*>(root->members["inner"]);
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(dynamic_cast<pf::Sprite*>(inner->members["innerSprite"]), nullptr);
    // Uses count because operator[] would add the missing entry and so change the map being
    // checked.
    EXPECT_EQ(root->members.count("innerSprite"), 0u);

    // A sub-file: its own root scope, the same owner, the entry's settings on top.
    auto* sub = dynamic_cast<Probe*>(root->members["sub"]);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getParent(), root);
    // The position from the entry in the outer file must win over whatever the sub-file's root
    // sets for itself.
    EXPECT_EQ(sub->getPosition(), Point(7, 8));
    EXPECT_NE(sub->members["childSprite"], nullptr);
    EXPECT_NE(owner->members["childOwned"], nullptr);
    EXPECT_TRUE(sub->loaded);

    // Selectors: the target answers first, then the owner for that same target.
    auto* menu = static_cast<pf::Menu*>(owner->members["menu"]);
    // target is the object that receives the call, whoever supplied the handler. Tag 4 has a
    // selector nobody knows: the item is still created but ends with neither handler nor target.
    struct Case {
        int tag;
        pf::Ref* target;
        bool bound;
    } cases[] = {{1, owner, true}, {2, root, true}, {3, root, true}, {4, nullptr, false}};
    for (const Case& c : cases) {
        auto* item = child<pf::MenuItem>(menu, c.tag);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getSelector() != nullptr, c.bound) << c.tag;
        EXPECT_EQ(item->getTarget(), c.target) << c.tag;
    }
    // Owner logs all questions put to it, so the list is searched for the one pair that matters:
    // the fallback name asked on behalf of the root.
    bool fallbackAskedWithRoot = false;
    for (const auto& ask : owner->menuAsks)
        fallbackAskedWithRoot = fallbackAskedWithRoot || (ask.first == "fallbackTap" && ask.second == root);
    EXPECT_TRUE(fallbackAskedWithRoot);
    EXPECT_EQ(logLinesContaining("menu selector not resolved: nobodyTap"), 1);

    auto* button = static_cast<pf::ControlButton*>(root->members["button"]);
    // Two events but a single entry: they share one registration whose mask combines both bits.
    ASSERT_EQ(button->handlers().size(), 1u);
    EXPECT_EQ(button->handlers()[0].target, owner);
    EXPECT_EQ(button->handlers()[0].events, pf::kControlEventTouchUpInside | pf::kControlEventTouchDown);

    // Custom properties keep their JSON kinds.
    ASSERT_EQ(root->custom.size(), 4u);
    EXPECT_EQ(root->custom.at("count").getKind(), pf::LayoutValue::Kind::Int);
    EXPECT_EQ(root->custom.at("count").asInt(), 3);
    EXPECT_EQ(root->custom.at("ratio").getKind(), pf::LayoutValue::Kind::Float);
    EXPECT_FLOAT_EQ(root->custom.at("ratio").asFloat(), 0.5f);
    EXPECT_TRUE(root->custom.at("on").asBool());
    EXPECT_EQ(root->custom.at("label").asString(), "x");

    // Unhandled names and wrong kinds are logged; loading goes on.
    EXPECT_EQ(logLinesContaining("member not bound: unknownMember"), 1);
    EXPECT_EQ(owner->label, nullptr);
    // The text contains the field name and the function name, so renaming Owner's label or
    // onAssignMember changes the line expected here.
    EXPECT_EQ(logLinesContaining("Assertion failed: (label), function onAssignMember"), 1);
    EXPECT_EQ(root->getChildrenCount(), 6u);
    owner->release();
}

TEST_F(DesignerTest, EachNodeIsBuiltInOrderAndJoinsItsParentBeforeItIsToldLoaded)
{
    // Loader, probe and owner all write to this one list, which is what makes the order between
    // them visible.
    std::vector<std::string> events;
    ProbeLoader* loader = ProbeLoader::loader();
    loader->events = &events;
    library->registerNodeLoader("Probe", loader);
    Owner* owner = new Owner();
    owner->events = &events;
    Node* root = reader->readNodeGraphFromFile("order.ccbi", owner);
    ASSERT_NE(root, nullptr);
    // The loader writes "create", the probe's overrides write "props", "custom", "child" and
    // "loaded", and the owner writes "member". A node's own children are therefore in place before
    // it is told that it is loaded.
    const std::vector<std::string> expected = {"create", "props", "member", "custom", "child", "loaded"};
    EXPECT_EQ(events, expected);
    auto* probe = static_cast<Probe*>(owner->members["probe"]);
    EXPECT_EQ(probe->parentWhenLoaded, root);
    // The tree has not been put into a running scene, so loading must not start it.
    EXPECT_FALSE(probe->isRunning());
    owner->release();
}

TEST_F(DesignerTest, BrokenFilesGiveNoNode)
{
    for (const char* name : {"missing.ccbi", "notjson.ccbi", "wrongformat.ccbi", "noroot.ccbi", ""}) {
        // Cleared for each name so that the count below belongs to this file alone: a failed read
        // logs exactly one line.
        pf::LogCapture::clear();
        EXPECT_EQ(reader->readNodeGraphFromFile(name), nullptr) << name;
        EXPECT_EQ(logLinesContaining("pf: layout"), 1) << name;
    }
}

TEST_F(DesignerTest, ASelfIncludingFileStopsAtTheDepthLimit)
{
    Node* root = reader->readNodeGraphFromFile("self.ccbi");
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Walks down while there is exactly one child and counts the steps. The innermost node has
    // none, because its own inclusion was refused.
    for (Node* n = root; n->getChildrenCount() == 1; n = n->getChildren().front())
        ++depth;
    // The file read first uses up one level, so the steps below it are one fewer: a limit of 4
    // would give the root and three nested copies.
    EXPECT_EQ(depth, pf::LayoutReader::kMaxSubFileDepth - 1);
    EXPECT_EQ(logLinesContaining("nested too deep"), 1);
}

TEST_F(DesignerTest, BadNodesAndValuesAreLoggedAndSkipped)
{
    Node* root = reader->readNodeGraphFromFile("lenient.ccbi");
    ASSERT_NE(root, nullptr);
    // With an unknown kind there is no loader to fall back on, so the entry gives no node at all.
    EXPECT_EQ(root->getChildByTag(1), nullptr);
    EXPECT_EQ(logLinesContaining("unknown kind 'Whatever'"), 1);
    // An unknown class falls back to its kind's loader.
    EXPECT_NE(child<pf::Sprite>(root, 2), nullptr);
    EXPECT_EQ(logLinesContaining("no loader for class 'NoSuchClass', read as Sprite"), 1);
    // Bad values are dropped one by one; good ones on the same node still apply.
    Node* n3 = root->getChildByTag(3);
    ASSERT_NE(n3, nullptr);
    EXPECT_FALSE(n3->isVisible());
    // The rejected position leaves the node at its default and does not take part of the bad
    // value.
    EXPECT_EQ(n3->getPosition(), Point(0, 0));
    EXPECT_EQ(logLinesContaining("'position' has a bad value"), 1);
    EXPECT_EQ(logLinesContaining("'opacity' has a bad value"), 1);
    EXPECT_EQ(logLinesContaining("'contentSize' has a bad value"), 1);
    EXPECT_EQ(logLinesContaining("property 'frame' (image) ignored"), 1);
    EXPECT_EQ(logLinesContaining("property 'flavour' (string) ignored"), 1);
    // A missing picture costs only the picture; the sprite itself is still created.
    EXPECT_NE(child<pf::Sprite>(root, 4), nullptr);
    // Either message will do, as the name may be looked up as a frame or as an image file, but
    // together they must appear only once.
    EXPECT_EQ(logLinesContaining("sprite frame 'missing-too.png' not found") +
                  logLinesContaining("image 'missing-too.png' not found"),
              1);
    // One entry that gives no node must not stop the next, so tag 6 is still there.
    EXPECT_EQ(root->getChildByTag(5), nullptr);
    EXPECT_NE(root->getChildByTag(6), nullptr);
    EXPECT_EQ(logLinesContaining("\"children\" is not an array"), 1);
}

TEST_F(DesignerTest, LibraryRetainsAndReplacesLoaders)
{
    pf::NodeLoaderLibrary* lib = pf::NodeLoaderLibrary::library();
    pf::NodeLoader* first = pf::NodeLoader::loader();
    pf::NodeLoader* second = pf::NodeLoader::loader();
    // Read from the object and not assumed, so the checks below measure only what the library adds
    // and gives back.
    const unsigned int base = first->retainCount();
    lib->registerNodeLoader("X", first);
    EXPECT_EQ(first->retainCount(), base + 1);
    lib->registerNodeLoader("X", second);
    // Replacing must release the earlier loader; otherwise each new registration under a used name
    // would leak one.
    EXPECT_EQ(first->retainCount(), base);
    EXPECT_EQ(lib->getNodeLoader("X"), second);
    lib->unregisterNodeLoader("X");
    EXPECT_EQ(lib->getNodeLoader("X"), nullptr);

    // The shared library is one per process and knows the base kinds; a fresh default one is new each time.
    EXPECT_EQ(pf::NodeLoaderLibrary::sharedNodeLoaderLibrary(), pf::NodeLoaderLibrary::sharedNodeLoaderLibrary());
    EXPECT_NE(pf::NodeLoaderLibrary::sharedNodeLoaderLibrary()->getNodeLoader("ScrollView"), nullptr);
    EXPECT_NE(pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary(),
              pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
}

TEST_F(DesignerTest, ResolutionScaleIsClassWideAndResetBetweenTests)
{
    // The scale is static and other tests here leave 2.0 or 1.5 behind, so this first check holds
    // only if a reset runs between tests.
    EXPECT_FLOAT_EQ(pf::LayoutReader::getResolutionScale(), 1.0f);
    pf::LayoutReader::setResolutionScale(2.5f);
    EXPECT_FLOAT_EQ(pf::LayoutReader::getResolutionScale(), 2.5f);
    // Calls the reset directly, so the return to 1.0 is shown within this test, whatever order the
    // tests run in.
    pf::test::resetAll();
    EXPECT_FLOAT_EQ(pf::LayoutReader::getResolutionScale(), 1.0f);
}
