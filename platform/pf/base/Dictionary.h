#pragma once
// Keyed container of engine objects, with text keys or integer keys (one kind
// per instance). Iteration follows insertion order, and setting an existing
// key moves it to the end, so walks are repeatable and match the source order.

#include "pf/base/Ref.h"

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace pf {

class Array;
class String;

class Dictionary : public Ref {
public:
    enum class KeyType { None, String, Int };

    struct Element {
        std::string strKey;
        int intKey = 0;
        Ref* object = nullptr;
    };
    using const_iterator = std::list<Element>::const_iterator;

    Dictionary() = default;
    ~Dictionary() override;

    static Dictionary* create();
    // Shallow: the new dictionary retains the same values.
    static Dictionary* createWithDictionary(const Dictionary* other);

    // Retains the new value and releases the one it replaces. The first key
    // fixes the key kind; a key of the other kind is refused with a log line.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, int key);

    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(int key) const;
    // The String stored under the key, or an empty String when the key is
    // missing or holds something else; never null.
    const String* valueForKey(const std::string& key) const;
    const String* valueForKey(int key) const;

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key);
    void removeAllObjects();

    unsigned int count() const { return static_cast<unsigned int>(m_elements.size()); }
    KeyType keyType() const { return m_keyType; }

    // Keys in iteration order: an autoreleased Array of String or Integer, or
    // plain lists (empty when the dictionary holds the other kind).
    Array* allKeys() const;
    std::vector<std::string> stringKeys() const;
    std::vector<int> intKeys() const;

    // Iteration in order over Element. Removing during the walk invalidates
    // it; walk a key list instead.
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    // +1, shallow.
    Ref* copy() override;

private:
    bool acceptKeyType(KeyType type);
    void insert(Element element);
    // Puts the element in, releasing whatever the index held under the key.
    template <class Index, class Key> void replace(Index& index, const Key& key, Element element);

    std::list<Element> m_elements;
    std::unordered_map<std::string, std::list<Element>::iterator> m_byString;
    std::unordered_map<int, std::list<Element>::iterator> m_byInt;
    KeyType m_keyType = KeyType::None;
};

} // namespace pf

// Walks the dictionary in order, assigning each `const Dictionary::Element*` to `el`.
#define PF_DICT_FOREACH(dict, el)                                                                                      \
    for (const ::pf::Dictionary* pf_foreach_dict_ = (dict); pf_foreach_dict_; pf_foreach_dict_ = nullptr)              \
        for (auto pf_foreach_it_ = pf_foreach_dict_->begin();                                                          \
             pf_foreach_it_ != pf_foreach_dict_->end() && (((el) = &*pf_foreach_it_), true); ++pf_foreach_it_)
