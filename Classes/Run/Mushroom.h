#pragma once
// The mushroom boosters that carry the hero a fixed distance. For now only
// their type, which the milestone rewards name.

class Mushroom {
public:
    // The boosters "mushroom1" to "mushroom3".
    enum MushroomType {
        kMushroomType1 = 1,
        kMushroomType2 = 2,
        kMushroomType3 = 3,
    };
};
