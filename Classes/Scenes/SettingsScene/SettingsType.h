#pragma once
// The rows a settings table can show; 3 and 5 (Twitter) are never shown.

enum SettingsType {
    kSettingsEffects = 0,
    kSettingsMusic = 1,
    kSettingsFanPage = 2,
    kSettingsTwitter = 3,
    kSettingsCloud = 4,
    kSettingsTwitterPage = 5,
    kSettingsNone = 255,
};
