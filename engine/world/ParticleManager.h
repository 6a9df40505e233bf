#pragma once
// Registry of the particle effects by name.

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

    // None when no effect has that name.
    ParticleModel* getParticleModel(const std::string& name) const;
    // Replaces an effect of the same name.
    void addParticleModel(ParticleModel* model);

private:
    ParticleManager();

    pf::Dictionary* m_models = nullptr;
};

} // namespace vantelo_mzk
