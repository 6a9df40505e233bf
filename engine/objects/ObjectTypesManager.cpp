/*
 * Turns the object-types XML into a dictionary of ObjectType by name and keeps one such dictionary
 * in a shared manager built on first use. Parsing touches no manager state: the caller gets a
 * fresh dictionary and hands it to setObjectTypes, and lookups return null until then. Incomplete
 * entries are skipped one at a time, so a bad one does not cost the rest of the document.
 */
#include "objects/ObjectTypesManager.h"

#include "objects/ObjectType.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/test/Harness.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace vantelo_mzk {

namespace {

ObjectTypesManager* s_objectTypesManager = nullptr;

bool isElement(xmlNode* node, const char* name)
{
    // A null name accepts any element; the type test drops the text and comment nodes libxml keeps
    // between elements.
    return node->type == XML_ELEMENT_NODE && (!name || xmlStrcmp(node->name, BAD_CAST name) == 0);
}

// The attribute's text; false when it is absent.
bool attribute(xmlNode* node, const char* name, std::string& value)
{
    // xmlGetProp returns an allocated copy, which must go back through xmlFree; value is left
    // untouched when the attribute is absent.
    xmlChar* text = xmlGetProp(node, BAD_CAST name);
    if (!text) return false;
    value.assign(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return true;
}

} // namespace

ObjectTypesManager* ObjectTypesManager::sharedManager()
{
    if (!s_objectTypesManager) {
        s_objectTypesManager = new ObjectTypesManager();
        pf::SingletonRegistry::addDeleting(s_objectTypesManager, pf::SingletonRegistry::kCaches);
    }
    return s_objectTypesManager;
}

ObjectTypesManager::~ObjectTypesManager()
{
    pf::safeRelease(m_objectTypes);
}

void ObjectTypesManager::setObjectTypes(pf::Dictionary* objectTypes)
{
    if (objectTypes == m_objectTypes) return;
    pf::assignRetained(m_objectTypes, objectTypes);
}

ObjectType* ObjectTypesManager::getObjectType(const std::string& name) const
{
    // The cast also gives null for an entry of another class.
    return m_objectTypes ? dynamic_cast<ObjectType*>(m_objectTypes->objectForKey(name)) : nullptr;
}

int ObjectTypesManager::kindOfWord(const std::string& word)
{
    // The position in this list fixes the kind number, "collide" being 1 and "move" 7, so
    // reordering the words would change the kind of every component read.
    static const char* const kWords[] = {"collide", "replace", "behaviour", "skin", "particle", "monitor", "move"};
    for (int i = 0; i < 7; ++i) {
        if (word == kWords[i]) return i + 1;
    }
    return 0;
}

pf::Dictionary* ObjectTypesManager::parseObjectTypes(const std::string& xml)
{
    xmlDoc* document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "objecttypes.xml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) return nullptr;
    xmlNode* root = xmlDocGetRootElement(document);
    if (!root) {
        xmlFreeDoc(document);
        return nullptr;
    }

    auto* types = new pf::Dictionary();
    for (xmlNode* typeNode = root->children; typeNode; typeNode = typeNode->next) {
        if (!isElement(typeNode, "objecttype")) continue;
        std::string typeName;
        if (!attribute(typeNode, "name", typeName)) {
            pf::log("objecttype without a name skipped (line %d)", typeNode->line);
            continue;
        }
        auto* type = new ObjectType(typeName);
        for (xmlNode* componentNode = typeNode->children; componentNode; componentNode = componentNode->next) {
            if (!isElement(componentNode, "component")) continue;
            std::string word, className;
            if (!attribute(componentNode, "type", word) || !attribute(componentNode, "ref", className)) {
                pf::log("component of objecttype %s without a type or ref skipped", typeName.c_str());
                continue;
            }
            const int kind = kindOfWord(word);
            // An unknown kind word drops the component without a log line.
            if (kind == 0) continue;
            auto* description = new pf::Dictionary();
            auto* classNameValue = new pf::String(className);
            description->setObject(classNameValue, "component");
            classNameValue->release();
            pf::Dictionary* properties = nullptr;
            for (xmlNode* propertyNode = componentNode->children; propertyNode; propertyNode = propertyNode->next) {
                if (!isElement(propertyNode, nullptr)) continue;
                std::string name, value;
                if (!attribute(propertyNode, "type", name) || !attribute(propertyNode, "ref", value)) {
                    pf::log("property of component %s without a type or ref skipped", className.c_str());
                    continue;
                }
                // Created on the first complete property only, so a component without one has no
                // "properties" entry at all.
                if (!properties) properties = new pf::Dictionary();
                auto* valueString = new pf::String(value);
                properties->setObject(valueString, name);
                valueString->release();
            }
            if (properties) {
                description->setObject(properties, "properties");
                properties->release();
            }
            // The type keeps its own reference to the description, so the one from new is released
            // right after, as with the other values built here.
            type->setComponent(kind, description);
            description->release();
        }
        types->setObject(type, typeName);
        type->release();
    }
    // Names and values were copied into strings while reading, so nothing returned points into the
    // tree.
    xmlFreeDoc(document);
    return types;
}

} // namespace vantelo_mzk
