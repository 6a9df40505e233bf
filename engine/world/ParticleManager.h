#pragma once
// Registry of the particle effects by name, filled from "particles.json".
// Loading may run on the loader thread: plain construction only.

#include "world/JsonFields.h"

#include <string>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class ParticleModel;

class ParticleManager {
public:
    static ParticleManager* sharedManager();

    virtual ~ParticleManager();

    // Adds the effects of a parsed particles file; a later effect of the same name replaces it.
    void load(const Json::Value& root);
    // None when no effect has that name.
    ParticleModel* getParticleModel(const std::string& name) const;
    // Replaces an effect of the same name.
    void addParticleModel(ParticleModel* model);

private:
    ParticleManager();

    pf::Dictionary* m_models = nullptr;
};

} // namespace vantelo_mzk
