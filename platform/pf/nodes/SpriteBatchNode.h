#pragma once
// A parent for sprites that share one texture, drawn in one batch on a real
// renderer. Headless it only keeps the texture and the capacity it was made
// with; a child on another texture is accepted with a warning. Its sprites
// are drawn by the batch, so a visit walks them only while a render texture
// records what is drawn.

#include "pf/scene/Node.h"

#include <string>

namespace pf {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr unsigned int kDefaultCapacity = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned int capacity = kDefaultCapacity);
    // Null when the image is missing or cannot be read.
    static SpriteBatchNode* create(const std::string& file, unsigned int capacity = kDefaultCapacity);

    ~SpriteBatchNode() override;

    bool initWithTexture(Texture2D* texture, unsigned int capacity);
    bool initWithFile(const std::string& file, unsigned int capacity);

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void visit() override;

    Texture2D* getTexture() const { return m_texture; }
    void setTexture(Texture2D* texture);
    unsigned int getCapacity() const { return m_capacity; }

private:
    Texture2D* m_texture = nullptr;
    unsigned int m_capacity = 0;
};

} // namespace pf
