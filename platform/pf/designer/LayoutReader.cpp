/*
 * Turns a JSON layout document into a tree of nodes. A file is read, parsed and checked, then its
 * root description is built: a loader creates the node, properties go through that loader's
 * handlers, selectors and members are bound to the owner or the scope's root, and children are
 * built and added the same way. Sub-file entries go back through the file-reading step. Owner,
 * depth and current file name are reader state, saved and restored round nested reads. Bad entries
 * are logged and skipped, so one wrong value does not stop the rest.
 */
#include "pf/designer/LayoutReader.h"

#include "pf/base/Log.h"
#include "pf/designer/MemberAssigner.h"
#include "pf/designer/NodeLoader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/designer/NodeLoaderListener.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/nodes/Control.h"
#include "pf/nodes/MenuItem.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Node.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <vector>

namespace pf {

// One scope starts with each file, and another below a node marked "scopeRoot". It lives on the
// stack of the call that opened it, which is enough because the children are finished before that
// call returns.
struct LayoutReader::Scope {
    // The "root" target of the members and selectors read in this scope.
    Node* root = nullptr;
};

namespace {

// Shared by all readers. It multiplies values given in "scaled" units; at 1 they equal plain
// points.
float s_resolutionScale = 1.0f;

// The value type decides both how the JSON is checked and converted and which loader handler
// receives the result.
enum class PropType {
    Position,
    Point,
    Size,
    ScaleLock,
    Degrees,
    Float,
    FloatScale,
    Integer,
    IntegerLabeled,
    Check,
    Byte,
    Color3,
    SpriteFrame,
    String,
    FontTTF,
    FntFile,
    SubFile,
    // A map from control state to a value of the base type.
    PerStateString,
    PerStateFont,
    PerStateFloatScale,
    PerStateColor,
    PerStateImage,
};

// Ties a property name in the file to its value type; the position in the table below is also the
// order of application.
struct PropInfo {
    const char* name;
    PropType type;
};

// Known properties, in the order they are applied: images, text and fonts
// first (they give a node its natural size), then sizes, then sub-files (a
// scroll view's container is read against the view size), then placement and
// the rest, so a size or position in the file wins over the natural one.
constexpr PropInfo kProps[] = {
    {"frame", PropType::SpriteFrame},
    {"file", PropType::SpriteFrame},
    {"normal", PropType::SpriteFrame},
    {"selected", PropType::SpriteFrame},
    {"disabled", PropType::SpriteFrame},
    {"fntFile", PropType::FntFile},
    {"string", PropType::String},
    {"fontName", PropType::FontTTF},
    {"fontSize", PropType::FloatScale},
    {"dimensions", PropType::Size},
    {"hAlign", PropType::IntegerLabeled},
    {"vAlign", PropType::IntegerLabeled},
    {"title", PropType::PerStateString},
    {"titleFont", PropType::PerStateFont},
    {"titleSize", PropType::PerStateFloatScale},
    {"titleColor", PropType::PerStateColor},
    {"background", PropType::PerStateImage},
    {"startColor", PropType::Color3},
    {"endColor", PropType::Color3},
    {"startOpacity", PropType::Byte},
    {"endOpacity", PropType::Byte},
    {"vector", PropType::Point},
    {"direction", PropType::IntegerLabeled},
    {"bounces", PropType::Check},
    {"contentSize", PropType::Size},
    {"viewSize", PropType::Size},
    {"preferredSize", PropType::Size},
    {"container", PropType::SubFile},
    {"anchorPoint", PropType::Point},
    {"ignoreAnchorPointForPosition", PropType::Check},
    {"position", PropType::Position},
    {"scale", PropType::ScaleLock},
    {"rotation", PropType::Degrees},
    {"flipX", PropType::Check},
    {"flipY", PropType::Check},
    {"visible", PropType::Check},
    {"tag", PropType::Integer},
    {"z", PropType::Integer},
    {"color", PropType::Color3},
    {"opacity", PropType::Byte},
    {"cascadeOpacity", PropType::Check},
    {"cascadeColor", PropType::Check},
    {"enabled", PropType::Check},
    {"zoomOnTouchDown", PropType::Check},
    {"touchEnabled", PropType::Check},
    {"keypadEnabled", PropType::Check},
};

// Returns an entry of the static table, so the pointer stays valid, or null for a name that only a
// custom loader may know.
const PropInfo* findProp(const std::string& name)
{
    for (const PropInfo& entry : kProps)
        if (name == entry.name) return &entry;
    return nullptr;
}

// A word allowed in place of a number, valid only for the property it is listed with: "center" is
// looked up separately for hAlign and vAlign.
struct Label {
    const char* property;
    const char* label;
    int value;
};

// The label loaders cast these numbers straight to their alignment enums, so a change here or
// there must be made in both places.
constexpr Label kLabels[] = {
    {"hAlign", "left", 0},          {"hAlign", "center", 1},      {"hAlign", "right", 2},
    {"vAlign", "top", 0},           {"vAlign", "center", 1},      {"vAlign", "bottom", 2},
    {"direction", "horizontal", 0}, {"direction", "vertical", 1}, {"direction", "both", 2},
};

// Must match the suffixes that ControlButtonLoader splits off; a state added only here would pass
// the check but reach no button setter.
constexpr const char* kStates[] = {"normal", "highlighted", "disabled", "selected"};

struct EventName {
    const char* name;
    ControlEvent event;
};

// The values are bits, combined with OR when an entry lists several events.
constexpr EventName kEvents[] = {
    {"touchDown", kControlEventTouchDown},
    {"touchDragInside", kControlEventTouchDragInside},
    {"touchDragOutside", kControlEventTouchDragOutside},
    {"touchDragEnter", kControlEventTouchDragEnter},
    {"touchDragExit", kControlEventTouchDragExit},
    {"touchUpInside", kControlEventTouchUpInside},
    {"touchUpOutside", kControlEventTouchUpOutside},
    {"touchCancel", kControlEventTouchCancel},
    {"valueChanged", kControlEventValueChanged},
};

// jsoncpp throws on a conversion of the wrong type, so every read checks first.
std::string stringMember(const Json::Value& object, const char* key)
{
    // The lookup by key below needs an object, so arrays and scalars are turned away first. A
    // missing key and a value that is not a string both give an empty string, which callers treat
    // as "not given".
    if (!object.isObject()) return std::string();
    const Json::Value& v = object[key];
    return v.isString() ? v.asString() : std::string();
}

bool readNumber(const Json::Value& v, float& out)
{
    // Booleans are refused explicitly, so true never passes for 1 even if the JSON library counts
    // it as numeric. On failure out keeps its old value, which callers use for defaults.
    if (!v.isNumeric() || v.isBool()) return false;
    out = static_cast<float>(v.asDouble());
    return true;
}

bool readInt(const Json::Value& v, int& out)
{
    if (!v.isInt() || v.isBool()) return false;
    out = v.asInt();
    return true;
}

// {a, b} or [a, b].
bool readPair(const Json::Value& v, const char* a, const char* b, float& first, float& second)
{
    // An array must have exactly two entries. If the second number is bad, first may already be
    // written, so callers use the outputs only when the result is true.
    if (v.isArray()) return v.size() == 2 && readNumber(v[0u], first) && readNumber(v[1u], second);
    return v.isObject() && readNumber(v[a], first) && readNumber(v[b], second);
}

bool readColor(const Json::Value& v, Color3B& out)
{
    // Collected as ints first, so that the range can be checked before the narrowing: [255, 128,
    // 0] is accepted, while [256, 0, 0] fails instead of wrapping to 0. The output is written only
    // when all three channels are good.
    int rgb[3] = {0, 0, 0};
    if (v.isArray()) {
        if (v.size() != 3) return false;
        for (Json::ArrayIndex i = 0; i < 3; ++i)
            if (!readInt(v[i], rgb[i])) return false;
    } else if (v.isObject()) {
        const char* keys[3] = {"r", "g", "b"};
        for (int i = 0; i < 3; ++i)
            if (!readInt(v[keys[i]], rgb[i])) return false;
    } else {
        return false;
    }
    for (int c : rgb)
        if (c < 0 || c > 255) return false;
    out = Color3B(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                  static_cast<unsigned char>(rgb[2]));
    return true;
}

// A unit's factor along one axis, or false for an unknown unit.
bool unitFactor(const std::string& unit, float parentLength, float& factor)
{
    // An absent unit means points. For percent the factor is a hundredth of the parent's length:
    // with a width of 480 it is 4.8, so a value of 50 becomes 240.
    if (unit.empty() || unit == "points")
        factor = 1.0f;
    else if (unit == "scaled")
        factor = s_resolutionScale;
    else if (unit == "percent")
        factor = parentLength / 100.0f;
    else
        return false;
    return true;
}

bool readPosition(const Json::Value& v, const Size& parent, Point& out)
{
    float x = 0.0f, y = 0.0f;
    if (!readPair(v, "x", "y", x, y)) return false;
    // For a position given as an array both lookups return an empty string, so it is in points
    // from the bottom left corner.
    const std::string unit = stringMember(v, "unit");
    float fx = 1.0f, fy = 1.0f;
    if (!unitFactor(unit, parent.width, fx) || !unitFactor(unit, parent.height, fy)) return false;
    x *= fx;
    y *= fy;
    // The unit is applied before the corner. In a 480 by 320 parent, x 10 and y 20 in percent
    // become 48 and 64; with "topLeft" y is then measured from the top, 320 - 64 = 256.
    const std::string corner = stringMember(v, "corner");
    if (corner.empty() || corner == "bottomLeft") {
    } else if (corner == "topLeft") {
        y = parent.height - y;
    } else if (corner == "topRight") {
        x = parent.width - x;
        y = parent.height - y;
    } else if (corner == "bottomRight") {
        x = parent.width - x;
    } else {
        // An unknown corner makes the whole position bad instead of falling back to the bottom
        // left.
        return false;
    }
    out = Point(x, y);
    return true;
}

bool readSize(const Json::Value& v, const Size& parent, Size& out)
{
    float w = 0.0f, h = 0.0f;
    if (!readPair(v, "w", "h", w, h)) return false;
    const std::string unit = stringMember(v, "unit");
    float fw = 1.0f, fh = 1.0f;
    if (!unitFactor(unit, parent.width, fw) || !unitFactor(unit, parent.height, fh)) return false;
    // Each axis uses its own parent length: 50 by 100 percent in a 480 by 320 parent gives 240 by
    // 320.
    out = Size(w * fw, h * fh);
    return true;
}

bool readScale(const Json::Value& v, Point& out)
{
    float x = 1.0f, y = 1.0f;
    // A bare number scales both axes alike and is never multiplied by the resolution scale; only
    // the object form can ask for that.
    if (readNumber(v, x)) {
        out = Point(x, x);
        return true;
    }
    if (!v.isObject() || !readNumber(v["x"], x) || !readNumber(v["y"], y)) return false;
    const Json::Value& scaled = v["scaled"];
    // With a resolution scale of 2, x 1 and y 2 become 2 and 4. A "scaled" that is not a boolean
    // is ignored.
    if (scaled.isBool() && scaled.asBool()) {
        x *= s_resolutionScale;
        y *= s_resolutionScale;
    }
    out = Point(x, y);
    return true;
}

// A number, or {"value": n, "scaled": true} for one in scaled units.
bool readFloatScale(const Json::Value& v, float& out)
{
    if (readNumber(v, out)) return true;
    if (!v.isObject() || !readNumber(v["value"], out)) return false;
    const Json::Value& scaled = v["scaled"];
    // With a resolution scale of 2, a value of 12 marked as scaled becomes 24; a bare 12 stays 12.
    if (scaled.isBool() && scaled.asBool()) out *= s_resolutionScale;
    return true;
}

bool readLabeled(const std::string& property, const Json::Value& v, int& out)
{
    // A number is passed on without being checked against the label table; only words are looked
    // up, and only among those of this property.
    if (readInt(v, out)) return true;
    if (!v.isString()) return false;
    const std::string label = v.asString();
    for (const Label& l : kLabels) {
        if (property == l.property && label == l.label) {
            out = l.value;
            return true;
        }
    }
    return false;
}

// A name is a sheet frame when the shared cache knows it, else an image file.
SpriteFrame* readImage(const Json::Value& v)
{
    std::string frameName;
    std::string fileName;
    if (v.isString()) {
        frameName = v.asString();
        // A plain string is ambiguous, so the cache decides: an unknown name moves to fileName and
        // is loaded as an image below. The object form states which one is meant and skips this
        // test.
        if (!SpriteFrameCache::shared()->spriteFrameByName(frameName)) {
            fileName = frameName;
            frameName.clear();
        }
    } else if (v.isObject()) {
        frameName = stringMember(v, "frame");
        fileName = stringMember(v, "file");
    }
    // A frame name takes precedence over a file name. If the frame is missing the result is null;
    // the file is not tried instead.
    if (!frameName.empty()) {
        SpriteFrame* frame = SpriteFrameCache::shared()->spriteFrameByName(frameName);
        if (!frame) log("pf: layout: sprite frame '%s' not found", frameName.c_str());
        return frame;
    }
    // Reached with an empty name when the value is of another type or the object names no image;
    // the caller reports a wrong type.
    if (fileName.empty()) return nullptr;
    Texture2D* texture = TextureCache::shared()->addImage(fileName);
    if (!texture) {
        log("pf: layout: image '%s' not found", fileName.c_str());
        return nullptr;
    }
    // A loose image becomes a frame that covers the whole texture, so loaders handle sheet frames
    // and files alike.
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                                                           static_cast<float>(texture->getPixelsHigh())));
    if (frame) frame->setName(fileName);
    return frame;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The length is compared first because the unsigned subtraction would wrap round for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

LayoutReader::LayoutReader(NodeLoaderLibrary* library) : m_library(library)
{
    // The reader holds its own reference to the library until the destructor gives it back. A null
    // library is accepted here and refused when a file is read.
    if (m_library) m_library->retain();
}

LayoutReader::~LayoutReader()
{
    safeRelease(m_library);
}

float LayoutReader::getResolutionScale()
{
    return s_resolutionScale;
}

void LayoutReader::setResolutionScale(float scale)
{
    // The reset registered on the next line puts the scale back to 1. It has to, because the value
    // is static and would otherwise outlive the reader that used it.
    s_resolutionScale = scale;
    SingletonRegistry::add(&s_resolutionScale, SingletonRegistry::kSeams, [] { s_resolutionScale = 1.0f; });
}

std::string LayoutReader::layoutFileName(const std::string& designerName)
{
    // Replaces a designer extension with the layout one: "a/menu.ccb" loses its last 4 characters
    // and gets kLayoutExtension after "a/menu". The comparison is case-sensitive, and a name with
    // another ending is returned unchanged.
    for (const char* ext : {".ccbi", ".ccb"}) {
        if (endsWith(designerName, ext))
            return designerName.substr(0, designerName.size() - std::strlen(ext)) + kLayoutExtension;
    }
    return designerName;
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName, Ref* owner)
{
    // Without a given parent size the window size stands in for it, so percentages and corners at
    // the root refer to the window.
    return readNodeGraphFromFile(fileName, owner, Director::shared()->getWinSize());
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName, Ref* owner, const Size& parentSize)
{
    if (!m_library) {
        log("pf: layout '%s': reader without a loader library", fileName.c_str());
        return nullptr;
    }
    // The depth also counts sub-file entries, so a file that includes itself ends with a log line
    // instead of endless recursion.
    if (m_depth >= kMaxSubFileDepth) {
        log("pf: layout '%s': sub-files nested too deep", fileName.c_str());
        return nullptr;
    }
    // A loader can call back into this reader during a read, so the outer owner and file name are
    // kept here and put back afterwards, whether the inner read succeeded or not.
    Ref* const savedOwner = m_owner;
    const std::string savedFile = m_currentFile;
    m_owner = owner;
    ++m_depth;
    NodeLoader* loader = nullptr;
    Node* root = readFile(fileName, parentSize, nullptr, &loader);
    // The root is reported only once its whole tree is built, and while the owner of this read is
    // still set. It has no parent from this read at that point.
    if (root) notifyLoaded(root, loader);
    --m_depth;
    m_owner = savedOwner;
    m_currentFile = savedFile;
    return root;
}

Node* LayoutReader::readFile(const std::string& fileName, const Size& parentSize, Node* sizingParent,
                             NodeLoader** rootLoader)
{
    const std::string name = layoutFileName(fileName);
    std::vector<unsigned char> bytes;
    // The name is logged after its extension was replaced, so the message shows the file that was
    // really looked for.
    if (name.empty() || !FileUtils::shared()->readFile(name, bytes)) {
        log("pf: layout '%s' not found", name.c_str());
        return nullptr;
    }
    Json::Value document;
    std::string errors;
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader jsonReader;
        const char* begin = reinterpret_cast<const char*>(bytes.data());
        // The last argument turns off the collecting of comments. A parse failure is carried out
        // of this block by the error text.
        if (!jsonReader.parse(begin, begin + bytes.size(), document, false))
            errors = jsonReader.getFormattedErrorMessages();
#pragma GCC diagnostic pop
    }
    if (!errors.empty()) {
        log("pf: layout '%s' is not valid JSON: %s", name.c_str(), errors.c_str());
        return nullptr;
    }
    // The format test also rejects documents that are not objects, since stringMember returns an
    // empty string for them; the lookup of "root" below relies on that.
    if (stringMember(document, "format") != kFormat) {
        log("pf: layout '%s' is not a %s document", name.c_str(), kFormat);
        return nullptr;
    }
    const Json::Value& rootDesc = document["root"];
    if (!rootDesc.isObject()) {
        log("pf: layout '%s' has no root node", name.c_str());
        return nullptr;
    }
    // Set only after the checks, so a file that fails them leaves the previous name in place. From
    // here on, log messages name this file.
    m_currentFile = name;
    // A fresh scope per file: members aimed at "root" inside a sub-file go to that sub-file's
    // root, not to the including file's.
    Scope scope;
    return buildNode(rootDesc, sizingParent, parentSize, scope, rootLoader);
}

