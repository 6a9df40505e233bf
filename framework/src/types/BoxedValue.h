#pragma once
// A point or a size boxed as an engine object, so it can live in the engine's
// arrays and dictionaries.

#include "types/KZTypes.h"
#include "pf/base/Ref.h"

#include <array>
#include <memory>

namespace kz {

class BoxedValue : public pf::Ref {
public:
    enum ValueType { kValueNone = 0, kValuePoint = 1, kValueSize = 2 };

    BoxedValue() = default;
    explicit BoxedValue(const KZPoint& point);
    explicit BoxedValue(const KZSize& size);

    // Autoreleased.
    static BoxedValue* create();
    static BoxedValue* createWithPoint(const KZPoint& point);
    static BoxedValue* createWithSize(const KZSize& size);

    // Each replaces whatever was held.
    void initWithPoint(const KZPoint& point);
    void initWithSize(const KZSize& size);

    // The two held floats, read as a point or a size; zeros when empty.
    KZPoint pointValue() const;
    KZSize sizeValue() const;

    virtual int getValueType() const { return m_type; }
    void freeValuePointer();

private:
    void store(int type, float first, float second);

    int m_type = kValueNone;
    std::unique_ptr<std::array<float, 2>> m_value;
};

} // namespace kz
