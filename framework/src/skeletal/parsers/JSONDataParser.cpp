/*
 * Builds skeleton data by walking down a JSON tree: armatures, then their bones, skins with slots
 * and displays, and clips with timelines and frames. Each level creates its object, fills it,
 * hands it to its parent with an add call and then releases its own reference. A malformed value
 * travels back up as null or false, and each level drops its half-built object on the way, so one
 * bad entry rejects the whole skeleton. Within an armature the order matters, because finishing a
 * clip reads the bones and slots parsed before it. Texture atlases take a separate, flat path that
 * fills an object supplied by the caller.
 */
#include "skeletal/parsers/JSONDataParser.h"

#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/BoneData.h"
#include "skeletal/objects/ColorTransform.h"
#include "skeletal/objects/DisplayData.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/objects/SkinData.h"
#include "skeletal/objects/SlotData.h"
#include "skeletal/objects/SubTextureData.h"
#include "skeletal/objects/TextureAtlasData.h"
#include "skeletal/objects/TransformFrame.h"
#include "skeletal/objects/TransformTimeline.h"
#include "skeletal/parsers/ConstValues.h"
#include "skeletal/parsers/SkeletonFormat.h"
#include "skeletal/utils/SkelDataUtils.h"

#include "pf/base/Log.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>