NodeLoader* LayoutReader::loaderFor(const Json::Value& desc, const std::string& kind)
{
    // A custom class has priority over the kind. If the library has no loader for it, the node is
    // still built as its kind, so a layout can be shown without the custom class.
    const std::string className = stringMember(desc, "class");
    if (!className.empty()) {
        if (NodeLoader* loader = m_library->getNodeLoader(className)) return loader;
        log("pf: layout '%s': no loader for class '%s', read as %s", m_currentFile.c_str(), className.c_str(),
            kind.empty() ? "nothing" : kind.c_str());
    }
    if (kind.empty()) {
        log("pf: layout '%s': node without a kind skipped", m_currentFile.c_str());
        return nullptr;
    }
    NodeLoader* loader = m_library->getNodeLoader(kind);
    if (!loader) log("pf: layout '%s': unknown kind '%s' skipped", m_currentFile.c_str(), kind.c_str());
    return loader;
}

Node* LayoutReader::buildNode(const Json::Value& desc, Node* parent, const Size& parentSize, Scope& scope,
                              NodeLoader** usedLoader)
{
    // Builds one description and its subtree. On success usedLoader receives the loader that made
    // the node, which the caller needs for the load notice; on null it is left untouched.
    // Attaching the node to its parent is left to the caller.
    if (!desc.isObject()) {
        log("pf: layout '%s': a node is not an object", m_currentFile.c_str());
        return nullptr;
    }
    const std::string kind = stringMember(desc, "kind");

    if (kind == "SubFile") {
        const std::string file = stringMember(desc, "file");
        if (file.empty()) {
            log("pf: layout '%s': sub-file without a file name", m_currentFile.c_str());
            return nullptr;
        }
        // Checked here as well as in readNodeGraphFromFile, because a sub-file entry goes directly
        // to readFile and would otherwise bypass the limit.
        if (m_depth >= kMaxSubFileDepth) {
            log("pf: layout '%s': sub-files nested too deep", file.c_str());
            return nullptr;
        }
        // readFile replaces the current file name, so it is restored before the entry's own
        // settings are applied; their messages then name the including file.
        const std::string outerFile = m_currentFile;
        NodeLoader* loader = nullptr;
        ++m_depth;
        Node* node = readFile(m_rootPath + file, parentSize, parent, &loader);
        --m_depth;
        m_currentFile = outerFile;
        if (!node) return nullptr;
        // The entry's own settings go over those of the sub-file's root, and
        // its member belongs to the including scope.
        applyProperties(desc, node, parent, parentSize, loader);
        bindMember(desc, node, scope);
        assignCustomProperties(desc, node);
        *usedLoader = loader;
        return node;
    }

    NodeLoader* loader = loaderFor(desc, kind);
    if (!loader) return nullptr;
    // The parent is passed for information only; the node is not yet its child.
    Node* node = loader->createNode(parent, this);
    if (!node) {
        log("pf: layout '%s': the loader of a %s node built nothing", m_currentFile.c_str(), kind.c_str());
        return nullptr;
    }
    Scope ownScope;
    Scope* childScope = &scope;
    // The first node built in a file becomes the scope's root. A later node marked "scopeRoot"
    // opens a new scope for its children only: its own member and selectors are still bound in the
    // outer one.
    if (!scope.root) {
        scope.root = node;
    } else if (desc["scopeRoot"].isBool() && desc["scopeRoot"].asBool()) {
        ownScope.root = node;
        childScope = &ownScope;
    }

    // Properties come before children because readChild takes the parent's content size as the
    // base for percentages and corners. With the children first, they would be placed against a
    // size that is not final.
    applyProperties(desc, node, parent, parentSize, loader);
    bindSelectors(desc, node, scope);
    bindMember(desc, node, scope);
    assignCustomProperties(desc, node);

    const Json::Value& children = desc["children"];
    if (children.isArray()) {
        // A child that cannot be built is skipped and its siblings are still read.
        for (const Json::Value& child : children)
            readChild(child, node, *childScope);
    } else if (!children.isNull()) {
        log("pf: layout '%s': \"children\" is not an array", m_currentFile.c_str());
    }
    *usedLoader = loader;
    return node;
}

