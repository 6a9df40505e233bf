#pragma once
// Reads a layout file (the project's JSON "pf-layout" format, see
// platform/README.md) into a node tree: each node is built by the loader its
// class or kind names, then its properties, member, selectors, custom
// properties and children are applied, it joins its parent and is told it
// was loaded. Designer names ending ".ccbi" or ".ccb" stand for the layout
// file of the same stem, "<stem>.layout.json".

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <functional>
#include <string>

namespace Json {
class Value;
}

namespace pf {

class Node;
class NodeLoader;
class NodeLoaderLibrary;

class LayoutReader : public Ref {
public:
    // The compiled designer-file extension that designer names carry.
    static constexpr const char* kCompiledExtension = ".ccbi";
    static constexpr const char* kLayoutExtension = ".layout.json";
    static constexpr const char* kFormat = "pf-layout/1";
    // Sub-files nested deeper than this are refused, so a file including
    // itself ends with a log line.
    static constexpr int kMaxSubFileDepth = 16;

    // The library is retained.
    explicit LayoutReader(NodeLoaderLibrary* library);
    ~LayoutReader() override;

    // The root (autoreleased), or null when the file is missing or not a
    // valid layout. The owner is not retained; the parent size is the size
    // percentages of the root refer to (the window size by default).
    Node* readNodeGraphFromFile(const std::string& fileName, Ref* owner = nullptr);
    Node* readNodeGraphFromFile(const std::string& fileName, Ref* owner, const Size& parentSize);

    // "stem.ccbi" / "stem.ccb" -> "stem.layout.json"; other names unchanged.
    static std::string layoutFileName(const std::string& designerName);

    // Prefixed to the names of sub-files; "" by default.
    const std::string& getRootPath() const { return m_rootPath; }
    void setRootPath(const std::string& rootPath) { m_rootPath = rootPath; }

    // The owner of the read in progress, null when none.
    Ref* getOwner() const { return m_owner; }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return m_library; }
    // The file of the read in progress, for loaders' log lines.
    const std::string& getCurrentFile() const { return m_currentFile; }

    // One binding the file asks for, reported whether or not it was bound
    // (for layout checks and tests).
    struct Binding {
        enum class Kind { Member, MenuSelector, ControlSelector, CustomProperty };
        Kind kind;
        std::string name;
        // "owner" or "root"; "" for custom properties.
        std::string target;
        Node* node;
        bool bound;
    };
    using BindingObserver = std::function<void(const Binding&)>;
    void setBindingObserver(BindingObserver observer) { m_observer = std::move(observer); }

    // Class-wide: the factor "scaled" units multiply by (1 until set).
    static float getResolutionScale();
    static void setResolutionScale(float scale);

private:
    struct Scope;

    Node* readFile(const std::string& fileName, const Size& parentSize, Node* sizingParent, NodeLoader** rootLoader);
    Node* buildNode(const Json::Value& desc, Node* parent, const Size& parentSize, Scope& scope,
                    NodeLoader** usedLoader);
    Node* readChild(const Json::Value& desc, Node* parent, Scope& scope);
    NodeLoader* loaderFor(const Json::Value& desc, const std::string& kind);
    void applyProperties(const Json::Value& desc, Node* node, Node* parent, const Size& parentSize, NodeLoader* loader);
    void applyProperty(const std::string& name, const Json::Value& value, Node* node, Node* parent,
                       const Size& parentSize, NodeLoader* loader);
    void bindMember(const Json::Value& desc, Node* node, Scope& scope);
    void bindSelectors(const Json::Value& desc, Node* node, Scope& scope);
    void assignCustomProperties(const Json::Value& desc, Node* node);
    Ref* targetFor(const Json::Value& entry, Scope& scope, const char* what);
    void report(Binding::Kind kind, const std::string& name, const Json::Value& entry, Node* node, bool bound);
    void notifyLoaded(Node* node, NodeLoader* loader);

    NodeLoaderLibrary* m_library = nullptr;
    std::string m_rootPath;
    Ref* m_owner = nullptr;
    std::string m_currentFile;
    int m_depth = 0;
    BindingObserver m_observer;
};

} // namespace pf
