/*
 * Holds two floats in a heap array with a type tag beside them; store is the one place that fills
 * both. Readers check the array and not the tag, so a stored size of 3 by 4 also reads back as the
 * point (3, 4). Objects from the create functions are autoreleased, so a caller must retain one to
 * keep it.
 */
#include "types/BoxedValue.h"

namespace kz {

BoxedValue::BoxedValue(const KZPoint& point)
{
    initWithPoint(point);
}

BoxedValue::BoxedValue(const KZSize& size)
{
    initWithSize(size);
}

BoxedValue* BoxedValue::create()
{
    auto* value = new BoxedValue();
    value->autorelease();
    return value;
}

BoxedValue* BoxedValue::createWithPoint(const KZPoint& point)
{
    auto* value = new BoxedValue(point);
    value->autorelease();
    return value;
}

BoxedValue* BoxedValue::createWithSize(const KZSize& size)
{
    auto* value = new BoxedValue(size);
    value->autorelease();
    return value;
}

void BoxedValue::initWithPoint(const KZPoint& point)
{
    store(kValuePoint, point.x, point.y);
}

void BoxedValue::initWithSize(const KZSize& size)
{
    store(kValueSize, size.width, size.height);
}

KZPoint BoxedValue::pointValue() const
{
    if (!m_value) return KZPoint{0.0f, 0.0f};
    return KZPoint{(*m_value)[0], (*m_value)[1]};
}

KZSize BoxedValue::sizeValue() const
{
    if (!m_value) return KZSize{0.0f, 0.0f};
    return KZSize{(*m_value)[0], (*m_value)[1]};
}

void BoxedValue::freeValuePointer()
{
    m_value.reset();
    m_type = kValueNone;
}

void BoxedValue::store(int type, float first, float second)
{
    // If this allocation throws, the previous value and its tag stay as they were.
    m_value = std::make_unique<std::array<float, 2>>(std::array<float, 2>{first, second});
    m_type = type;
}

} // namespace kz