Node* LayoutReader::readChild(const Json::Value& desc, Node* parent, Scope& scope)
{
    NodeLoader* loader = nullptr;
    // The child's whole subtree is built before it is attached, and its size base is the parent's
    // content size at this moment.
    Node* node = buildNode(desc, parent, parent->getContentSize(), scope, &loader);
    if (!node) return nullptr;
    parent->addChild(node);
    // Sent after addChild, so a listener already finds its parent. A sub-file's root is also
    // reported here, once, after the including entry's settings have been applied.
    notifyLoaded(node, loader);
    return node;
}

void LayoutReader::notifyLoaded(Node* node, NodeLoader* loader)
{
    // Nodes that do not implement the listener are passed over silently.
    if (auto* listener = dynamic_cast<NodeLoaderListener*>(node)) listener->onNodeLoaded(node, loader);
}

void LayoutReader::applyProperties(const Json::Value& desc, Node* node, Node* parent, const Size& parentSize,
                                   NodeLoader* loader)
{
    // "tag" and "z" may stand directly on the description. They are applied first, so the same
    // name inside "props" wins.
    for (const char* key : {"tag", "z"})
        if (desc.isMember(key)) applyProperty(key, desc[key], node, parent, parentSize, loader);

    const Json::Value& props = desc["props"];
    if (props.isNull()) return;
    if (!props.isObject()) {
        log("pf: layout '%s': \"props\" is not an object", m_currentFile.c_str());
        return;
    }
    // Walks the table and not the file, so the order in which a file lists its properties has no
    // effect on the result.
    for (const PropInfo& entry : kProps)
        if (props.isMember(entry.name)) applyProperty(entry.name, props[entry.name], node, parent, parentSize, loader);
    // Names missing from the table come last, when the known properties are already in place for a
    // custom loader to build on.
    for (const std::string& name : props.getMemberNames())
        if (!findProp(name)) applyProperty(name, props[name], node, parent, parentSize, loader);
}

