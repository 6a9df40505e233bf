/*
 * Keeps particle effects in a dictionary keyed by name and fills it from parsed JSON. load builds
 * a model for each named effect, gives it an element for each usable emitter and registers it for
 * getParticleModel to find. Bad entries are logged and skipped singly, so a faulty emitter does
 * not cost its effect the others.
 */
#include "world/ParticleManager.h"

#include "world/ParticleElement.h"
#include "world/ParticleModel.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/test/Harness.h"

namespace vantelo_mzk {

namespace {
ParticleManager* s_particleManager = nullptr;
}

ParticleManager* ParticleManager::sharedManager()
{
    if (!s_particleManager) {
        s_particleManager = new ParticleManager();
        pf::SingletonRegistry::addDeleting(s_particleManager, pf::SingletonRegistry::kCaches);
    }
    return s_particleManager;
}

ParticleManager::ParticleManager() : m_models(new pf::Dictionary()) {}

ParticleManager::~ParticleManager()
{
    pf::safeRelease(m_models);
}

void ParticleManager::load(const Json::Value& root)
{
    // An empty array passes this test and loads nothing without a message; only a missing or
    // mistyped list is logged.
    if (!JsonFields::member(root, "particles").isArray()) {
        pf::log("particles file without a \"particles\" array, nothing loaded");
        return;
    }
    for (const Json::Value& effect : JsonFields::array(root, "particles")) {
        std::string name;
        if (!JsonFields::text(effect, "name", name)) {
            pf::log("particle effect without a name skipped");
            continue;
        }
        auto* model = new ParticleModel(name);
        for (const Json::Value& emitter : JsonFields::array(effect, "elements")) {
            std::string file;
            if (!JsonFields::text(emitter, "file", file)) {
                pf::log("emitter without a file in particle effect %s skipped", name.c_str());
                continue;
            }
            const int quantity = JsonFields::integer(emitter, "quantity");
            // A count of 10000 passes and 10001 is skipped. A negative one is let through, since
            // getParticle treats it as 0.
            if (quantity > ParticleElement::kMaxQuantity) {
                pf::log("emitter %s in particle effect %s asks for %d particles (at most %d), skipped", file.c_str(),
                        name.c_str(), quantity, ParticleElement::kMaxQuantity);
                continue;
            }
            std::string color;
            // The result is not checked, so an emitter without a usable colour is still kept.
            JsonFields::text(emitter, "color", color);
            auto* element = new ParticleElement();
            element->setFile(file);
            element->setColor(color);
            element->setQuantity(quantity);
            if (JsonFields::has(emitter, "size"))
                element->setStartSize(JsonFields::number(emitter, "size", ParticleElement::kDefaultStartSize));
            model->addElement(element);
            // The model's array holds its own reference by now; without this release the one from
            // new would leak.
            element->release();
        }
        // Reached even when every emitter was skipped, so such an effect is still found by name,
        // with no elements.
        addParticleModel(model);
        model->release();
    }
}

ParticleModel* ParticleManager::getParticleModel(const std::string& name) const
{
    return dynamic_cast<ParticleModel*>(m_models->objectForKey(name));
}

void ParticleManager::addParticleModel(ParticleModel* model)
{
    if (model) m_models->setObject(model, model->getName());
}

} // namespace vantelo_mzk
