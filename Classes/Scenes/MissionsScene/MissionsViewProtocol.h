#pragma once
// What a host of the missions view may listen to. The view holds its
// delegate but tells it nothing yet.

class MissionsViewProtocol {
public:
    virtual ~MissionsViewProtocol() = default;
};
