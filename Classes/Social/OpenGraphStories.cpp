/*
 * Turns a story kind and an untyped payload into the action, object and data of a social story.
 * build picks the case, checks the payload that case needs, gets its texts through tr, fmt or
 * itemText, and hands them to fill, which writes the result. Some cases also read the current
 * level or the best distance from the game managers, so those must be up to date before the call.
 */
#include "Social/OpenGraphStories.h"

#include "App/BGameManager.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionObjective.h"
#include "Economy/ItemData.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "Progression/Milestone.h"
#include "App/TranslatedFormat.h"
#include "Social/UserData.h"
#include "MessageString.h"

#include <cctype>

namespace {

// A key without a translation comes back unchanged. The mission story relies on this to detect a
// missing text, and image names passed through here stay valid file names. A translation of length
// zero gives an empty string, not the key.
std::string tr(const std::string& key)
{
    const MessageString* text = kz::getTranslation(key.c_str());
    if (!text || !text->text) return key;
    return std::string(text->text, static_cast<std::size_t>(text->length));
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// tr of the key pattern filled with the item's name in capitals.
std::string itemText(const char* pattern, const ItemData& item)
{
    // The pattern must hold exactly one %s. With "ITEM_%s_TITLE" and an item named "rocket", the
    // key looked up is "ITEM_ROCKET_TITLE".
    return tr(kz::createWithFormat(pattern, upper(item.getName()).c_str()));
}

std::string itemImage(const ItemData& item)
{
    // The name keeps its own case here, unlike in the text keys: "rocket" gives "og_rocket.png".
    return kz::createWithFormat("og_%s.png", item.getName().c_str());
}

// Rebuilds data from scratch but leaves options alone; those are cleared by the reset at the start
// of build.
void fill(OpenGraphStories::Story& out, const char* action, const char* object, const std::string& title,
          const std::string& description, const std::string& image)
{
    out.action = action;
    out.object = object;
    out.data = Json::Value(Json::objectValue);
    out.data["title"] = title;
    out.data["description"] = description;
    out.data["image"] = image;
}

using Args = std::vector<TranslatedFormat::Arg>;

// Translates first and fills in the arguments afterwards, so a missing translation means the key
// itself is used as the format.
std::string fmt(const std::string& key, const Args& args)
{
    return TranslatedFormat::withArgs(tr(key), args);
}

} // namespace

// The payload's real type must match the story, as nothing can check it: ItemData for item
// stories, int for level, record and distance, and UserData, BimMission or Milestone for theirs.
// Bones, coins, play and daily challenge ignore it. A false return leaves out as an empty Story,
// because each refusal comes before fill.
bool OpenGraphStories::build(OpenGraphStory story, const void* payload, const std::string& userName, Story& out)
{
    out = Story();
    // Both casts are made up front, but each pointer is read only in the cases whose payload has
    // that type. The caller must pass the address as exactly that type, since a cast from void*
    // adjusts nothing.
    const auto* item = static_cast<const ItemData*>(payload);
    const auto* number = static_cast<const int*>(payload);
    switch (story) {
    case kOpenGraphStoryBeatFriend: {
        const auto* user = static_cast<const UserData*>(payload);
        // The name serves as title and first name and the id as profile_id, so a friend lacking
        // either gives no story.
        if (!user || user->getName().empty() || user->getFacebookId().empty()) return false;
        fill(out, "beat", "profile", user->getName(), fmt("ENDSCREEN_BEATFRIENDS_DESCRIPTION_OG", {user->getName()}),
             "og_friend.png");
        // Only this story sets options; the others leave them as the reset made them.
        out.options = Json::Value(Json::objectValue);
        out.options["profile_id"] = user->getFacebookId();
        out.options["firstname"] = user->getName();
        return true;
    }
    case kOpenGraphStoryBuyBones:
        fill(out, "buy", "bones", tr("CREDITS_MONEY2"), fmt("CREDITS2_OG_BUY", {userName}), "og_bone.png");
        return true;
    case kOpenGraphStoryBuyBooster:
        if (!item) return false;
        // Boosters share one fixed picture, and their title key has no _OG ending, unlike the
        // other item stories.
        fill(out, "buy", "booster", itemText("ITEM_%s_TITLE", *item), itemText("ITEM_%s_DESCRIPTION_OG", *item),
             tr("og_mushroom.png"));
        return true;
    case kOpenGraphStoryBuyCoins:
        fill(out, "buy", "credit", tr("CREDITS_MONEY1"), fmt("CREDITS1_OG_BUY", {userName}), "og_credit.png");
        return true;
    case kOpenGraphStoryMissionCompleted: {
        // static_cast cannot remove const, so const_cast has to come first.
        auto* mission = static_cast<BimMission*>(const_cast<void*>(payload));
        if (!mission) return false;
        const BimMissionObjective* objective = mission->getObjective();
        if (!objective) {
            kz::log("OpenGraphStories: a completed mission without an objective; no story");
            return false;
        }
        // A type key the catalogue lacks gives way to the mission's own text.
        std::string title = tr(objective->getType());
        // tr returns the key when it finds no text, so equality means the type has no translation.
        // Either title is then filled with the objective's number.
        if (title == objective->getType()) title = mission->getDescription();
        fill(out, "complete", "mission", TranslatedFormat::withArgs(title, {objective->getIntObjective()}),
             tr("SHARE_DESCRIPTION"), "og_mission_completed.png");
        return true;
    }
    case kOpenGraphStoryEarnBones:
        fill(out, "earn", "bones", tr("CREDITS_MONEY2"), fmt("CREDITS2_OG_EARN", {userName}), "og_bone.png");
        return true;
    case kOpenGraphStoryEarnCoins:
        fill(out, "earn", "credit", tr("CREDITS_MONEY1"), fmt("CREDITS1_OG_EARN", {userName}), "og_credit.png");
        return true;
    case kOpenGraphStoryLevelUp: {
        if (!number) return false;
        const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
        // The title shows the game manager's level, or 1 when there is no manager, while the
        // description shows the payload's number.
        const int level = game ? game->getLevel() : 1;
        fill(out, "reach", "level", fmt("LEVEL_OG_TITLE", {level}), fmt("NEWLEVEL_DESCRIPTION_OG", {userName, *number}),
             "og_levelup.png");
        return true;
    }
    case kOpenGraphStoryPlay:
        fill(out, "play", "game", tr("GAME_TITLE"), tr("PLAYGAME_DESCRIPTION_OG"), "og_play_game.png");
        return true;
    case kOpenGraphStoryNewRecord:
        if (!number) return false;
        // The title takes the stored best distance and the description the payload's number. The
        // number goes before the name here, the reverse of the distance story.
        fill(out, "reach", "highscore", fmt("RECORD_OG_BREAK", {BGameManager::sharedBManager()->getMaxDistance()}),
             fmt("SHARE_OWNRECORD", {*number, userName}), "og_highscore.png");
        return true;
    case kOpenGraphStoryDistance:
        if (!number) return false;
        fill(out, "score", "score", fmt("DIST_OG_TITLE", {*number}), fmt("DIST_OG_DESCRIPTION", {userName, *number}),
             "og_score.png");
        return true;
    case kOpenGraphStoryUpgradeBonus:
        if (!item) return false;
        fill(out, "upgrade", "bonus", itemText("ITEM_%s_TITLE_OG", *item), itemText("ITEM_%s_DESCRIPTION_OG", *item),
             itemImage(*item));
        return true;
    case kOpenGraphStoryUpgradeItem:
        if (!item) return false;
        fill(out, "upgrade", "item", itemText("ITEM_%s_TITLE_OG", *item), itemText("ITEM_%s_DESCRIPTION_OG", *item),
             itemImage(*item));
        return true;
    case kOpenGraphStoryUseBonus:
        if (!item) return false;
        // The description key has no _OG here: "rocket" reads "ITEM_ROCKET_DESCRIPTION", while the
        // item story below reads "ITEMUSE_ROCKET_DESCRIPTION_OG".
        fill(out, "use", "bonus", itemText("ITEM_%s_TITLE_OG", *item), itemText("ITEM_%s_DESCRIPTION", *item),
             itemImage(*item));
        return true;
    case kOpenGraphStoryUseItem:
        if (!item) return false;
        fill(out, "use", "item", itemText("ITEM_%s_TITLE_OG", *item), itemText("ITEMUSE_%s_DESCRIPTION_OG", *item),
             itemImage(*item));
        return true;
    case kOpenGraphStoryUnlockCostume:
        if (!item) return false;
        fill(out, "unlock", "costume", itemText("ITEM_%s_TITLE_OG", *item), itemText("ITEM_%s_DESCRIPTION_OG", *item),
             itemImage(*item));
        return true;
    case kOpenGraphStoryMilestone: {
        const auto* milestone = static_cast<const Milestone*>(payload);
        if (!milestone) return false;
        // The picture name goes through tr, so the catalogue can supply another one; without an
        // entry the file name is used as it is.
        fill(out, "reach", "milestone", fmt("MILESTONE_TITLE_OG", {milestone->getDistance()}),
             tr("MILESTONE_DESCRIPTION_OG"), tr("og_milestone.png"));
        return true;
    }
    case kOpenGraphStoryDailyChallenge:
        fill(out, "complete", "dailychallenge", tr("DAILY_CHALLENGE_TITLE_OG"), tr("DAILY_CHALLENGE_DESCRIPTION_OG"),
             tr("og_dailychallenge.png"));
        return true;
    }
    // Reached only for a value no case handles, since each case returns by itself. A new story
    // kind needs its own case above.
    kz::log("OpenGraphStories: story %d is unknown; nothing sent", static_cast<int>(story));
    return false;
}
