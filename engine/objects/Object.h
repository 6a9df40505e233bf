#pragma once
// A live level object on a brick: an invisible node carrying the collision
// geometry, availability and its components (at most one per kind). What the
// player sees is the sprite of its current skin element, kept in the brick's
// tile-objects batch node and moved with the object each tick.

#include "components/ComponentKind.h"
#include "core/Entity.h"

#include <array>
#include <string>
#include <vector>

namespace pf {
class Sprite;
}

namespace vantelo_mzk {

class Brick;
class CollideComponent;
class Component;
class Environment;
class ObjectListener;
class ObjectModel;
class ObjectType;
class Skin;
class SkinElement;

class Object : public Entity {
public:
    Object(ObjectModel* model, Brick* brick);
    Object(ObjectType* type, Brick* brick, const pf::Size& size, const pf::Point& position);
    // Autoreleased object of a type, for objects dropped into a brick.
    static Object* create(ObjectType* type, Brick* brick, const pf::Size& size, const pf::Point& position);
    ~Object() override;

    // A copy is the same object.
    pf::Ref* copy() override;
    // Drawn by the brick's batch node through its sprite.
    void draw() override {}
    std::string description() const override;

    virtual bool getIsBroken() const { return m_isBroken; }
    virtual void setIsBroken(bool value) { m_isBroken = value; }
    virtual bool getIsAvailable() const { return m_isAvailable; }
    virtual void setIsAvailable(bool value) { m_isAvailable = value; }
    virtual ObjectType* getType() const { return m_type; }
    virtual void setType(ObjectType* type) { m_type = type; }
    virtual bool getIsObjectMoving() const { return m_isObjectMoving; }
    virtual void setIsObjectMoving(bool value) { m_isObjectMoving = value; }
    virtual bool getIsBreakable() const { return m_isBreakable; }
    virtual void setIsBreakable(bool value) { m_isBreakable = value; }
    virtual bool getIgnoreSides() const { return m_ignoreSides; }
    virtual void setIgnoreSides(bool value) { m_ignoreSides = value; }
    virtual bool getIsPikes() const { return m_isPikes; }
    virtual void setIsPikes(bool value) { m_isPikes = value; }
    virtual bool getHackSkinPosition() const { return m_hackSkinPosition; }
    virtual void setHackSkinPosition(bool value) { m_hackSkinPosition = value; }
    virtual Brick* getBrick() const { return m_brick; }
    virtual void setBrick(Brick* brick);
    virtual pf::Point getBounds() const { return m_bounds; }
    virtual void setBounds(const pf::Point& bounds) { m_bounds = bounds; }
    virtual pf::Point getHalfBounds() const { return m_halfBounds; }
    virtual void setHalfBounds(const pf::Point& halfBounds);
    // An object's skin lives in its skin component.
    virtual Skin* getSkin() const { return nullptr; }
    virtual pf::Sprite* getSprite() const { return m_sprite; }
    virtual Environment* getEnvironment() const { return m_environment; }
    virtual int getZIndex() const { return m_zIndex; }
    virtual void setZIndex(int zIndex) { m_zIndex = zIndex; }
    virtual SkinElement* getSkinElement() const { return m_skinElement; }
    virtual void setSkinElement(SkinElement* element);


    // Convenience for the components' type tests.
    const std::string& getTypeName() const;

    void loadComponents();
    // Stores and retains the component under its kind, replacing one of the same kind.
    void setComponent(int kind, Component* component);
    Component* getComponent(int kind) const;
    void removeComponentsFromTheirManager();

    // Per tick: the sprite follows the object.
    using Entity::update;
    void update();
    void updateTilesPosition();
    void setSkin(const char* name);
    void removeLinkedTiles();
    void explode(bool hide);
    bool tryToBreak();
    pf::Point getPositionInWorld();

    void addListener(ObjectListener* listener);
    void removeListener(ObjectListener* listener);

protected:
    // Every change of what the collision pass reads of the object's place
    // (its brick and half size aside) reaches the collide components watching it.
    void transformChanged() override;

private:
    friend class CollideComponent;

    void geometryChanged();
    void construct(Brick* brick, const pf::Size& size, const pf::Point& position);
    void updateSkin();

    bool m_isBroken = false;
    bool m_isAvailable = true;
    ObjectType* m_type = nullptr;
    bool m_isObjectMoving = false;
    bool m_isBreakable = false;
    bool m_ignoreSides = false;
    bool m_isPikes = false;
    bool m_hackSkinPosition = false;
    Brick* m_brick = nullptr;
    pf::Point m_bounds;
    pf::Point m_halfBounds;
    pf::Sprite* m_sprite = nullptr;
    Environment* m_environment = nullptr;
    int m_zIndex = 0;
    SkinElement* m_skinElement = nullptr;
    std::vector<ObjectListener*> m_listeners;
    // Intrusive list of the registered collide components reading this object.
    CollideComponent* m_collideWatchers = nullptr;
    // Owning references, indexed by kind.
    std::array<Component*, kComponentKindCount> m_components{};
};

} // namespace vantelo_mzk
