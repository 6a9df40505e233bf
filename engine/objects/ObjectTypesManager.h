#pragma once
// Registry of the object types by name, filled once by the content loader
// from the object-types file.

#include <string>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class ObjectType;

class ObjectTypesManager {
public:
    static ObjectTypesManager* sharedManager();

    virtual ~ObjectTypesManager();
    // Type name -> ObjectType; none until the loader sets it.
    virtual pf::Dictionary* getObjectTypes() const { return m_objectTypes; }
    virtual void setObjectTypes(pf::Dictionary* objectTypes);

    ObjectType* getObjectType(const std::string& name) const;

    // Reads an object-types document into a new dictionary (+1, owned by the
    // caller), or none when the text is not XML. Plain construction only, so
    // it may run on the loader thread.
    static pf::Dictionary* parseObjectTypes(const std::string& xml);
    // Kind number of a kind word; 0 for an unknown word.
    static int kindOfWord(const std::string& word);

private:
    ObjectTypesManager() = default;

    pf::Dictionary* m_objectTypes = nullptr;
};

} // namespace vantelo_mzk
