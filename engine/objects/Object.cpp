/*
 * Places one object of a brick and shows it with a sprite that hangs under the brick's tiles node,
 * so position and visibility have to be passed on to it. Both constructors run construct before
 * loadComponents, which creates the type's components and then applies the default skin. Changes
 * of brick, transform or half bounds are reported to the collide components watching the object.
 * The destructor cuts the ties to watchers, listeners and components so that none of them reads a
 * dead object.
 */
#include "objects/Object.h"

#include "components/CollideComponent.h"
#include "components/Component.h"
#include "components/ParticleComponent.h"
#include "components/SkinComponent.h"
#include "core/GameManager.h"
#include "objects/ObjectListener.h"
#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/SkinElement.h"

#include "pf/actions/Action.h"
#include "pf/base/CachedCast.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"

#include <algorithm>
#include <cstdio>

namespace vantelo_mzk {

namespace {

// getTypeName returns a reference, so its fallback must outlive the call.
const std::string kNoTypeName;

} // namespace

Object::Object(ObjectModel* model, Brick* brick)
    : m_type(model->getType()), m_isBreakable(model->getIsBreakable()), m_ignoreSides(model->getIgnoreSides()),
      m_zIndex(model->getZIndex())
{
    // Must come first: it sets m_brick and m_environment, which the steps below and loadComponents
    // use.
    construct(brick, model->getContentSize(), model->getPosition());
    if (pf::Dictionary* actions = model->getActions()) {
        if (auto* move = dynamic_cast<pf::Action*>(actions->objectForKey("MOVE"))) {
            m_isObjectMoving = true;
            // Runs a copy, so objects of one model do not share a running action. The release
            // gives back the reference that came from copy.
            pf::Action* running = move->copy();
            runAction(running);
            running->release();
        }
    }
    if (m_brick) m_brick->setMaxZIndex(m_zIndex);
    loadComponents();
}

Object::Object(ObjectType* type, Brick* brick, const pf::Size& size, const pf::Point& position) : m_type(type)
{
    // A brick whose maximum is 4 gives this object 5, and 5 is then reported back to the brick.
    m_zIndex = brick ? brick->getMaxZIndex() + 1 : 0;
    construct(brick, size, position);
    if (m_brick) m_brick->setMaxZIndex(m_zIndex);
    loadComponents();
}

Object* Object::create(ObjectType* type, Brick* brick, const pf::Size& size, const pf::Point& position)
{
    auto* object = new Object(type, brick, size, position);
    object->autorelease();
    return object;
}

void Object::construct(Brick* brick, const pf::Size& size, const pf::Point& position)
{
    pf::Node::init();
    m_brick = brick;
    BrickModel* model = brick ? brick->getBrickModel() : nullptr;
    m_environment = model ? model->getEnvironment() : nullptr;
    setAnchorPoint(pf::Point(0.5f, 0.5f));
    pf::Node::setContentSize(size);
    m_bounds = pf::Point(size.width, size.height);
    m_halfBounds = pf::Point(size.width * 0.5f, size.height * 0.5f);
    setPosition(position);
}

Object::~Object()
{
    // Watchers that outlive the object stop reading it.
    while (m_collideWatchers) {
        CollideComponent* watcher = m_collideWatchers;
        // unwatchObject has to take the watcher off the list, or this loop would not end;
        // geometryChanged then runs with the object already detached.
        watcher->unwatchObject();
        watcher->geometryChanged();
    }
    // Listeners may remove themselves while told.
    const std::vector<ObjectListener*> listeners = m_listeners;
    for (ObjectListener* listener : listeners)
        listener->ObjectListener_objectDestroyCallback(this);
    // Balances the addBoxCount made in loadComponents under the same condition.
    if (m_type && m_type->isBox() && m_environment) m_environment->subBoxCount();
    // Needs the slots still filled, so it runs before the loop that releases them.
    removeComponentsFromTheirManager();
    for (Component*& component : m_components) {
        if (!component) continue;
        // A component kept alive elsewhere (a collision pass) must not reach its dead owner.
        component->setObject(nullptr);
        pf::safeRelease(component);
    }
    // The sprite stays in the brick's batch node, which goes with the brick.
}

pf::Ref* Object::copy()
{
    // Nothing is duplicated: the caller gets this same object with one more reference to release.
    retain();
    return this;
}

std::string Object::description() const
{
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, " | x:%d y:%d", static_cast<int>(getPositionX()),
                  static_cast<int>(getPositionY()));
    return pf::Node::description() + suffix;
}

const std::string& Object::getTypeName() const
{
    return m_type ? m_type->getName() : kNoTypeName;
}

void Object::geometryChanged()
{
    for (CollideComponent* watcher = m_collideWatchers; watcher; watcher = watcher->m_nextWatcher)
        watcher->geometryChanged();
}

void Object::transformChanged()
{
    if (m_collideWatchers) geometryChanged();
}