namespace skeletal {

namespace {

// The JSON library asserts or throws on conversions it cannot make, so every
// read checks the kind first. "Always read" keys fail the parse on a wrong
// kind; "read if numeric / if a string" keys keep their default.

const Json::Value& member(const Json::Value& object, const std::string& key)
{
    // The result is returned by reference, so the fallback has to outlive the call. A missing key,
    // an explicit null and a parent that is not an object all look the same to the callers: a null
    // value.
    static const Json::Value null;
    return object.isObject() ? object[key] : null;
}

// Returning false lets a reader log and fail in one statement.
bool fail(const char* what, const std::string& key)
{
    pf::log("skeletal: skeleton document rejected: %s \"%s\"", what, key.c_str());
    return false;
}

// JsonCpp counts null and booleans as convertible to a number, so an absent key succeeds here and
// yields 0. Only strings, arrays and objects fail the kind check.
bool readFloat(const Json::Value& object, const std::string& key, float& out)
{
    const Json::Value& value = member(object, key);
    if (!value.isConvertibleTo(Json::realValue)) return fail("not a number:", key);
    float number = value.asFloat();
    // A number that fits a double may not fit a float: 1e300 would turn into infinity and spread
    // through every later calculation.
    if (!std::isfinite(number)) return fail("number out of range:", key);
    // Written only after both checks, so a failed read leaves the caller's value alone.
    out = number;
    return true;
}

// As with numbers, null converts: an absent key gives an empty string, and a number or boolean
// gives its text. Arrays and objects fail.
bool readString(const Json::Value& object, const std::string& key, std::string& out)
{
    const Json::Value& value = member(object, key);
    if (!value.isConvertibleTo(Json::stringValue)) return fail("not a string:", key);
    out = value.asString();
    return true;
}

// A real number within int range is accepted and truncated, so 2.7 reads as 2, while 3e9 fails the
// conversion check. An absent key reads as 0.
bool readInt(const Json::Value& object, const std::string& key, int& out)
{
    const Json::Value& value = member(object, key);
    if (!value.isConvertibleTo(Json::intValue)) return fail("not an integer:", key);
    out = value.asInt();
    return true;
}

// Numeric keys read only when numeric; a number that does not fit fails the parse.
bool readFloatIfNumeric(const Json::Value& object, const std::string& key, float& out, bool& found)
{
    found = false;
    const Json::Value& value = member(object, key);
    if (!value.isNumeric()) return true;
    // Set before the conversion, so it is true even when the read then fails. Callers therefore
    // test the return value first and look at found only after success.
    found = true;
    return readFloat(object, key, out);
}

bool readIntIfNumeric(const Json::Value& object, const std::string& key, int& out, bool& found)
{
    found = false;
    const Json::Value& value = member(object, key);
    if (!value.isNumeric()) return true;
    found = true;
    return readInt(object, key, out);
}

// Cannot fail: a value that is not a string leaves out as it was. That is why callers ignore the
// result.
bool readStringIfString(const Json::Value& object, const std::string& key, std::string& out)
{
    const Json::Value& value = member(object, key);
    if (value.isString()) out = value.asString();
    return true;
}

// An array key that may be absent or null; anything else but an array of objects fails.
bool arrayOfObjects(const Json::Value& object, const std::string& key, const Json::Value*& out)
{
    // Handed out for absent keys so that callers can loop over the result without a null check.
    // Otherwise out points into the document itself and is valid only as long as that tree is.
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& value = member(object, key);
    out = &empty;
    if (value.isNull()) return true;
    if (!value.isArray()) return fail("not an array:", key);
    // Checking each entry before any is parsed means the per-object parsers below are given only
    // objects by these loops. A null entry counts as malformed too.
    for (const Json::Value& entry : value) {
        if (!entry.isObject()) return fail("array entry is not an object:", key);
    }
    out = &value;
    return true;
}

// A sub-object key that may be absent or null.
bool optionalObject(const Json::Value& object, const std::string& key, const Json::Value*& out)
{
    // The two outcomes are reported apart: true with a null out means absent, false means present
    // but of the wrong kind.
    const Json::Value& value = member(object, key);
    out = nullptr;
    if (value.isNull()) return true;
    if (!value.isObject()) return fail("not an object:", key);
    out = &value;
    return true;
}

// Lets a parser end with one expression on failure: it gives up the creator's reference and
// returns null of the right type. On success the pointer passes through, still owned by whoever
// called the parser.
template <class T>
T* dropOnFailure(T* object, bool ok)
{
    if (ok) return object;
    object->release();
    return nullptr;
}

} // namespace

// Checks everything at document level before creating the skeleton, so those early returns have
// nothing to release.
SkeletonData* JSONDataParser::parseSkeletonData(const Json::Value& rawData)
{
    assert(!rawData.isNull());
    if (!rawData.isObject()) {
        pf::log("skeletal: skeleton document rejected: the document is not an object");
        return nullptr;
    }

    float versionNumber = 0.0f;
    if (!readFloat(rawData, ConstValues::A_VERSION, versionNumber)) return nullptr;
    char text[64];
    // The version is compared as text. Printing with %g keeps six significant digits, so the float
    // nearest to 2.3 comes out as "2.3" without its rounding error. An absent version reads as 0,
    // prints as "0" and is rejected as a mismatch.
    std::snprintf(text, sizeof(text), "%g", versionNumber);
    std::string version = text;
    if (version.compare(SkeletonFormat::DATA_VERSION()) != 0) {
        pf::log("skeletal: skeleton document rejected: version %s is not %s "
                "(version.compare(SkeletonFormat::DATA_VERSION()) == 0)",
                version.c_str(), SkeletonFormat::DATA_VERSION());
        return nullptr;
    }

    const Json::Value& rate = member(rawData, ConstValues::A_FRAME_RATE);
    // Negative rates and strings stop here. A fractional rate is truncated by asUInt, so 24.5
    // becomes 24 and 0.5 becomes 0, which the next check rejects.
    if (!rate.isConvertibleTo(Json::uintValue)) {
        fail("not an unsigned integer:", ConstValues::A_FRAME_RATE);
        return nullptr;
    }
    unsigned frameRate = rate.asUInt();
    // Null converts to 0, so an absent rate is caught here rather than by the kind check above.
    if (frameRate == 0) {
        // Every duration in the document is divided by the frame rate.
        pf::log("skeletal: skeleton document rejected: frame rate is 0 or absent");
        return nullptr;
    }

    std::string name;
    if (!readString(rawData, ConstValues::A_NAME, name)) return nullptr;
    const Json::Value* armatures = nullptr;
    if (!arrayOfObjects(rawData, ConstValues::ARMATURE, armatures)) return nullptr;

    auto* skeleton = new SkeletonData();
    skeleton->setName(name);
    for (const Json::Value& armatureObject : *armatures) {
        // The skeleton is passed down because parseDisplayData, several levels below, registers
        // sub-texture pivots in it.
        ArmatureData* armature = parseArmatureData(armatureObject, skeleton, frameRate);
        if (!armature) {
            skeleton->release();
            return nullptr;
        }
        skeleton->addArmatureData(armature);
        // Gives up the reference from parsing; from here the skeleton is what keeps the armature
        // alive. The same add and release pair follows for every child object.
        armature->release();
    }
    return skeleton;
}

// Fills atlasData directly. The name and entry list are checked before anything is stored, but the
// entries are added one by one, so a false return caused by a later entry leaves the name and the
// earlier sub-textures in place.
bool JSONDataParser::parseTextureAtlasData(const Json::Value& rawData, float scale, TextureAtlasData* atlasData)
{
    assert(atlasData);
    if (!atlasData) return false;
    if (!rawData.isObject()) {
        pf::log("skeletal: texture atlas document rejected: the document is not an object");
        return false;
    }
    // Written as a negated comparison so that NaN is rejected too, since NaN > 0 is false. Zero
    // would divide by zero below, and infinity would shrink every region to nothing.
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        pf::log("skeletal: texture atlas document rejected: scale %f", static_cast<double>(scale));
        return false;
    }
    std::string name;
    if (!readString(rawData, ConstValues::A_NAME, name)) return false;
    const Json::Value* entries = nullptr;
    if (!arrayOfObjects(rawData, ConstValues::SUB_TEXTURE, entries)) return false;