void LayoutReader::applyProperty(const std::string& name, const Json::Value& value, Node* node, Node* parent,
                                 const Size& parentSize, NodeLoader* loader)
{
    // Converts one value and calls the matching handler. A value of the wrong form never reaches
    // the loader: ok turns false, the property keeps what the node had, and one message is logged
    // at the end.
    const PropInfo* entry = findProp(name);
    bool ok = true;
    if (!entry) {
        // Names of no base kind still reach the loader by the JSON type, for
        // custom loaders; the base loaders log them.
        if (value.isBool())
            loader->onHandlePropTypeCheck(node, parent, name, value.asBool(), this);
        else if (value.isNumeric())
            loader->onHandlePropTypeFloat(node, parent, name, static_cast<float>(value.asDouble()), this);
        else if (value.isString())
            loader->onHandlePropTypeString(node, parent, name, value.asString(), this);
        else
            log("pf: layout '%s': unknown property '%s' ignored", m_currentFile.c_str(), name.c_str());
        return;
    }

    switch (entry->type) {
    case PropType::Position: {
        Point p;
        // The assignment inside the condition is intended: it keeps the result for the message at
        // the end.
        if ((ok = readPosition(value, parentSize, p))) loader->onHandlePropTypePosition(node, parent, name, p, this);
        break;
    }
    case PropType::Point: {
        Point p;
        if ((ok = readPair(value, "x", "y", p.x, p.y))) loader->onHandlePropTypePoint(node, parent, name, p, this);
        break;
    }
    case PropType::Size: {
        Size s;
        if ((ok = readSize(value, parentSize, s))) loader->onHandlePropTypeSize(node, parent, name, s, this);
        break;
    }
    case PropType::ScaleLock: {
        Point s;
        if ((ok = readScale(value, s))) loader->onHandlePropTypeScaleLock(node, parent, name, s, this);
        break;
    }
    case PropType::Degrees: {
        float f = 0.0f;
        if ((ok = readNumber(value, f))) loader->onHandlePropTypeDegrees(node, parent, name, f, this);
        break;
    }
    case PropType::Float: {
        float f = 0.0f;
        if ((ok = readNumber(value, f))) loader->onHandlePropTypeFloat(node, parent, name, f, this);
        break;
    }
    case PropType::FloatScale: {
        float f = 0.0f;
        if ((ok = readFloatScale(value, f))) loader->onHandlePropTypeFloatScale(node, parent, name, f, this);
        break;
    }
    case PropType::Integer: {
        int i = 0;
        if ((ok = readInt(value, i))) loader->onHandlePropTypeInteger(node, parent, name, i, this);
        break;
    }
    case PropType::IntegerLabeled: {
        int i = 0;
        if ((ok = readLabeled(name, value, i))) loader->onHandlePropTypeIntegerLabeled(node, parent, name, i, this);
        break;
    }
    case PropType::Check:
        if ((ok = value.isBool())) loader->onHandlePropTypeCheck(node, parent, name, value.asBool(), this);
        break;
    case PropType::Byte: {
        int i = 0;
        // The range is checked before the cast, so 256 is reported as bad instead of becoming 0.
        if ((ok = readInt(value, i) && i >= 0 && i <= 255))
            loader->onHandlePropTypeByte(node, parent, name, static_cast<unsigned char>(i), this);
        break;
    }
    case PropType::Color3: {
        Color3B c;
        if ((ok = readColor(value, c))) loader->onHandlePropTypeColor3(node, parent, name, c, this);
        break;
    }
    case PropType::SpriteFrame:
        // A missing image is logged where it is looked up; the property is dropped.
        if (SpriteFrame* frame = readImage(value)) loader->onHandlePropTypeSpriteFrame(node, parent, name, frame, this);
        // Only the wrong JSON type counts as a bad value; a name that leads to no image was
        // already logged by readImage and is not reported twice.
        ok = value.isString() || value.isObject();
        break;
    case PropType::String:
        if ((ok = value.isString())) loader->onHandlePropTypeString(node, parent, name, value.asString(), this);
        break;
    case PropType::FontTTF:
        if ((ok = value.isString())) loader->onHandlePropTypeFontTTF(node, parent, name, value.asString(), this);
        break;
    case PropType::FntFile:
        if ((ok = value.isString())) loader->onHandlePropTypeFntFile(node, parent, name, value.asString(), this);
        break;
    case PropType::SubFile:
        if ((ok = value.isString())) {
            // The loader gets this reader and may read another file through it, so the name is
            // saved here. The resulting node is handed on unchecked, so the handler has to cope
            // with null.
            const std::string outerFile = m_currentFile;
            Node* fileNode = loader->parsePropTypeSubFile(node, parent, value.asString(), this);
            m_currentFile = outerFile;
            loader->onHandlePropTypeSubFile(node, parent, name, fileNode, this);
        }
        break;
    case PropType::PerStateString:
    case PropType::PerStateFont:
    case PropType::PerStateFloatScale:
    case PropType::PerStateColor:
    case PropType::PerStateImage: {
        if (!(ok = value.isObject())) break;
        // Each state is handled on its own, so one bad entry does not affect the others.
        // {"normal": "Play"} under "title" reaches the string handler as "title|normal", the form
        // ControlButtonLoader splits again.
        for (const std::string& state : value.getMemberNames()) {
            bool known = false;
            for (const char* s : kStates)
                known = known || state == s;
            if (!known) {
                log("pf: layout '%s': unknown state '%s' of '%s' ignored", m_currentFile.c_str(), state.c_str(),
                    name.c_str());
                continue;
            }
            const std::string stateName = name + "|" + state;
            const Json::Value& v = value[state];
            bool stateOk = true;
            if (entry->type == PropType::PerStateString) {
                if ((stateOk = v.isString()))
                    loader->onHandlePropTypeString(node, parent, stateName, v.asString(), this);
            } else if (entry->type == PropType::PerStateFont) {
                if ((stateOk = v.isString()))
                    loader->onHandlePropTypeFontTTF(node, parent, stateName, v.asString(), this);
            } else if (entry->type == PropType::PerStateFloatScale) {
                float f = 0.0f;
                if ((stateOk = readFloatScale(v, f)))
                    loader->onHandlePropTypeFloatScale(node, parent, stateName, f, this);
            } else if (entry->type == PropType::PerStateColor) {
                Color3B c;
                if ((stateOk = readColor(v, c))) loader->onHandlePropTypeColor3(node, parent, stateName, c, this);
            } else {
                if (SpriteFrame* frame = readImage(v))
                    loader->onHandlePropTypeSpriteFrame(node, parent, stateName, frame, this);
                stateOk = v.isString() || v.isObject();
            }
            if (!stateOk)
                log("pf: layout '%s': property '%s' has a bad value", m_currentFile.c_str(), stateName.c_str());
        }
        break;
    }
    }
    if (!ok) log("pf: layout '%s': property '%s' has a bad value", m_currentFile.c_str(), name.c_str());
}

