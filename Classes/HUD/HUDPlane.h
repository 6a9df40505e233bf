#pragma once
// The plane's HUD. For now: the flying sound once the take-off is over.
// Drawing comes with the HUD's screens.

#include "HUD/HUD.h"

class HUDPlane : public HUD {
public:
    static HUDPlane* create();
    ~HUDPlane() override;

    void start() override;
    void stop() override;

private:
    void transitionToPlaneEnd(pf::Ref* object);
};
