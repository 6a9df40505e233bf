// Loads every layout file under content/ with a recording owner and checks
// it against content/layouts/bindings.json: each member its screen binds is
// there, once, with the right kind, holding the tagged children it expects,
// and the file names no member, selector or control its screen does not.

#include "pf/designer/LayoutReader.h"

#include "pf/base/Log.h"
#include "pf/designer/MemberAssigner.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/ScrollView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Scale9Sprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/LayerGradient.h"
#include "pf/scene/NodeRGBA.h"
#include "support/TempDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Takes every member and answers every selector, like the screen would.
struct RecordingOwner : pf::Ref, pf::MemberAssigner, pf::SelectorResolver {
    // Answers yes for each name, so the owner never decides whether a member passes; the names and
    // nodes are collected by the binding observer set in the test.
    bool onAssignMember(pf::Ref*, const std::string&, pf::Node*) override { return true; }
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref*, const std::string&) override
    {
        // One handler serves for all names, which keeps the owner from rejecting a misspelt one.
        // Spelling is checked afterwards against the manifest's "selectors" list.
        return menu_selector(RecordingOwner::tapped);
    }
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref*, const std::string&) override
    {
        return control_selector(RecordingOwner::pressed);
    }
    void tapped(pf::Ref*) {}
    void pressed(pf::Ref*, pf::ControlEvent) {}
};

// The cast accepts subclasses, so a binding may name a base kind and still match a more derived
// node. A null node gives false.
template <class T> bool is(pf::Node* node)
{
    return dynamic_cast<T*>(node) != nullptr;
}

// Maps the kind names used in bindings.json to cast tests. A kind that the manifest uses needs a
// row here, or the test stops with "unknown kind". The table is built once, on the first call.
const std::map<std::string, std::function<bool(pf::Node*)>>& kinds()
{
    static const std::map<std::string, std::function<bool(pf::Node*)>> table = {
        {"Node", is<pf::Node>},
        {"Layer", is<pf::Layer>},
        {"LayerColor", is<pf::LayerColor>},
        {"LayerGradient", is<pf::LayerGradient>},
        {"NodeRGBA", is<pf::NodeRGBA>},
        {"Sprite", is<pf::Sprite>},
        {"NineSlice", is<pf::Scale9Sprite>},
        {"LabelTTF", is<pf::LabelTTF>},
        {"LabelBMFont", is<pf::LabelBMFont>},
        {"Menu", is<pf::Menu>},
        {"MenuItem", is<pf::MenuItem>},
        {"MenuItemImage", is<pf::MenuItemImage>},
        {"MenuItemSprite", is<pf::MenuItemSprite>},
        {"ControlButton", is<pf::ControlButton>},
        {"ScrollView", is<pf::ScrollView>},
    };
    return table;
}

// A file that can't be opened leaves the text empty, which fails the parse. That failure is
// recorded but doesn't stop the test, since a function returning a value can't use the ASSERT_
// macros, so callers must still check the shape of the result.
Json::Value readJson(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Json::Value value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text.str(), value)) << path << ": " << reader.getFormattedErrorMessages();
#pragma GCC diagnostic pop
    return value;
}

// The set drops order and repeats. A missing manifest key arrives here as a null value and gives
// an empty set, so leaving out "selectors" means that the layout must have none.
std::set<std::string> names(const Json::Value& list)
{
    std::set<std::string> out;
    for (const Json::Value& v : list)
        out.insert(v.asString());
    return out;
}

// Log lines a valid layout may leave: root members and custom classes are
// for the screen's own classes, which this check does not register.
bool expectedLine(const std::string& line)
{
    return line.find("member not bound") != std::string::npos || line.find("no loader for class") != std::string::npos;
}

} // namespace