Ref* LayoutReader::targetFor(const Json::Value& entry, Scope& scope, const char* what)
{
    // A missing target means the owner. The text in what is only used for messages. A null result
    // means that nothing can be bound, and callers pass it through their casts, which then give
    // null too.
    const std::string target = stringMember(entry, "target");
    if (target.empty() || target == "owner") {
        if (!m_owner) log("pf: layout '%s': %s for the owner, but the read has no owner", m_currentFile.c_str(), what);
        return m_owner;
    }
    if (target == "root") return scope.root;
    log("pf: layout '%s': unknown %s target '%s'", m_currentFile.c_str(), what, target.c_str());
    return nullptr;
}

void LayoutReader::report(Binding::Kind kind, const std::string& name, const Json::Value& entry, Node* node, bool bound)
{
    // Failed bindings are reported too, with bound false, so an observer can see what a layout
    // asked for. The target is filled in as "owner" when the entry leaves it out, matching
    // targetFor; custom properties have no target.
    if (!m_observer) return;
    std::string target;
    if (kind != Binding::Kind::CustomProperty) {
        target = stringMember(entry, "target");
        if (target.empty()) target = "owner";
    }
    m_observer(Binding{kind, name, target, node, bound});
}

void LayoutReader::bindMember(const Json::Value& desc, Node* node, Scope& scope)
{
    const Json::Value& member = desc["member"];
    if (member.isNull()) return;
    const std::string name = stringMember(member, "name");
    if (name.empty()) {
        log("pf: layout '%s': member without a name", m_currentFile.c_str());
        return;
    }
    Ref* target = targetFor(member, scope, "member");
    bool bound = false;
    // The target itself must implement MemberAssigner and accept the name; a null target, another
    // type or a refusal all end as not bound.
    if (auto* assigner = dynamic_cast<MemberAssigner*>(target)) bound = assigner->onAssignMember(target, name, node);
    if (!bound) log("pf: layout '%s': member not bound: %s", m_currentFile.c_str(), name.c_str());
    report(Binding::Kind::Member, name, member, node, bound);
}

