#pragma once
// Registry of the skins by name.

#include <string>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class SkinModel;

class SkinManager {
public:
    static SkinManager* sharedManager();

    virtual ~SkinManager();

    // None when no skin has that name.
    SkinModel* getSkinModel(const std::string& name) const;
    // Replaces a skin of the same name.
    void setSkinModel(const std::string& name, SkinModel* model);

private:
    SkinManager();

    pf::Dictionary* m_models = nullptr;
};

} // namespace vantelo_mzk
