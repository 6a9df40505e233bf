/*
 * Numbers the kinds of story from 0 to 17 without a gap, each value written out so that moving a
 * line or inserting one does not renumber the others.
 */
#pragma once
// The social stories the game publishes about the player.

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
