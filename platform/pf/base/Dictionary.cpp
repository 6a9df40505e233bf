/*
 * Keeps elements in a list that fixes the iteration order, and finds them through one of two hash
 * maps, keyed by text or by integer, whose values are iterators into that list. The setters refuse
 * null, settle the key kind and hand over to replace(), which retains the new value and drops any
 * old entry; lookups and removals go straight to the map for their key type. List iterators stay
 * valid while other elements come and go, which is what lets the maps store them.
 */
#include "pf/base/Dictionary.h"

#include "pf/base/Array.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"

namespace pf {

namespace {

const char* keyTypeName(Dictionary::KeyType type)
{
    return type == Dictionary::KeyType::Int ? "integer" : "string";
}

} // namespace

Dictionary::~Dictionary()
{
    removeAllObjects();
}

Dictionary* Dictionary::create()
{
    auto* dict = new Dictionary();
    dict->autorelease();
    return dict;
}

Dictionary* Dictionary::createWithDictionary(const Dictionary* other)
{
    Dictionary* dict = create();
    if (!other) return dict;
    // Set before the loop because insert() picks the map by it; a copy of an emptied dictionary
    // inherits the kind too.
    dict->m_keyType = other->m_keyType;
    for (const Element& element : other->m_elements) {
        element.object->retain();
        dict->insert(element);
    }
    return dict;
}

// Removing entries does not reset the kind, so a dictionary emptied of integer keys still refuses
// text ones.
bool Dictionary::acceptKeyType(KeyType type)
{
    if (m_keyType == KeyType::None || m_keyType == type) {
        m_keyType = type;
        return true;
    }
    log("pf: Dictionary with %s keys refused a %s key", keyTypeName(m_keyType), keyTypeName(type));
    return false;
}

// Takes over a reference the caller has already retained. The key kind must be set and the key
// absent from the map, or the older element would stay in the list with no map entry.
void Dictionary::insert(Element element)
{
    auto it = m_elements.insert(m_elements.end(), std::move(element));
    if (m_keyType == KeyType::Int)
        m_byInt[it->intKey] = it;
    else
        m_byString[it->strKey] = it;
}

template <class Index, class Key> void Dictionary::replace(Index& index, const Key& key, Element element)
{
    element.object->retain();
    Ref* replaced = nullptr;
    auto found = index.find(key);
    if (found != index.end()) {
        replaced = found->second->object;
        // The list node goes first, since its iterator is read from the map entry erased next.
        m_elements.erase(found->second);
        index.erase(found);
    }
    insert(std::move(element));
    // Released last: the old value may be the new one, or own it.
    if (replaced) replaced->release();
}

void Dictionary::setObject(Ref* object, const std::string& key)
{
    if (!object) {
        log("pf: Dictionary::setObject refused a null object for \"%s\"", key.c_str());
        return;
    }
    if (!acceptKeyType(KeyType::String)) return;
    Element element;
    // Copied before replace() erases the old node, so the key may be a reference to that node's
    // own strKey.
    element.strKey = key;
    element.object = object;
    replace(m_byString, key, std::move(element));
}

void Dictionary::setObject(Ref* object, int key)
{
    if (!object) {
        log("pf: Dictionary::setObject refused a null object for %d", key);
        return;
    }
    if (!acceptKeyType(KeyType::Int)) return;
    Element element;
    element.intKey = key;
    element.object = object;
    replace(m_byInt, key, std::move(element));
}

Ref* Dictionary::objectForKey(const std::string& key) const
{
    auto found = m_byString.find(key);
    return found == m_byString.end() ? nullptr : found->second->object;
}

Ref* Dictionary::objectForKey(int key) const
{
    auto found = m_byInt.find(key);
    return found == m_byInt.end() ? nullptr : found->second->object;
}

const String* Dictionary::valueForKey(const std::string& key) const
{
    // dynamic_cast turns null into null, so one test covers a missing key and a value of another
    // type.
    const auto* value = dynamic_cast<const String*>(objectForKey(key));
    return value ? value : String::empty();
}

const String* Dictionary::valueForKey(int key) const
{
    const auto* value = dynamic_cast<const String*>(objectForKey(key));
    return value ? value : String::empty();
}

void Dictionary::removeObjectForKey(const std::string& key)
{
    auto found = m_byString.find(key);
    if (found == m_byString.end()) return;
    // Held aside because its element is erased first. The release comes last, so a destructor that
    // reads this dictionary finds list and map in agreement.
    Ref* object = found->second->object;
    m_elements.erase(found->second);
    m_byString.erase(found);
    object->release();
}

void Dictionary::removeObjectForKey(int key)
{
    auto found = m_byInt.find(key);
    if (found == m_byInt.end()) return;
    Ref* object = found->second->object;
    m_elements.erase(found->second);
    m_byInt.erase(found);
    object->release();
}

void Dictionary::removeAllObjects()
{
    // Values' destructors may touch this dictionary; empty it before releasing.
    std::list<Element> dropped;
    dropped.swap(m_elements);
    m_byString.clear();
    m_byInt.clear();
    for (Element& element : dropped)
        element.object->release();
}

// Each key is boxed anew, so the result stays valid while entries are removed from the dictionary.
Array* Dictionary::allKeys() const
{
    Array* keys = Array::createWithCapacity(count());
    for (const Element& element : m_elements) {
        if (m_keyType == KeyType::Int)
            keys->addObject(Integer::create(element.intKey));
        else
            keys->addObject(String::create(element.strKey));
    }
    return keys;
}

std::vector<std::string> Dictionary::stringKeys() const
{
    std::vector<std::string> keys;
    // Also taken when no key was ever set and the kind is still None.
    if (m_keyType != KeyType::String) return keys;
    keys.reserve(m_elements.size());
    for (const Element& element : m_elements)
        keys.push_back(element.strKey);
    return keys;
}

std::vector<int> Dictionary::intKeys() const
{
    std::vector<int> keys;
    if (m_keyType != KeyType::Int) return keys;
    keys.reserve(m_elements.size());
    for (const Element& element : m_elements)
        keys.push_back(element.intKey);
    return keys;
}

// The result is not autoreleased; the caller must release it.
Ref* Dictionary::copy()
{
    auto* dict = new Dictionary();
    dict->m_keyType = m_keyType;
    for (const Element& element : m_elements) {
        element.object->retain();
        dict->insert(element);
    }
    return dict;
}

} // namespace pf
