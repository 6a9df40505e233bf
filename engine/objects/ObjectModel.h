#pragma once
// Template of one level object inside a brick model: type, geometry, flags,
// actions and z-index. Bricks turn each template into a live object.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

namespace pf {
class Array;
class Dictionary;
} // namespace pf

namespace vantelo_mzk {

class Brick;
class BrickModel;
class Object;
class ObjectType;

class ObjectModel : public pf::Ref {
public:
    explicit ObjectModel(BrickModel* brickModel);
    ~ObjectModel() override;

    // A copy shares the template.
    pf::Ref* copy() override;

    virtual bool getIsBreakable() const { return m_isBreakable; }
    virtual void setIsBreakable(bool value) { m_isBreakable = value; }
    virtual bool getIgnoreSides() const { return m_ignoreSides; }
    virtual void setIgnoreSides(bool value) { m_ignoreSides = value; }
    virtual pf::Size getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const pf::Size& size) { m_contentSize = size; }
    virtual pf::Point getPosition() const { return m_position; }
    virtual void setPosition(const pf::Point& position) { m_position = position; }
    virtual ObjectType* getType() const { return m_type; }
    virtual void setType(ObjectType* type) { m_type = type; }
    virtual pf::Dictionary* getActions() const { return m_actions; }
    virtual void setActions(pf::Dictionary* actions);
    virtual pf::Array* getTileModels() const { return m_tileModels; }
    virtual void setTileModels(pf::Array* tileModels);
    virtual BrickModel* getBrickModel() const { return m_brickModel; }
    virtual int getZIndex() const { return m_zIndex; }
    virtual void setZIndex(int zIndex) { m_zIndex = zIndex; }

    // A new object on the brick, autoreleased; the caller adds it to the brick.
    Object* buildNewObject(Brick* brick);

private:
    bool m_isBreakable = false;
    bool m_ignoreSides = false;
    pf::Size m_contentSize;
    pf::Point m_position;
    ObjectType* m_type = nullptr;
    pf::Dictionary* m_actions = nullptr;
    pf::Array* m_tileModels = nullptr;
    BrickModel* m_brickModel = nullptr;
    int m_zIndex = 0;
};

} // namespace vantelo_mzk
