#include "world/Skin.h"

#include "world/SkinElement.h"
#include "world/SkinElementComplex.h"
#include "world/SkinElementLoop.h"
#include "world/SkinElementModel.h"
#include "world/SkinElementOnce.h"
#include "world/SkinElementStatic.h"
#include "world/SkinFrameModel.h"
#include "world/SkinModel.h"

#include "pf/actions/Action.h"
#include "pf/actions/Animate.h"
#include "pf/actions/Repeat.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"

namespace vantelo_mzk {

namespace {

const char* const kEmptyFrameName = "empty-00.png";

// The model's one frame, looked up by name only when the cache changed since
// it was last found.
pf::Sprite* spriteForFrame(const SkinElementModel* model, const std::string& name)
{
    pf::SpriteFrameCache* cache = pf::SpriteFrameCache::shared();
    if (const SkinElementModel::Resolved* kept = model->resolvedFor(cache))
        return pf::Sprite::createWithSpriteFrame(kept->frame);
    pf::SpriteFrame* frame = cache->spriteFrameByName(name);
    if (!frame) return nullptr;
    model->keepResolved(cache, frame, nullptr);
    return pf::Sprite::createWithSpriteFrame(frame);
}

// A new animation of the model's frames, and its first frame; a frame
// missing from the cache is logged and left out.
pf::Animation* buildAnimation(const SkinElementModel* model, pf::SpriteFrameCache* cache, pf::SpriteFrame** first,
                              bool* missing)
{
    pf::Animation* animation = pf::Animation::create();
    animation->setDelayPerUnit(model->getDuration());
    *first = nullptr;
    *missing = false;
    pf::Array* frames = model->getFrames();
    if (!frames) return animation;
    for (pf::Ref* entry : *frames) {
        auto* frameModel = dynamic_cast<SkinFrameModel*>(entry);
        if (!frameModel) continue;
        pf::SpriteFrame* frame = cache->spriteFrameByName(frameModel->getSpriteName());
        if (!frame) {
            pf::log("error spriteFrame : %s", frameModel->getSpriteName().c_str());
            *missing = true;
            continue;
        }
        if (!*first) *first = frame;
        animation->addSpriteFrame(frame, static_cast<float>(frameModel->getDuration()));
    }
    return animation;
}

// The model's actions are shared by every object showing the skin, and an
// action runs on one node at a time: each element gets its own copies.
pf::Array* copyActions(pf::Array* actions)
{
    if (!actions) return nullptr;
    pf::Array* copies = pf::Array::create();
    for (pf::Ref* entry : *actions) {
        auto* action = dynamic_cast<pf::Action*>(entry);
        if (!action) continue;
        pf::Action* copy = action->copy();
        copies->addObject(copy);
        copy->release();
    }
    return copies;
}

} // namespace

Skin::Skin(SkinModel* model)
{
    pf::Dictionary* models = model ? model->getSkinElements() : nullptr;
    if (!models) return;
    m_elements.reserve(models->count());
    const pf::Dictionary::Element* entry = nullptr;
    PF_DICT_FOREACH(models, entry)
    {
        SkinElement* element = parseModel(dynamic_cast<SkinElementModel*>(entry->object));
        if (!element) continue;
        // The model's names are its dictionary's keys, each once.
        m_elements.emplace_back(entry->strKey, element);
    }
}

Skin::~Skin()
{
    // Let go in order, after the list is emptied, as a dictionary would.
    std::vector<std::pair<std::string, SkinElement*>> elements;
    elements.swap(m_elements);
    for (auto& entry : elements)
        entry.second->release();
}

SkinElement* Skin::getElement(const std::string& name) const
{
    for (const auto& entry : m_elements) {
        if (entry.first == name) return entry.second;
    }
    return nullptr;
}

SkinElement* Skin::parseModel(SkinElementModel* model)
{
    if (!model) return nullptr;
    switch (model->getType()) {
    case SkinElement::kSkinTypeOnce:
    case SkinElement::kSkinTypeLoop: {
        // The animation is only ever played, never changed, so elements built
        // while the cache's frames stay the same share one; one with a frame
        // missing is built again each time, so each says what it lacks.
        pf::SpriteFrameCache* cache = pf::SpriteFrameCache::shared();
        pf::Animation* animation = nullptr;
        pf::SpriteFrame* first = nullptr;
        if (const SkinElementModel::Resolved* kept = model->resolvedFor(cache)) {
            animation = kept->animation;
            first = kept->frame;
        } else {
            bool missing = false;
            animation = buildAnimation(model, cache, &first, &missing);
            if (!missing) model->keepResolved(cache, first, animation);
        }
        pf::Sprite* sprite = first ? pf::Sprite::createWithSpriteFrame(first) : nullptr;
        pf::Animate* animate = pf::Animate::create(animation);
        if (model->getType() == SkinElement::kSkinTypeOnce) return new SkinElementOnce(sprite, animate);
        pf::RepeatForever* loop = animate ? pf::RepeatForever::create(animate) : nullptr;
        return new SkinElementLoop(sprite, copyActions(model->getAnimations()), loop);
    }
    case SkinElement::kSkinTypeStatic: {
        pf::Sprite* sprite = spriteForFrame(model, model->getSprite());
        if (!sprite) pf::log("error spriteFrame : %s", model->getSprite().c_str());
        return new SkinElementStatic(sprite, copyActions(model->getAnimations()));
    }
    case SkinElement::kSkinTypeComplex: {
        pf::Array* layers = pf::Array::create();
        if (pf::Array* layerModels = model->getLayers()) {
            for (pf::Ref* entry : *layerModels) {
                SkinElement* layer = parseModel(dynamic_cast<SkinElementModel*>(entry));
                if (!layer) continue;
                layers->addObject(layer);
                layer->release();
            }
        }
        pf::Sprite* sprite = spriteForFrame(model, kEmptyFrameName);
        if (!sprite) pf::log("error spriteFrame : %s", kEmptyFrameName);
        return new SkinElementComplex(sprite, copyActions(model->getAnimations()), layers);
    }
    default:
        return nullptr;
    }
}

} // namespace vantelo_mzk
