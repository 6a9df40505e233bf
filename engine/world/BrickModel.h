#pragma once
// Template of one level chunk: name, size, object templates and the data of
// the brick choice; bricks are built from it.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Array;
}

namespace vantelo_mzk {

class Brick;
class Environment;

class BrickModel : public pf::Ref {
public:
    enum BrickState { kStateStandard = 0, kStateStart = 1, kStateEnd = 2, kStateCar = 3, kStateSubmarine = 4 };

    BrickModel(const std::string& name, Environment* environment, const std::string& plistFileName);
    ~BrickModel() override;

    virtual const std::string& getName() const { return m_name; }
    virtual const std::string& getPlistFileName() const { return m_plistFileName; }
    virtual Environment* getEnvironment() const { return m_environment; }
    virtual float getWidth() const { return m_width; }
    virtual void setWidth(float width) { m_width = width; }
    virtual float getHeight() const { return m_height; }
    virtual void setHeight(float height) { m_height = height; }
    virtual pf::Array* getObjectModels() const { return m_objectModels; }
    virtual BrickState getState() const { return m_state; }
    virtual void setState(BrickState state) { m_state = state; }
    virtual int getDifficulty() const { return m_difficulty; }
    virtual void setDifficulty(int difficulty) { m_difficulty = difficulty; }

    // A new, unplaced brick, autoreleased.
    Brick* buildNewBrick();
    void use() { ++m_nbUse; }
    int getNbUse() const { return m_nbUse; }

private:
    std::string m_name;
    std::string m_plistFileName;
    Environment* m_environment = nullptr;
    float m_width = 0.0f;
    float m_height = 0.0f;
    pf::Array* m_objectModels = nullptr;
    BrickState m_state = kStateStandard;
    int m_difficulty = 0;
    int m_nbUse = 0;
};

} // namespace vantelo_mzk
