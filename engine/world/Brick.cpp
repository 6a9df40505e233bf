#include "world/Brick.h"

#include "components/ComponentKind.h"
#include "components/ParticleComponent.h"
#include "objects/Object.h"
#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "world/BrickModel.h"

#include "pf/base/Array.h"
#include "pf/nodes/SpriteBatchNode.h"

namespace vantelo_mzk {

Brick* Brick::create(pf::Texture2D* texture, BrickModel* model)
{
    auto* brick = new Brick(texture, model);
    brick->autorelease();
    return brick;
}

Brick::Brick(pf::Texture2D* texture, BrickModel* model) : m_brickModel(model)
{
    pf::Node::init();
    if (texture) {
        m_tilesObjectsNode = pf::SpriteBatchNode::createWithTexture(texture, 300);
        m_tilesObjectsNode->retain();
    } else {
        // No sheet yet (tests, content without tiles): an untextured batch.
        m_tilesObjectsNode = new pf::SpriteBatchNode();
        m_tilesObjectsNode->init();
    }
    m_objectsNode = pf::Node::create();
    addChild(m_objectsNode);
    m_objects = new pf::Array();
    if (model) {
        setContentSize(pf::Size(model->getWidth(), model->getHeight()));
        model->use();
        for (pf::Ref* entry : *model->getObjectModels()) {
            auto* objectModel = static_cast<ObjectModel*>(entry);
            if (objectModel->getType()) addObject(objectModel->buildNewObject(this));
        }
    }
}

Brick::~Brick()
{
    // Objects' actions and callbacks end before the objects go.
    m_objectsNode->cleanup();
    m_tilesObjectsNode->removeFromParentAndCleanup(true);
    pf::safeRelease(m_tilesObjectsNode);
    pf::safeRelease(m_objects);
}

void Brick::update()
{
    updateObjects();
}

void Brick::updateObjects()
{
    for (pf::Ref* entry : *m_objects)
        static_cast<Object*>(entry)->update();
}

void Brick::addObject(Object* object)
{
    if (!object) return;
    m_objectsNode->addChild(object);
    m_objects->addObject(object);
}

void Brick::setMaxZIndex(int z)
{
    if (z > m_maxZIndex) m_maxZIndex = z;
}

void Brick::explodeObjects()
{
    if (m_isExploded) return;
    m_isExploded = true;
    for (pf::Ref* entry : *m_objects) {
        auto* object = static_cast<Object*>(entry);
        ObjectType* type = object->getType();
        if (!type || !type->isExplodable() || !object->getIsAvailable()) continue;
        if (auto* particles = static_cast<ParticleComponent*>(object->getComponent(kComponentKindParticle)))
            particles->start();
        object->setIsAvailable(false);
        object->removeLinkedTiles();
    }
}

} // namespace vantelo_mzk
