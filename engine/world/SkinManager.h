#pragma once
// Registry of the skins by name, filled from the skins files: the shared
// "skins.json" and a placement's override file, whose skins replace those of
// the same name. Loading may run on the loader thread: the models are built
// with plain construction, never through the autorelease pool.

#include "world/JsonFields.h"

#include <string>

namespace pf {
class Array;
class Dictionary;
} // namespace pf

namespace vantelo_mzk {

class SkinElementModel;
class SkinModel;

class SkinManager {
public:
    static SkinManager* sharedManager();

    virtual ~SkinManager();

    // Adds the skins of a parsed skins file; a skin replaces one of the same name.
    void load(const Json::Value& root);
    // A new model (+1), or none for an unknown type or a malformed element.
    SkinElementModel* parseSkinElementModel(const Json::Value& element);
    // A new array (+1) with one action per recognised entry.
    pf::Array* parseSkinElementAnimation(const Json::Value& animations);

    // None when no skin has that name.
    SkinModel* getSkinModel(const std::string& name) const;
    // Replaces a skin of the same name.
    void setSkinModel(const std::string& name, SkinModel* model);
    pf::Dictionary* getSkinModels() const { return m_models; }

private:
    SkinManager();

    pf::Dictionary* m_models = nullptr;
};

} // namespace vantelo_mzk