    atlasData->setName(name);
    for (const Json::Value& entry : *entries) {
        std::string entryName;
        int x = 0, y = 0, width = 0, height = 0;
        if (!readString(entry, ConstValues::A_NAME, entryName) || !readInt(entry, ConstValues::A_X, x) ||
            !readInt(entry, ConstValues::A_Y, y) || !readInt(entry, ConstValues::A_WIDTH, width) ||
            !readInt(entry, ConstValues::A_HEIGHT, height)) {
            return false;
        }
        // Coordinates are divided by the scale: with scale 2, an entry at x 100 and width 64 is
        // stored as x 50 and width 32.
        auto* subTexture = new SubTextureData(static_cast<float>(x) / scale, static_cast<float>(y) / scale,
                                              static_cast<float>(width) / scale, static_cast<float>(height) / scale);
        atlasData->addSubTextureData(subTexture, entryName);
        subTexture->release();
    }
    return true;
}

// Bones and skins are parsed first, then the bones are converted, and the clips follow. All three
// lists are checked up front, so a malformed clip list fails before any bone is built.
ArmatureData* JSONDataParser::parseArmatureData(const Json::Value& value, SkeletonData* skeleton,
                                                unsigned frameRate)
{
    auto* armature = new ArmatureData();
    std::string name;
    readStringIfString(value, ConstValues::A_NAME, name);
    armature->setName(name);

    const Json::Value* bones = nullptr;
    const Json::Value* skins = nullptr;
    const Json::Value* clips = nullptr;
    if (!arrayOfObjects(value, ConstValues::BONE, bones) || !arrayOfObjects(value, ConstValues::SKIN, skins) ||
        !arrayOfObjects(value, ConstValues::ANIMATION, clips)) {
        return dropOnFailure(armature, false);
    }

    for (const Json::Value& boneObject : *bones) {
        BoneData* bone = parseBoneData(boneObject);
        if (!bone) return dropOnFailure(armature, false);
        armature->addBoneData(bone);
        bone->release();
    }
    for (const Json::Value& skinObject : *skins) {
        SkinData* skin = parseSkinData(skinObject, skeleton);
        if (!skin) return dropOnFailure(armature, false);
        armature->addSkinData(skin);
        skin->release();
    }

    // Needs the complete bone list, because parents are looked up by name and may come after their
    // children in the document.
    SkelDataUtils::transformArmatureData(armature);
    armature->sortBonesDataList();

    // Clips come last: completing them needs the converted, sorted bones.
    for (const Json::Value& clipObject : *clips) {
        AnimationData* clip = parseAnimationData(clipObject, armature, frameRate);
        if (!clip) return dropOnFailure(armature, false);
        armature->addAnimationData(clip);
        clip->release();
    }
    return armature;
}