void LayoutReader::bindSelectors(const Json::Value& desc, Node* node, Scope& scope)
{
    const Json::Value& selector = desc["selector"];
    if (!selector.isNull()) {
        const std::string name = stringMember(selector, "name");
        auto* item = dynamic_cast<MenuItem*>(node);
        // The target is looked up only for a menu item with a selector name, so other cases do not
        // log a missing owner as well.
        Ref* target = item && !name.empty() ? targetFor(selector, scope, "selector") : nullptr;
        SEL_MenuHandler handler = nullptr;
        if (auto* resolver = dynamic_cast<SelectorResolver*>(target))
            handler = resolver->onResolveMenuSelector(target, name);
        // When the target cannot resolve the name, the owner may do so on its behalf. The handler
        // is still called on the target, so the owner must return one that fits the target's type.
        if (!handler && target && m_owner != target)
            if (auto* resolver = dynamic_cast<SelectorResolver*>(m_owner))
                handler = resolver->onResolveMenuSelector(target, name);
        if (!item)
            log("pf: layout '%s': selector '%s' on a node that is not a menu item", m_currentFile.c_str(),
                name.c_str());
        else if (!handler)
            log("pf: layout '%s': menu selector not resolved: %s", m_currentFile.c_str(), name.c_str());
        else
            item->setTarget(target, handler);
        report(Binding::Kind::MenuSelector, name, selector, node, item && handler);
    }

    const Json::Value& control = desc["control"];
    if (!control.isNull()) {
        const std::string name = stringMember(control, "name");
        auto* button = dynamic_cast<Control*>(node);
        // The listed events are joined into one mask, so "touchDown" with "touchUpInside" gives a
        // single registration for both. Unknown names add no bit.
        ControlEvent events = 0;
        const Json::Value& eventNames = control.isObject() ? control["events"] : Json::Value::nullSingleton();
        if (eventNames.isArray()) {
            for (const Json::Value& e : eventNames) {
                bool known = false;
                for (const EventName& en : kEvents) {
                    if (e.isString() && e.asString() == en.name) {
                        events |= en.event;
                        known = true;
                    }
                }
                if (!known) log("pf: layout '%s': unknown control event ignored", m_currentFile.c_str());
            }
        } else {
            // Without an "events" array the action fires on a touch released inside. An empty
            // array is different: the mask stays 0 and nothing is registered.
            events = kControlEventTouchUpInside;
        }
        Ref* target = button && !name.empty() ? targetFor(control, scope, "control selector") : nullptr;
        SEL_ControlHandler handler = nullptr;
        if (auto* resolver = dynamic_cast<SelectorResolver*>(target))
            handler = resolver->onResolveControlSelector(target, name);
        // The same fallback to the owner as for menu selectors above.
        if (!handler && target && m_owner != target)
            if (auto* resolver = dynamic_cast<SelectorResolver*>(m_owner))
                handler = resolver->onResolveControlSelector(target, name);
        if (!button)
            log("pf: layout '%s': control selector '%s' on a node that is not a control", m_currentFile.c_str(),
                name.c_str());
        else if (!handler)
            log("pf: layout '%s': control selector not resolved: %s", m_currentFile.c_str(), name.c_str());
        else if (events)
            button->addTargetWithActionForControlEvents(target, handler, events);
        // Counts as bound only if the node is a control, the handler was found and at least one
        // event is set, the same conditions as for the registration.
        report(Binding::Kind::ControlSelector, name, control, node, button && handler && events);
    }
}

