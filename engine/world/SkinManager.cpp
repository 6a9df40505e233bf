/*
 * Turns parsed skins JSON into models kept by skin name. Loading goes from skins to their
 * elements, and an element's type decides whether its frames, its first frame or its nested layers
 * are read; layers go through the same element parser. Animations become engine actions handed to
 * the element model. The parsers return objects the caller must release, and containers hold their
 * own references, so a new object is released once it has been stored.
 */
#include "world/SkinManager.h"

#include "core/GameManager.h"
#include "world/SkinElement.h"
#include "world/SkinElementModel.h"
#include "world/SkinFrameModel.h"
#include "world/SkinModel.h"

#include "KZFormat.h"

#include "pf/actions/MoveBy.h"
#include "pf/actions/Repeat.h"
#include "pf/actions/RotateBy.h"
#include "pf/actions/Sequence.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/test/Harness.h"

#include <set>

namespace vantelo_mzk {

namespace {

SkinManager* s_skinManager = nullptr;

// Matching is exact and case-sensitive; -1 marks an unknown or absent type, on which
// parseSkinElementModel gives up.
int skinTypeOf(const std::string& type)
{
    if (type == "once") return SkinElement::kSkinTypeOnce;
    if (type == "loop") return SkinElement::kSkinTypeLoop;
    if (type == "static") return SkinElement::kSkinTypeStatic;
    if (type == "complex") return SkinElement::kSkinTypeComplex;
    return -1;
}

// A sprite field of "hero" gives "hero.png"; an absent field gives an empty string, which the
// callers check for.
std::string spriteNameOf(const Json::Value& frame)
{
    std::string sprite;
    if (!JsonFields::text(frame, "sprite", sprite)) return std::string();
    return kz::createWithFormat("%s.png", sprite.c_str());
}

// The action reversed, built with plain construction (reverse() autoreleases).
pf::FiniteTimeAction* newReverse(const std::string& type, float duration, float angle, const pf::Point& offset)
{
    // A turn of 90 is undone by -90 over the same duration. Any type but rotation counts as a
    // move, which holds because the caller lets just those two through.
    if (type == "rotation") return new pf::RotateBy(duration, -angle);
    return new pf::MoveBy(duration, -offset);
}

} // namespace

SkinManager* SkinManager::sharedManager()
{
    if (!s_skinManager) {
        s_skinManager = new SkinManager();
        pf::SingletonRegistry::addDeleting(s_skinManager, pf::SingletonRegistry::kCaches);
    }
    return s_skinManager;
}

SkinManager::SkinManager() : m_models(new pf::Dictionary()) {}

SkinManager::~SkinManager()
{
    pf::safeRelease(m_models);
}

void SkinManager::load(const Json::Value& root)
{
    if (!root.isObject() || !JsonFields::member(root, "skins").isArray()) {
        pf::log("skins file without a \"skins\" array, nothing loaded");
        return;
    }
    std::set<std::string> names;
    for (const Json::Value& skin : JsonFields::array(root, "skins")) {
        std::string name;
        if (!JsonFields::text(skin, "name", name)) {
            pf::log("skin without a name skipped");
            continue;
        }
        // The set covers this call alone, so replacing a skin from an earlier load is not logged.
        if (!names.insert(name).second) pf::log("skin %s given twice in one file, the later one is kept", name.c_str());
        auto* model = new SkinModel();
        for (const Json::Value& element : JsonFields::array(skin, "elements")) {
            std::string elementName;
            if (!JsonFields::text(element, "name", elementName)) {
                pf::log("element without a name in skin %s skipped", name.c_str());
                continue;
            }
            SkinElementModel* elementModel = parseSkinElementModel(element);
            if (!elementModel) {
                pf::log("element %s of skin %s has no known type, skipped", elementName.c_str(), name.c_str());
                continue;
            }
            model->setElement(elementName, elementModel);
            elementModel->release();
        }
        // The whole model is replaced, not merged: elements found only in the earlier skin of that
        // name are gone.
        m_models->setObject(model, name);
        model->release();
    }
}

SkinElementModel* SkinManager::parseSkinElementModel(const Json::Value& element)
{
    std::string typeName;
    JsonFields::text(element, "type", typeName);
    const int type = skinTypeOf(typeName);
    // Checked before anything is allocated, so this early return has nothing to release.
    if (type < 0) return nullptr;

    // Stays null without an "animations" field, but becomes an empty array when the field is not
    // an array.
    pf::Array* actions = nullptr;
    if (JsonFields::has(element, "animations"))
        actions = parseSkinElementAnimation(JsonFields::member(element, "animations"));

    SkinElementModel* model = nullptr;
    const Json::Value& frames = JsonFields::array(element, "frames");
    switch (type) {
    case SkinElement::kSkinTypeOnce:
    case SkinElement::kSkinTypeLoop: {
        auto* frameModels = new pf::Array();
        for (const Json::Value& frame : frames) {
            const std::string sprite = spriteNameOf(frame);
            if (sprite.empty()) {
                pf::log("skin frame without a sprite skipped");
                continue;
            }
            auto* frameModel = new SkinFrameModel(sprite, JsonFields::integer(frame, "duration"));
            frameModels->addObject(frameModel);
            frameModel->release();
        }
        model = new SkinElementModel(JsonFields::number(element, "duration"), frameModels, type, actions);
        frameModels->release();
        break;
    }
    case SkinElement::kSkinTypeStatic: {
        // Later frames are ignored. Without a usable sprite the model is still built, with an
        // empty sprite name.
        const std::string sprite = frames.empty() ? std::string() : spriteNameOf(frames[0]);
        if (sprite.empty()) pf::log("static skin element without a first frame sprite");
        model = new SkinElementModel(sprite, actions);
        break;
    }
    // Only the complex type reaches this branch, since unknown types returned above. Layers are
    // parsed recursively and may be complex themselves; one of unknown type is left out without
    // losing the rest.
    default: {
        auto* layers = new pf::Array();
        for (const Json::Value& layer : JsonFields::array(element, "layers")) {
            SkinElementModel* layerModel = parseSkinElementModel(layer);
            if (!layerModel) {
                pf::log("skin layer of unknown type skipped");
                continue;
            }
            layers->addObject(layerModel);
            layerModel->release();
        }
        model = new SkinElementModel(layers, actions);
        layers->release();
        break;
    }
    }
    pf::safeRelease(actions);
    return model;
}

pf::Array* SkinManager::parseSkinElementAnimation(const Json::Value& animations)
{
    auto* actions = new pf::Array();
    if (!animations.isArray()) {
        pf::log("skin \"animations\" is not an array, ignored");
        return actions;
    }
    GameManager* game = GameManager::sharedManager();
    // Move offsets are scaled here, angles are not: with a scale of 2, x 10 and y 5 become a move
    // by (20, 10).
    const float scale = game ? game->getScale() : 1.0f;
    for (const Json::Value& animation : animations) {
        std::string type;
        JsonFields::text(animation, "type", type);
        if (type != "rotation" && type != "move") continue;
        const float duration = JsonFields::number(animation, "duration");
        const float angle = JsonFields::number(animation, "angle");
        const pf::Point offset(JsonFields::number(animation, "x") * scale, JsonFields::number(animation, "y") * scale);

        pf::FiniteTimeAction* action = nullptr;
        if (type == "rotation")
            action = new pf::RotateBy(duration, angle);
        else
            action = new pf::MoveBy(duration, offset);
        // The way back is played after the way out, so a reversed action lasts twice its duration:
        // 90 over 1 second, then -90 over another.
        if (JsonFields::flag(animation, "reverse")) {
            pf::FiniteTimeAction* back = newReverse(type, duration, angle, offset);
            auto* both = new pf::Sequence({action, back});
            action->release();
            back->release();
            action = both;
        }
        pf::Action* result = action;
        // Wraps what was built so far, so with "reverse" also set the loop repeats out and back
        // together.
        if (JsonFields::flag(animation, "repeat")) {
            result = new pf::RepeatForever(action);
            action->release();
        }
        actions->addObject(result);
        result->release();
    }
    return actions;
}

SkinModel* SkinManager::getSkinModel(const std::string& name) const
{
    return dynamic_cast<SkinModel*>(m_models->objectForKey(name));
}

void SkinManager::setSkinModel(const std::string& name, SkinModel* model)
{
    // A null model is ignored, so this cannot be used to remove a skin.
    if (model) m_models->setObject(model, name);
}

} // namespace vantelo_mzk