// Leaves the same document pose in both global and transform. For a bone whose parent is found,
// transformArmatureData later replaces transform with a pose relative to that parent; the others
// keep this copy.
BoneData* JSONDataParser::parseBoneData(const Json::Value& value)
{
    auto* bone = new BoneData();
    std::string name, parent;
    readStringIfString(value, ConstValues::A_NAME, name);
    readStringIfString(value, ConstValues::A_PARENT, parent);
    bone->setName(name);
    bone->setParent(parent);
    float length = 0.0f;
    bool found = false;
    if (!readFloatIfNumeric(value, ConstValues::A_LENGTH, length, found)) return dropOnFailure(bone, false);
    if (found) bone->setLength(length);

    // parseTransform writes a pivot along with the pose, but nothing here keeps one for a bone, so
    // it goes into a throwaway point.
    Point droppedPivot;
    // An absent transform arrives as null, which parseTransform accepts, leaving the bone's
    // initial pose in place.
    if (!parseTransform(member(value, ConstValues::TRANSFORM), bone->getGlobal(), droppedPivot)) {
        return dropOnFailure(bone, false);
    }
    bone->setTransform(bone->getGlobal());
    return bone;
}

// Does no more with the skeleton than pass it on to the slots and their displays.
SkinData* JSONDataParser::parseSkinData(const Json::Value& value, SkeletonData* skeleton)
{
    auto* skin = new SkinData();
    std::string name;
    readStringIfString(value, ConstValues::A_NAME, name);
    skin->setName(name);
    const Json::Value* slots = nullptr;
    if (!arrayOfObjects(value, ConstValues::SLOT, slots)) return dropOnFailure(skin, false);
    for (const Json::Value& slotObject : *slots) {
        SlotData* slot = parseSlotData(slotObject, skeleton);
        if (!slot) return dropOnFailure(skin, false);
        skin->addSlotData(slot);
        slot->release();
    }
    return skin;
}

SlotData* JSONDataParser::parseSlotData(const Json::Value& value, SkeletonData* skeleton)
{
    auto* slot = new SlotData();
    std::string name, parent;
    readStringIfString(value, ConstValues::A_NAME, name);
    readStringIfString(value, ConstValues::A_PARENT, parent);
    slot->setName(name);
    // The parent is a bone's name: transformAnimationData finds a bone's slot by comparing the
    // two.
    slot->setParent(parent);
    float z = 0.0f;
    bool found = false;
    // This value is later subtracted from the frames' z orders, so frames end up holding offsets
    // from the slot.
    if (!readFloatIfNumeric(value, ConstValues::A_Z_ORDER, z, found)) return dropOnFailure(slot, false);
    if (found) slot->setZOrder(z);

    const Json::Value* displays = nullptr;
    if (!arrayOfObjects(value, ConstValues::DISPLAY, displays)) return dropOnFailure(slot, false);
    for (const Json::Value& displayObject : *displays) {
        DisplayData* display = parseDisplayData(displayObject, skeleton);
        if (!display) return dropOnFailure(slot, false);
        slot->addDisplayData(display);
        display->release();
    }
    return slot;
}

// Name and type are optional strings and stay empty when absent, but the name is used as the
// pivot's key in any case.
DisplayData* JSONDataParser::parseDisplayData(const Json::Value& value, SkeletonData* skeleton)
{
    auto* display = new DisplayData();
    std::string name, type;
    readStringIfString(value, ConstValues::A_NAME, name);
    readStringIfString(value, ConstValues::A_TYPE, type);
    display->setName(name);
    display->setType(type);
    // Has to come before the transform is read: parseTransform writes the document's pivot through
    // display->getPivot(), and setting the zero pivot afterwards would replace it. Without a
    // transform the pivot stays at 0, 0.
    display->setPivot(skeleton->addSubTexturePivot(0.0f, 0.0f, name));

    const Json::Value* transform = nullptr;
    if (!optionalObject(value, ConstValues::TRANSFORM, transform)) return dropOnFailure(display, false);
    if (transform && !parseTransform(*transform, display->getTransform(), display->getPivot())) {
        return dropOnFailure(display, false);
    }
    return display;
}