void LayoutReader::assignCustomProperties(const Json::Value& desc, Node* node)
{
    const Json::Value& custom = desc["custom"];
    if (custom.isNull()) return;
    if (!custom.isObject()) {
        log("pf: layout '%s': \"custom\" is not an object", m_currentFile.c_str());
        return;
    }
    // The node itself receives custom properties, unlike members, which go to the owner or root.
    // If it is no MemberAssigner, every property is logged and reported as not bound.
    auto* assigner = dynamic_cast<MemberAssigner*>(node);
    for (const std::string& name : custom.getMemberNames()) {
        const Json::Value& v = custom[name];
        LayoutValue value;
        // The order of the tests picks the narrowest type: true stays a boolean, 5 becomes an int,
        // and 2.5 a float. 3000000000 does not fit an int of 32 bits and is passed as a float too.
        if (v.isBool())
            value = LayoutValue::fromBool(v.asBool());
        else if (v.isInt())
            value = LayoutValue::fromInt(v.asInt());
        else if (v.isNumeric())
            value = LayoutValue::fromFloat(static_cast<float>(v.asDouble()));
        else if (v.isString())
            value = LayoutValue::fromString(v.asString());
        else {
            log("pf: layout '%s': custom property '%s' is not a scalar", m_currentFile.c_str(), name.c_str());
            // Arrays, objects and null are skipped before the report, so an observer hears nothing
            // of them.
            continue;
        }
        const bool bound = assigner && assigner->onAssignCustomProperty(node, name, value);
        if (!bound) log("pf: layout '%s': custom property not bound: %s", m_currentFile.c_str(), name.c_str());
        report(Binding::Kind::CustomProperty, name, custom, node, bound);
    }
}

} // namespace pf
