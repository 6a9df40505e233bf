#pragma once
// The social stories the game publishes about the player. Each names the
// payload it takes: a UserData (0), an ItemData (2, 11 to 15), a BimMission
// (4), a pointer to an int (7, 9, 10), a Milestone (16), or nothing.

enum OpenGraphStory {
    kOpenGraphStoryBeatFriend = 0,
    kOpenGraphStoryBuyBones = 1,
    kOpenGraphStoryBuyBooster = 2,
    kOpenGraphStoryBuyCoins = 3,
    kOpenGraphStoryMissionCompleted = 4,
    kOpenGraphStoryEarnBones = 5,
    kOpenGraphStoryEarnCoins = 6,
    kOpenGraphStoryLevelUp = 7,
    kOpenGraphStoryPlay = 8,
    kOpenGraphStoryNewRecord = 9,
    kOpenGraphStoryDistance = 10,
    kOpenGraphStoryUpgradeBonus = 11,
    kOpenGraphStoryUpgradeItem = 12,
    kOpenGraphStoryUseBonus = 13,
    kOpenGraphStoryUseItem = 14,
    kOpenGraphStoryUnlockCostume = 15,
    kOpenGraphStoryMilestone = 16,
    kOpenGraphStoryDailyChallenge = 17,
};