void Object::setBrick(Brick* brick)
{
    // m_environment is left alone, so a box is later subtracted from the environment that counted
    // it.
    m_brick = brick;
    geometryChanged();
}

void Object::setHalfBounds(const pf::Point& halfBounds)
{
    m_halfBounds = halfBounds;
    geometryChanged();
}

void Object::setComponent(int kind, Component* component)
{
    if (kind <= kComponentKindNone || kind >= kComponentKindCount) return;
    Component*& slot = m_components[static_cast<std::size_t>(kind)];
    if (slot == component) return;
    pf::assignRetained(slot, component);
}

Component* Object::getComponent(int kind) const
{
    if (kind <= kComponentKindNone || kind >= kComponentKindCount) return nullptr;
    return m_components[static_cast<std::size_t>(kind)];
}

void Object::loadComponents()
{
    for (Component*& component : m_components)
        pf::safeRelease(component);
    if (m_type) {
        // The type's plan holds its descriptions' classes and properties, in ascending kind.
        for (const ObjectType::ComponentStep& step : m_type->getComponentPlan())
            Component::createWithFactory(step.factory, step.properties, this);
    }
    // The skin slot is looked up only now, because the plan above creates the components.
    if (auto* skin = pf::cachedCast<SkinComponent>(getComponent(kComponentKindSkin))) skin->setSkin("default", nullptr);
    if (m_type && m_type->isBox() && m_environment) m_environment->addBoxCount();
}

void Object::removeComponentsFromTheirManager()
{
    for (Component* component : m_components) {
        if (component) component->removeFromManager();
    }
}

void Object::update()
{
    updateTilesPosition();
}

void Object::updateTilesPosition()
{
    // The sprite is not a child of this node and does not follow it by itself; m_hackSkinPosition
    // turns the copying off.
    if (m_sprite && !m_hackSkinPosition) m_sprite->setPosition(getPosition());
}

void Object::setSkinElement(SkinElement* element)
{
    m_skinElement = element;
    updateSkin();
}

void Object::updateSkin()
{
    pf::Node* tilesNode = m_brick ? m_brick->getTilesObjectsNode() : nullptr;
    if (m_sprite) {
        // Only a sprite still under this brick's tiles node is removed; one that has moved to
        // another parent is just forgotten.
        if (tilesNode && m_sprite->getParent() == tilesNode) tilesNode->removeChild(m_sprite, true);
        m_sprite = nullptr;
    }
    if (!m_skinElement) return;
    pf::Sprite* sprite = m_skinElement->getSprite();
    if (!sprite) return;
    m_sprite = sprite;
    m_sprite->setPosition(getPosition());
    GameManager* game = GameManager::sharedManager();
    m_sprite->setScale(game ? game->getScale() : 1.0f);
    if (!tilesNode) return;
    // A node has one parent at a time, so a sprite still attached somewhere is detached first;
    // passing false keeps its actions.
    if (m_sprite->getParent()) m_sprite->removeFromParentAndCleanup(false);
    if (m_zIndex != 0)
        tilesNode->addChild(m_sprite, m_zIndex);
    else
        tilesNode->addChild(m_sprite);
}

void Object::setSkin(const char* name)
{
    if (auto* skin = dynamic_cast<SkinComponent*>(getComponent(kComponentKindSkin))) skin->setSkin(name, nullptr);
}

void Object::removeLinkedTiles()
{
    if (m_sprite) m_sprite->setVisible(false);
}

void Object::explode(bool hide)
{
    if (auto* particles = dynamic_cast<ParticleComponent*>(getComponent(kComponentKindParticle))) particles->start();
    bool shown = false;
    if (auto* skin = dynamic_cast<SkinComponent*>(getComponent(kComponentKindSkin)))
        shown = skin->setSkin("onExplode", nullptr);
    m_isAvailable = false;
    // An explosion skin that was shown must stay visible, so hide is ignored in that case.
    if (hide && !shown) removeLinkedTiles();
}

bool Object::tryToBreak()
{
    if (!m_isBreakable) return false;
    removeLinkedTiles();
    m_isBroken = true;
    return true;
}

pf::Point Object::getPositionInWorld()
{
    const pf::Size& size = getContentSize();
    pf::Point centre(size.width * 0.5f, size.height * 0.5f);
    // Goes from the object's own space to the brick's, then to that of the brick's parent: an
    // object at 100, 50 in a brick shifted by 1000, 0 gives 1100, 50. Without a brick the second
    // step is left out.
    centre = pf::pointApplyAffineTransform(centre, nodeToParentTransform());
    if (m_brick) centre = pf::pointApplyAffineTransform(centre, m_brick->nodeToParentTransform());
    return centre;
}

void Object::addListener(ObjectListener* listener)
{
    // There is no check for duplicates: a listener added twice is told twice on destruction, and
    // one removeListener takes out both entries.
    m_listeners.push_back(listener);
}

void Object::removeListener(ObjectListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

} // namespace vantelo_mzk
