#pragma once
// Payload of the sausage notifications: where it was taken and how many.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

namespace vantelo_mzk {

class SausageCollideComponentNotificationObject : public pf::Ref {
public:
    static SausageCollideComponentNotificationObject* create(const pf::Point& point, int nbSausage);

    pf::Point getPoint() const { return m_point; }
    int getNbSausage() const { return m_nbSausage; }
    void setNbSausage(int count) { m_nbSausage = count; }

private:
    SausageCollideComponentNotificationObject(const pf::Point& point, int nbSausage)
        : m_point(point), m_nbSausage(nbSausage)
    {
    }

    pf::Point m_point;
    int m_nbSausage = 0;
};

} // namespace vantelo_mzk