// Sets the clip's own values first, then its main frames, then one timeline per entry, and finally
// converts the poses against the armature's bones.
AnimationData* JSONDataParser::parseAnimationData(const Json::Value& value, ArmatureData* armature,
                                                  unsigned frameRate)
{
    auto* clip = new AnimationData();
    std::string name;
    readStringIfString(value, ConstValues::A_NAME, name);
    clip->setName(name);
    clip->setFrameRate(static_cast<float>(frameRate));

    bool found = false;
    int loop = 0;
    float fadeInTime = 0.0f, duration = 0.0f, scale = 0.0f, easing = 0.0f;
    // The variable found is reset by every read, so it must be tested straight after each one.
    // Setters run only for keys that are present, which keeps the clip's initial values for the
    // rest.
    if (!readIntIfNumeric(value, ConstValues::A_LOOP, loop, found)) return dropOnFailure(clip, false);
    if (found) clip->setLoop(loop);
    if (!readFloatIfNumeric(value, ConstValues::A_FADE_IN_TIME, fadeInTime, found)) return dropOnFailure(clip, false);
    if (found) clip->setFadeInTime(fadeInTime);
    if (!readFloatIfNumeric(value, ConstValues::A_DURATION, duration, found)) return dropOnFailure(clip, false);
    // The document counts duration in frames: 30 frames at a rate of 24 become 1.25 seconds. This
    // has to be set before any timeline is parsed, because the last frame's length is worked out
    // from it.
    if (found) clip->setDuration(duration / static_cast<float>(frameRate));
    if (!readFloatIfNumeric(value, ConstValues::A_SCALE, scale, found)) return dropOnFailure(clip, false);
    if (found) clip->setScale(scale);
    if (!readFloatIfNumeric(value, ConstValues::A_TWEEN_EASING, easing, found)) return dropOnFailure(clip, false);
    if (found) clip->setTweenEasing(easing);

    // The clip is a timeline itself, so its main frames go through the same code as those of the
    // bone timelines.
    if (!parseTimeline(value, clip, parseMainFrame, frameRate)) return dropOnFailure(clip, false);

    const Json::Value* timelines = nullptr;
    if (!arrayOfObjects(value, ConstValues::TIMELINE, timelines)) return dropOnFailure(clip, false);
    for (const Json::Value& timelineObject : *timelines) {
        TransformTimeline* timeline = parseTransformTimeline(timelineObject, clip->getDuration(), frameRate);
        if (!timeline) return dropOnFailure(clip, false);
        std::string timelineName;
        // The name ties the timeline to a bone, since the conversion below looks timelines up by
        // bone name.
        readStringIfString(timelineObject, ConstValues::A_NAME, timelineName);
        clip->addTimeline(timeline, timelineName);
        timeline->release();
    }

    // Bones without a timeline get the placeholder before the conversion runs, so the lookups
    // there, including those for a parent's timeline, work on the completed set.
    SkelDataUtils::addHideTimeline(clip, armature);
    SkelDataUtils::transformAnimationData(clip, armature);
    return clip;
}

bool JSONDataParser::parseTimeline(const Json::Value& value, Timeline* timeline, FrameParser frameParser,
                                   unsigned frameRate)
{
    const Json::Value* frames = nullptr;
    if (!arrayOfObjects(value, ConstValues::FRAME, frames)) return false;
    double position = 0.0;
    Frame* last = nullptr;
    for (const Json::Value& frameObject : *frames) {
        Frame* frame = frameParser(frameObject, frameRate);
        if (!frame) return false;
        frame->setPosition(position);
        timeline->addFrame(frame);
        frame->release();
        // The frame is still read after its release here, and changed after the loop, which relies
        // on the reference the timeline took in addFrame.
        position += frame->getDuration();
        last = frame;
    }
    // The last frame always runs to the end of the timeline.
    if (last) last->setDuration(timeline->getDuration() - last->getPosition());
    return true;
}

