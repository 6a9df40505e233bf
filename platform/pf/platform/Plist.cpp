/*
 * Turns the bytes of an XML property list into a tree of engine objects. The file readers end in
 * dictionaryWithData, which has libxml2 parse the text, finds the top dict and walks it with
 * buildDict and buildValue, two functions that call each other for nested containers. Each built
 * object is handed back with one reference that the receiver must give up. Bad entries are logged
 * and left out, so one wrong element doesn't cost the rest of the sheet.
 */
#include "pf/platform/Plist.h"

#include "pf/base/Array.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Double.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/base/Thread.h"
#include "pf/platform/FileUtils.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace pf {

namespace {

void initParserOnce()
{
    // Loader threads may get here together: call_once lets one of them run the setup while the
    // others wait for it to finish.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool isElement(const xmlNode* node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string textOf(const xmlNode* node)
{
    // libxml2 allocates this string for the caller, so it is copied into text before xmlFree. Null
    // content becomes empty text.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

const xmlNode* firstElement(const xmlNode* node)
{
    // Steps over the whitespace and comments between tags. Null is accepted and returned, which is
    // how the loops over children end.
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

// Builds the value of one element, +1; null for an unknown element.
Ref* buildValue(const xmlNode* node, const std::string& file, int depth);

Dictionary* buildDict(const xmlNode* node, const std::string& file, int depth)
{
    auto* dict = new Dictionary();
    // Each pass starts at a key and looks ahead for its value. Text between the two is skipped by
    // firstElement.
    for (const xmlNode* child = firstElement(node->children); child; child = firstElement(child->next)) {
        if (!isElement(child, "key")) {
            pf::log("Plist: %s: <%s> where a <key> was expected", file.c_str(), child->name);
            continue;
        }
        std::string key = textOf(child);
        const xmlNode* valueNode = firstElement(child->next);
        // Continuing without moving child lets the next key start its own pair: in
        // <key>a</key><key>b</key><true/>, a is logged and b still becomes true.
        if (!valueNode || isElement(valueNode, "key")) {
            pf::log("Plist: %s: key \"%s\" has no value", file.c_str(), key.c_str());
            continue;
        }
        // A null value leaves the key out of the dictionary, but the walk still moves past the
        // element below.
        if (Ref* value = buildValue(valueNode, file, depth + 1)) {
            dict->setObject(value, key);
            value->release();
        }
        // Makes the loop step start after the value; otherwise the value would be met next as an
        // element that isn't a key.
        child = valueNode;
    }
    return dict;
}

// The top dict is built at depth 0 and its values at depth 1, so a value at depth 64 is still
// built and one at 65 comes back null. Only that value is dropped; the containers around it are
// kept.
Ref* buildValue(const xmlNode* node, const std::string& file, int depth)
{
    // Deep nesting is never a real sheet; refuse it rather than exhaust the stack.
    if (depth > 64) {
        pf::log("Plist: %s: nested too deeply", file.c_str());
        return nullptr;
    }
    // The depth is passed unchanged because buildDict adds the one level for its values itself.
    if (isElement(node, "dict")) return buildDict(node, file, depth);
    if (isElement(node, "array")) {
        auto* array = new Array();
        for (const xmlNode* child = firstElement(node->children); child; child = firstElement(child->next)) {
            if (Ref* value = buildValue(child, file, depth + 1)) {
                array->addObject(value);
                value->release();
            }
        }
        return array;
    }
    if (isElement(node, "string")) return new String(textOf(node));
    if (isElement(node, "integer")) {
        std::string text = textOf(node);
        // strtoll sets errno on overflow but doesn't reset it on success, so an old ERANGE would
        // look like a failure here.
        errno = 0;
        long long value = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
            pf::log("Plist: %s: integer %s out of range", file.c_str(), text.c_str());
            // Clamps by sign: 3000000000 fits a long long but not an int and becomes 2147483647.
            // When strtoll itself overflows, its result keeps the sign, so the same test holds.
            value = value < 0 ? INT_MIN : INT_MAX;
        }
        return new Integer(static_cast<int>(value));
    }
    if (isElement(node, "real")) return new Double(std::strtod(textOf(node).c_str(), nullptr));
    if (isElement(node, "true")) return new Bool(true);
    if (isElement(node, "false")) return new Bool(false);
    pf::log("Plist: %s: unsupported element <%s>", file.c_str(), node->name);
    return nullptr;
}

} // namespace

Dictionary* Plist::dictionaryWithData(const unsigned char* data, std::size_t length, const std::string& name)
{
    initParserOnce();
    // The upper limit is there because xmlReadMemory takes the size as an int. An empty vector may
    // give null data, which also stops here.
    if (!data || length == 0 || length > INT_MAX) {
        pf::log("Plist: %s is empty", name.c_str());
        return nullptr;
    }
    // No network and no entity expansion: sheets come from the app's own files.
    xmlDoc* doc = xmlReadMemory(reinterpret_cast<const char*>(data), static_cast<int>(length), name.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        pf::log("Plist: %s is not well-formed XML", name.c_str());
        return nullptr;
    }
    Dictionary* result = nullptr;
    const xmlNode* root = xmlDocGetRootElement(doc);
    // A dict may sit inside <plist> or be the root itself. An empty <plist> gives a null top,
    // which isElement turns down.
    const xmlNode* top = isElement(root, "plist") ? firstElement(root->children) : root;
    if (isElement(top, "dict")) {
        result = buildDict(top, name, 0);
    } else {
        pf::log("Plist: %s has no top-level <dict>", name.c_str());
    }
    // The tree can go now, since textOf copied every string that went into the result.
    xmlFreeDoc(doc);
    return result;
}

Dictionary* Plist::dictionaryWithContentsOfFileThreadSafe(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::shared()->readFile(path, bytes)) {
        pf::log("Plist: cannot read %s", path.c_str());
        return nullptr;
    }
    return dictionaryWithData(bytes.data(), bytes.size(), path);
}

Dictionary* Plist::dictionaryWithContentsOfFile(const std::string& path)
{
    PF_ASSERT_MAIN_THREAD();
    Dictionary* dict = dictionaryWithContentsOfFileThreadSafe(path);
    // Hands the caller's reference to the autorelease pool, which is why this variant is bound to
    // the main thread and the other one isn't.
    if (dict) dict->autorelease();
    return dict;
}

} // namespace pf
