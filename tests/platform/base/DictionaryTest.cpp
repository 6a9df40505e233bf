/*
 * Tests pf::Dictionary, a map of reference-counted values whose keys are either strings or
 * integers. String keys are walked in insertion order and integer keys in ascending order, and the
 * same order shows in the key lists. Other tests follow the retain counts of stored, replaced and
 * copied values, and check that text lookups give an empty string when there is no text to return.
 */
#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts destructions in a variable of the test, which must outlive the probe.
struct Probe : pf::Ref {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};

// Collects the keys in the order a range-for meets them, to compare with the other ways of listing
// keys.
std::vector<std::string> walkedKeys(const pf::Dictionary* dict)
{
    std::vector<std::string> result;
    for (const auto& element : *dict)
        result.push_back(element.strKey);
    return result;
}

} // namespace

TEST(Dictionary, KeepsInsertionOrderAndReplacingMovesToTheEnd)
{
    pf::Dictionary* dict = pf::Dictionary::create();
    for (const char* key : {"10", "2", "b", "a"})
        dict->setObject(pf::String::create(key), key);
    dict->setObject(pf::String::create("again"), "2");
    dict->removeObjectForKey("b");
    dict->setObject(pf::String::create("b"), "b");

    // The four keys start as 10, 2, b, a. Replacing 2 moves it to the end, and b is removed and
    // then added after it. Sorted order would be 10, 2, a, b, so the result can't come from
    // sorting.
    const std::vector<std::string> expected{"10", "a", "2", "b"};
    EXPECT_EQ(walkedKeys(dict), expected);
    EXPECT_EQ(dict->stringKeys(), expected);
    pf::Array* keys = dict->allKeys();
    ASSERT_EQ(keys->count(), 4u);
    // The key array holds the keys wrapped as pf::String objects.
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<pf::String*>(keys->objectAtIndex(i))->getString(), expected[i]);

    const pf::Dictionary::Element* el = nullptr;
    std::vector<std::string> viaMacro;
    PF_DICT_FOREACH(dict, el) viaMacro.push_back(el->strKey);
    EXPECT_EQ(viaMacro, expected);

    EXPECT_EQ(dict->valueForKey("2")->getString(), "again");
    EXPECT_EQ(dict->count(), 4u);
}

TEST(Dictionary, RetainsValuesAndReleasesReplacedOnes)
{
    int deaths = 0;
    auto* first = new Probe(&deaths);
    auto* second = new Probe(&deaths);
    auto* dict = new pf::Dictionary();
    dict->setObject(first, "k");
    // The new value has to be retained before the old one is released, or a value owned by the
    // dictionary alone would die when stored over itself.
    dict->setObject(first, "k"); // same value again: no net change
    EXPECT_EQ(first->retainCount(), 2u);
    dict->setObject(second, "k");
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
    EXPECT_EQ(deaths, 1);

    auto* copy = static_cast<pf::Dictionary*>(dict->copy());
    EXPECT_EQ(copy->objectForKey("k"), second);
    // The creator, the dictionary and the copy hold one reference each. Emptying the copy gives
    // back its own and leaves the dictionary's entry alone.
    EXPECT_EQ(second->retainCount(), 3u);
    copy->removeAllObjects();
    EXPECT_EQ(second->retainCount(), 2u);
    copy->release();

    // The dictionary still owns this probe, so it lives on until the dictionary goes; removing an
    // unknown key changes nothing.
    second->release();
    dict->removeObjectForKey("missing");
    EXPECT_EQ(deaths, 1);
    dict->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Dictionary, IntegerKeysAndOneKindPerInstance)
{
    pf::Dictionary* dict = pf::Dictionary::create();
    // The first key stored settles the kind of key for this instance.
    dict->setObject(pf::String::create("ten"), 10);
    dict->setObject(pf::String::create("two"), 2);
    dict->setObject(pf::String::create("ten again"), 10);
    dict->setObject(pf::String::create("text"), "10"); // refused: this one has integer keys
    EXPECT_TRUE(pf::LogCapture::engineContains("refused a string key"));
    // A null value is refused with a log entry and adds no key, so the count stays at two.
    dict->setObject(nullptr, 3);
    EXPECT_TRUE(pf::LogCapture::engineContains("refused a null object for 3"));

    EXPECT_EQ(dict->keyType(), pf::Dictionary::KeyType::Int);
    // Ascending, although 10 was stored first and then replaced.
    EXPECT_EQ(dict->intKeys(), (std::vector<int>{2, 10}));
    EXPECT_TRUE(dict->stringKeys().empty());
    // A string lookup isn't converted to a number, even when the text matches an integer key.
    EXPECT_EQ(dict->objectForKey("10"), nullptr);
    pf::Array* keys = dict->allKeys();
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_EQ(static_cast<pf::Integer*>(keys->objectAtIndex(1))->getValue(), 10);
    EXPECT_EQ(dict->valueForKey(10)->getString(), "ten again");

    // The new dictionary has its own entries but shares the values, so removing a key from it
    // leaves the source with both.
    pf::Dictionary* shallow = pf::Dictionary::createWithDictionary(dict);
    shallow->removeObjectForKey(2);
    EXPECT_EQ(shallow->intKeys(), (std::vector<int>{10}));
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(shallow->objectForKey(10), dict->objectForKey(10));
}

TEST(Dictionary, ValueForKeyIsEmptyTextWhenMissingOrNotAString)
{
    pf::Dictionary* dict = pf::Dictionary::create();
    dict->setObject(pf::Integer::create(3), "number");
    dict->setObject(pf::String::create("7"), "text");
    for (const char* key : {"missing", "number"}) {
        const pf::String* value = dict->valueForKey(key);
        // Callers may use the result without a null check; fatal here because the next lines do
        // so.
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value->getCString(), "") << key;
        EXPECT_EQ(value->intValue(), 0);
    }
    EXPECT_EQ(dict->valueForKey("text")->intValue(), 7);
    // Holds for an empty dictionary too, where no key has yet settled the kind.
    EXPECT_STREQ(pf::Dictionary::create()->valueForKey(4)->getCString(), "");
}