TransformTimeline* JSONDataParser::parseTransformTimeline(const Json::Value& value, double duration,
                                                          unsigned frameRate)
{
    auto* timeline = new TransformTimeline();
    // Must precede parseTimeline, which reads the duration back to size the last frame. It comes
    // from the clip, so all timelines of a clip end together.
    timeline->setDuration(duration);
    if (!parseTimeline(value, timeline, parseTransformFrame, frameRate)) return dropOnFailure(timeline, false);
    float number = 0.0f;
    bool found = false;
    if (!readFloatIfNumeric(value, ConstValues::A_SCALE, number, found)) return dropOnFailure(timeline, false);
    if (found) timeline->setScale(number);
    if (!readFloatIfNumeric(value, ConstValues::A_OFFSET, number, found)) return dropOnFailure(timeline, false);
    if (found) timeline->setOffset(number);
    return timeline;
}

// Reads the fields shared by main frames and transform frames. Action, event and sound are set
// only when they are strings, so an absent key leaves the frame's initial value.
bool JSONDataParser::parseFrame(const Json::Value& value, Frame* frame, unsigned frameRate)
{
    const Json::Value& duration = member(value, ConstValues::A_DURATION);
    if (duration.isNumeric()) {
        // Kept as a double, unlike other numbers, because parseTimeline adds these up into
        // positions.
        double seconds = duration.asDouble() / static_cast<double>(frameRate);
        // Also catches a frame rate of 0 passed straight to this public method, as the division
        // then gives infinity or NaN.
        if (!std::isfinite(seconds)) return fail("number out of range:", ConstValues::A_DURATION);
        frame->setDuration(seconds);
    }
    if (member(value, ConstValues::A_ACTION).isString()) frame->setAction(member(value, ConstValues::A_ACTION).asString());
    if (member(value, ConstValues::A_EVENT).isString()) frame->setEvent(member(value, ConstValues::A_EVENT).asString());
    if (member(value, ConstValues::A_SOUND).isString()) frame->setSound(member(value, ConstValues::A_SOUND).asString());
    return true;
}

Frame* JSONDataParser::parseMainFrame(const Json::Value& value, unsigned frameRate)
{
    auto* frame = new Frame();
    // parseFrame fills the frame while the arguments are evaluated; the pointer itself does not
    // change, so the evaluation order does not matter.
    return dropOnFailure(frame, parseFrame(value, frame, frameRate));
}