// Manifest and directory are checked against each other in both directions: each layout found must
// have an entry, and erases its key from unchecked, so a key left at the end is an entry without a
// file. Members, selectors and controls are compared both ways too.
TEST(LayoutValidator, EveryContentLayoutHoldsWhatItsScreenBinds)
{
    const fs::path content = fs::path(bimtest::sourceDir()) / "content";
    pf::FileUtils::shared()->setResourceRoot(content.string());
    pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images"});
    pf::Director::shared()->setWinSizeOverride(pf::Size(480.0f, 320.0f));

    const Json::Value manifest = readJson(content / "layouts" / "bindings.json");
    ASSERT_TRUE(manifest.isObject());
    std::set<std::string> unchecked;
    for (const std::string& key : manifest.getMemberNames())
        unchecked.insert(key);

    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        const std::string file = entry.path().filename().string();
        // The suffix is 12 characters long. The length test must come first, because the
        // subtraction would wrap around for a shorter name. bindings.json has 13 characters and
        // ends in "indings.json", so it is passed over.
        if (!entry.is_regular_file() || file.size() < 12 || file.compare(file.size() - 12, 12, ".layout.json") != 0)
            continue;
        ++files;
        // Keys are relative to content/ and use forward slashes on every platform, so a file
        // a.layout.json in content/layouts has the key "layouts/a.layout.json".
        const std::string key = fs::relative(entry.path(), content).generic_string();
        SCOPED_TRACE(key);
        unchecked.erase(key);
        // The manifest is const, so looking up an absent key gives a null value instead of adding
        // one, and the assert below catches it.
        const Json::Value& expected = manifest[key];
        ASSERT_TRUE(expected.isObject()) << "no entry in content/layouts/bindings.json";

        // A multimap keeps both nodes when a name is bound twice, which lets the count below tell
        // one from two. A plain map would hide the duplicate.
        std::multimap<std::string, pf::Node*> members;
        std::set<std::string> selectors;
        std::set<std::string> controls;
        pf::LayoutReader* reader = new pf::LayoutReader(pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        // Must be set before the read, as it is the source of all three collections. They are
        // captured by reference and belong to this pass of the loop, so no name carries over to
        // the next file.
        reader->setBindingObserver([&](const pf::LayoutReader::Binding& b) {
            using Kind = pf::LayoutReader::Binding::Kind;
            if (b.kind == Kind::Member) members.emplace(b.name, b.node);
            if (b.kind == Kind::MenuSelector) {
                selectors.insert(b.name);
                EXPECT_TRUE(b.bound) << "selector " << b.name;
            }
            if (b.kind == Kind::ControlSelector) {
                controls.insert(b.name);
                EXPECT_TRUE(b.bound) << "control " << b.name;
            }
        });
        auto* owner = new RecordingOwner();
        // Drops lines left by the previous layout, so that a failure below is reported under the
        // right file.
        pf::LogCapture::clear();
        pf::Node* root = reader->readNodeGraphFromFile(entry.path().string(), owner);
        ASSERT_NE(root, nullptr);
        for (const std::string& line : pf::LogCapture::engineLines())
            if (!expectedLine(line)) ADD_FAILURE() << line;

        const Json::Value& expectedMembers = expected["members"];
        std::set<std::string> memberNames;
        for (const std::string& name : expectedMembers.getMemberNames()) {
            memberNames.insert(name);
            EXPECT_EQ(members.count(name), 1u) << "member " << name;
            auto found = members.find(name);
            // The count above has already reported a missing member. A duplicated one goes on, and
            // one of its nodes is checked for kind and tags.
            if (found == members.end()) continue;
            const std::string kind = expectedMembers[name].asString();
            // Has to be fatal, because at() on the next line would throw for a kind that isn't in
            // the table.
            ASSERT_EQ(kinds().count(kind), 1u) << "unknown kind " << kind;
            EXPECT_TRUE(kinds().at(kind)(found->second)) << "member " << name << " is not a " << kind;
            // A member without an entry under "tags" gives a null value here and the loop runs
            // zero times.
            for (const Json::Value& tag : expected["tags"][name])
                EXPECT_NE(found->second->getChildByTag(tag.asInt()), nullptr) << name << " has no child tagged " << tag;
        }
        for (const auto& m : members)
            EXPECT_EQ(memberNames.count(m.first), 1u) << "member " << m.first << " is bound by no screen";
        // Both sides are sets, so several items may share one selector, while a name on just one
        // side fails.
        EXPECT_EQ(selectors, names(expected["selectors"]));
        EXPECT_EQ(controls, names(expected["controls"]));

        owner->release();
        reader->release();
    }
    // Without this, an empty or wrong content directory would pass with nothing checked.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(unchecked.empty()) << "bindings.json names a missing layout: " << *unchecked.begin();
}
