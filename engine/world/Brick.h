#pragma once
// One level chunk placed in the world: its objects under an objects node and
// the batch node that draws their sprites.

#include "pf/scene/Node.h"

namespace pf {
class Array;
class SpriteBatchNode;
class Texture2D;
} // namespace pf

namespace vantelo_mzk {

class BrickModel;
class Object;

class Brick : public pf::Node {
public:
    static Brick* create(pf::Texture2D* texture, BrickModel* model);
    Brick(pf::Texture2D* texture, BrickModel* model);
    ~Brick() override;

    virtual BrickModel* getBrickModel() const { return m_brickModel; }
    virtual pf::Array* getObjects() const { return m_objects; }
    virtual pf::Node* getObjectsNode() const { return m_objectsNode; }
    virtual pf::SpriteBatchNode* getTilesObjectsNode() const { return m_tilesObjectsNode; }
    virtual int getMaxZIndex() const { return m_maxZIndex; }
    virtual bool getIsExploded() const { return m_isExploded; }

    using pf::Node::update;
    // Per tick: builds what is left, then moves the objects' sprites.
    void update();
    void updateObjects();
    void addObject(Object* object);
    // Raises the highest z-index to z when larger.
    void setMaxZIndex(int z);
    // Once per brick: every available explodable object bursts and goes.
    void explodeObjects();

private:
    BrickModel* m_brickModel = nullptr;
    pf::Array* m_objects = nullptr;
    pf::Node* m_objectsNode = nullptr;
    pf::SpriteBatchNode* m_tilesObjectsNode = nullptr;
    int m_maxZIndex = 0;
    bool m_isExploded = false;
};

} // namespace vantelo_mzk