Frame* JSONDataParser::parseTransformFrame(const Json::Value& value, unsigned frameRate)
{
    auto* frame = new TransformFrame();
    if (!parseFrame(value, frame, frameRate)) return dropOnFailure(frame, false);

    // An absent easing means linear (0); a present non-number (such as null) means no tweening.
    const Json::Value& easing = member(value, ConstValues::A_TWEEN_EASING);
    // Asks isMember because member() gives null both for an absent key and for an explicit null,
    // and the two mean different things here.
    if (!value.isMember(ConstValues::A_TWEEN_EASING)) {
        frame->setTweenEasing(0.0f);
    } else if (easing.isNumeric()) {
        float number = 0.0f;
        if (!readFloat(value, ConstValues::A_TWEEN_EASING, number)) return dropOnFailure(frame, false);
        frame->setTweenEasing(number);
    }

    int number = 0;
    bool found = false;
    // The found flag matters because 0 is a valid value for these keys and cannot stand for
    // absent. The z order in particular can stay unset, which transformAnimationData checks for.
    if (!readIntIfNumeric(value, ConstValues::A_TWEEN_ROTATE, number, found)) return dropOnFailure(frame, false);
    if (found) frame->setTweenRotate(number);
    if (!readIntIfNumeric(value, ConstValues::A_DISPLAY_INDEX, number, found)) return dropOnFailure(frame, false);
    if (found) frame->setDisplayIndex(number);
    if (!readIntIfNumeric(value, ConstValues::A_Z_ORDER, number, found)) return dropOnFailure(frame, false);
    if (found) frame->setZOrder(number);

    const Json::Value* transform = nullptr;
    if (!optionalObject(value, ConstValues::TRANSFORM, transform)) return dropOnFailure(frame, false);
    if (transform && !parseTransform(*transform, frame->getGlobal(), frame->getPivot())) {
        return dropOnFailure(frame, false);
    }
    // Only a starting value: transformAnimationData recomputes transform from global. The global
    // pose has to stay as read, since getTimelineTransform samples it.
    frame->setTransform(frame->getGlobal());

    const Json::Value* color = nullptr;
    if (!optionalObject(value, ConstValues::COLOR_TRANSFORM, color)) return dropOnFailure(frame, false);
    if (color) {
        float aO = 0, rO = 0, gO = 0, bO = 0, aM = 0, rM = 0, gM = 0, bM = 0;
        // Once a colour object is present, a key missing from it reads as 0. A missing multiplier
        // therefore becomes 0, not the neutral 1 given to the constructor below, as all eight
        // values are overwritten.
        if (!readFloat(*color, ConstValues::A_ALPHA_OFFSET, aO) || !readFloat(*color, ConstValues::A_RED_OFFSET, rO) ||
            !readFloat(*color, ConstValues::A_GREEN_OFFSET, gO) || !readFloat(*color, ConstValues::A_BLUE_OFFSET, bO) ||
            !readFloat(*color, ConstValues::A_ALPHA_MULTIPLIER, aM) ||
            !readFloat(*color, ConstValues::A_RED_MULTIPLIER, rM) ||
            !readFloat(*color, ConstValues::A_GREEN_MULTIPLIER, gM) ||
            !readFloat(*color, ConstValues::A_BLUE_MULTIPLIER, bM)) {
            return dropOnFailure(frame, false);
        }
        auto* colorTransform = new ColorTransform(1, 1, 1, 1, 0, 0, 0, 0);
        colorTransform->setAlphaOffset(aO);
        colorTransform->setRedOffset(rO);
        colorTransform->setGreenOffset(gO);
        colorTransform->setBlueOffset(bO);
        // Multipliers are given in percent.
        colorTransform->setAlphaMultiplier(aM / 100.0f);
        // For example, 50 in the document becomes 0.5.
        colorTransform->setRedMultiplier(rM / 100.0f);
        colorTransform->setGreenMultiplier(gM / 100.0f);
        colorTransform->setBlueMultiplier(bM / 100.0f);
        colorTransform->updateColor();
        frame->setColor(colorTransform);
        colorTransform->release();
    }
    return frame;
}

// A null value is accepted and changes neither output. Otherwise all eight numbers go into locals
// first, so a malformed one leaves both transform and pivot untouched.
bool JSONDataParser::parseTransform(const Json::Value& value, SkelTransform& transform, Point& pivot)
{
    if (value.isNull()) return true;
    if (!value.isObject()) return fail("not an object:", ConstValues::TRANSFORM);
    float x, y, skewX, skewY, scaleX, scaleY, pivotX, pivotY;
    if (!readFloat(value, ConstValues::A_X, x) || !readFloat(value, ConstValues::A_Y, y) ||
        !readFloat(value, ConstValues::A_SKEW_X, skewX) || !readFloat(value, ConstValues::A_SKEW_Y, skewY) ||
        !readFloat(value, ConstValues::A_SCALE_X, scaleX) || !readFloat(value, ConstValues::A_SCALE_Y, scaleY) ||
        !readFloat(value, ConstValues::A_PIVOT_X, pivotX) || !readFloat(value, ConstValues::A_PIVOT_Y, pivotY)) {
        return false;
    }
    transform.x = x;
    // Flipping the vertical axis reverses the direction of rotation, so both skews change sign
    // with y: 90 degrees becomes about -1.571 radians. Scales and the pivot are taken over
    // unchanged.
    transform.y = -y;
    transform.skewX = -skewX * ConstValues::ANGLE_TO_RADIAN;
    transform.skewY = -skewY * ConstValues::ANGLE_TO_RADIAN;
    transform.scaleX = scaleX;
    transform.scaleY = scaleY;
    pivot.x = pivotX;
    pivot.y = pivotY;
    return true;
}

} // namespace skeletal
