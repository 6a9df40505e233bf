/*
 * Keeps sprite frames by name and remembers which sheet file brought which names. Loading a sheet
 * goes from path to parsed plist to texture, then addFrames turns each description into a
 * SpriteFrame and passes it to addSpriteFrame. The cache owns a reference to each frame in
 * m_frames and to the texture of each record in m_sheets. Adding, replacing, removing and clearing
 * frames all raise one counter shared by all caches, which lets callers keep looked-up frames
 * until it moves.
 */
#include "pf/platform/SpriteFrameCache.h"

#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Double.h"
#include "pf/base/Float.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/base/Thread.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/Plist.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace pf {

namespace {

SpriteFrameCache* s_shared = nullptr;

// Sheets write numbers as <integer>, <real> or text; take any of them.
float numberOf(const Ref* value)
{
    // A null value fails each cast and ends as 0, so callers can pass the result of a lookup
    // without testing it.
    if (auto* s = dynamic_cast<const String*>(value)) return s->floatValue();
    if (auto* i = dynamic_cast<const Integer*>(value)) return static_cast<float>(i->getValue());
    if (auto* d = dynamic_cast<const Double*>(value)) return static_cast<float>(d->getValue());
    if (auto* f = dynamic_cast<const Float*>(value)) return f->getValue();
    if (auto* b = dynamic_cast<const Bool*>(value)) return b->getValue() ? 1.0f : 0.0f;
    return 0.0f;
}

bool flagOf(const Ref* value)
{
    if (auto* b = dynamic_cast<const Bool*>(value)) return b->getValue();
    // Text is asked for its boolean before numberOf gets a chance to read it as a float.
    if (auto* s = dynamic_cast<const String*>(value)) return s->boolValue();
    return numberOf(value) != 0.0f;
}

// Every number in text such as "{{1,2},{3,4}}", in order.
std::vector<float> numbersIn(const Ref* value)
{
    // In "{{1,2},{3,4}}" strtof fails on each brace and comma, which are skipped one character at
    // a time, and reads 1, 2, 3 and 4 between them. A sign belongs to the number, so "{1,-2}"
    // gives 1 and -2.
    std::vector<float> numbers;
    auto* s = dynamic_cast<const String*>(value);
    if (!s) return numbers;
    const char* p = s->getCString();
    while (*p) {
        char* end = nullptr;
        float number = std::strtof(p, &end);
        // An unmoved end pointer means no number starts here. Either branch moves p forward, so
        // the loop ends.
        if (end != p) {
            numbers.push_back(number);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

Rect rectFrom(const Ref* value)
{
    std::vector<float> n = numbersIn(value);
    // Four numbers are x, y, width and height; with fewer the whole rect falls back to the
    // default, and extra ones are ignored.
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

Point pointFrom(const Ref* value)
{
    std::vector<float> n = numbersIn(value);
    return n.size() >= 2 ? Point(n[0], n[1]) : Point();
}

Size sizeFrom(const Ref* value)
{
    std::vector<float> n = numbersIn(value);
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

// The plist's path with its extension (from the last "." of the file name) replaced.
std::string defaultTexturePath(const std::string& plistPath)
{
    std::size_t slash = plistPath.rfind('/');
    std::size_t dot = plistPath.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/sheet" becomes "a.b/sheet.png", while
    // "ui/menu.plist" becomes "ui/menu.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plistPath + ".png";
    return plistPath.substr(0, dot) + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::shared()
{
    if (!s_shared) {
        s_shared = new SpriteFrameCache();
        s_shared->init();
        // Registered at creation, so a cache made again after the pointer was cleared is
        // registered again too.
        SingletonRegistry::add(&s_shared, SingletonRegistry::kCaches, [] { safeRelease(s_shared); });
    }
    return s_shared;
}

SpriteFrameCache* SpriteFrameCache::create()
{
    return createAutoreleased<SpriteFrameCache>();
}

SpriteFrameCache::~SpriteFrameCache()
{
    clearAll();
}

bool SpriteFrameCache::init()
{
    return true;
}

std::string SpriteFrameCache::sheetKey(const std::string& plist)
{
    // Records are kept by resolved path, so different spellings that resolve to one path share a
    // record. Every lookup in m_sheets must go through here.
    return FileUtils::shared()->fullPathForFilename(plist);
}

Texture2D* SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    PF_ASSERT_MAIN_THREAD();
    std::string key = sheetKey(plist);
    auto recorded = m_sheets.find(key);
    // A recorded sheet isn't read again, so frames removed from it by name don't come back through
    // this call.
    if (recorded != m_sheets.end()) return recorded->second.texture;

    // The owned variant is used so the parsed sheet can be freed as soon as its frames exist; each
    // later return must release it.
    Dictionary* sheet = Plist::dictionaryWithContentsOfFileThreadSafe(key);
    if (!sheet) {
        pf::log("SpriteFrameCache: cannot read sheet %s", plist.c_str());
        return nullptr;
    }
    std::string texturePath;
    if (auto* metadata = dynamic_cast<Dictionary*>(sheet->objectForKey("metadata"))) {
        const std::string& named = metadata->valueForKey("textureFileName")->getString();
        // The image name is resolved relative to the plist. A missing or empty name leaves
        // texturePath empty and so selects the default below.
        if (!named.empty()) texturePath = FileUtils::shared()->fullPathFromRelativeFile(named, key);
    }
    if (texturePath.empty()) texturePath = defaultTexturePath(key);

    // The image is loaded before any frame is added, so a failure leaves m_frames and m_sheets as
    // they were.
    Texture2D* texture = TextureCache::shared()->addImage(texturePath);
    if (!texture) {
        pf::log("SpriteFrameCache: sheet %s: cannot load its image %s", plist.c_str(), texturePath.c_str());
        sheet->release();
        return nullptr;
    }
    Sheet record;
    record.frames = addFrames(sheet, texture);
    record.textureKey = TextureCache::shared()->keyForTexture(texture);
    record.texture = texture;
    // The record owns this reference, given up in removeSpriteFramesFromFile or clearAll. It keeps
    // the stored pointer valid even when no frame uses the texture any more.
    texture->retain();
    m_sheets[key] = std::move(record);
    sheet->release();
    return texture;
}

void SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture)
{
    // The returned names are dropped and no sheet is recorded, so these frames leave only by name,
    // by replacement or when the whole cache is cleared.
    addFrames(sheet, texture);
}

std::vector<std::string> SpriteFrameCache::addFrames(Dictionary* sheet, Texture2D* texture)
{
    std::vector<std::string> names;
    auto* frames = sheet ? dynamic_cast<Dictionary*>(sheet->objectForKey("frames")) : nullptr;
    if (!frames || !texture) {
        pf::log("SpriteFrameCache: sheet without frames or texture");
        return names;
    }
    const Dictionary::Element* element = nullptr;
    PF_DICT_FOREACH(frames, element)
    {
        auto* desc = dynamic_cast<Dictionary*>(element->object);
        // An entry that isn't a dictionary is skipped and its name isn't recorded.
        if (!desc) continue;
        Rect rect;
        Point offset;
        Size original;
        bool rotated = false;
        // The layout is chosen for each entry by the keys it has, not by a format number. For
        // example, "{{2,4},{30,20}}" under "frame" gives a 30 by 20 rect at (2, 4).
        if (desc->objectForKey("frame")) {
            // Formats 1 and 2: "{{x,y},{w,h}}", "{x,y}", "{w,h}".
            rect = rectFrom(desc->objectForKey("frame"));
            offset = pointFrom(desc->objectForKey("offset"));
            original = sizeFrom(desc->objectForKey("sourceSize"));
            rotated = flagOf(desc->objectForKey("rotated"));
        } else if (desc->objectForKey("textureRect")) {
            // The same brace text as above under other key names.
            rect = rectFrom(desc->objectForKey("textureRect"));
            offset = pointFrom(desc->objectForKey("spriteOffset"));
            original = sizeFrom(desc->objectForKey("spriteSourceSize"));
            rotated = flagOf(desc->objectForKey("textureRotated"));
        } else {
            // Format 0: plain numbers.
            rect = Rect(numberOf(desc->objectForKey("x")), numberOf(desc->objectForKey("y")),
                        numberOf(desc->objectForKey("width")), numberOf(desc->objectForKey("height")));
            offset = Point(numberOf(desc->objectForKey("offsetX")), numberOf(desc->objectForKey("offsetY")));
            original =
                Size(numberOf(desc->objectForKey("originalWidth")), numberOf(desc->objectForKey("originalHeight")));
        }
        // A missing or unusable original size means the picture counts as untrimmed.
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, rect, rotated, offset, original);
        // Goes through the virtual method, so a subclass that overrides it sees sheet frames as
        // well. The cache takes its own reference there, and the one from new is released next.
        addSpriteFrame(frame, element->strKey);
        frame->release();
        names.push_back(element->strKey);
    }
    return names;
}

std::atomic<unsigned long> SpriteFrameCache::s_generation{0};

void SpriteFrameCache::noteChange()
{
    // Relaxed order is enough for a bare change counter: it makes each increment count but orders
    // no other memory between threads.
    s_generation.fetch_add(1, std::memory_order_relaxed);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame || name.empty()) return;
    noteChange();
    // Retained before the old entry is released: adding the same frame again under its name could
    // otherwise destroy it while it is being stored.
    frame->retain();
    // The frame holds a single name, so one added under two names reports the later one, though
    // both keys find it.
    frame->setName(name);
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames.emplace(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const
{
    auto it = m_frames.find(name);
    // The frame is lent without an extra reference; a caller that keeps it past its removal must
    // retain it.
    return it == m_frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    noteChange();
    SpriteFrame* frame = it->second;
    // Erased before the release, so the map never holds a pointer to a destroyed frame. The name
    // isn't used after this, which matters when it is the frame's own string.
    m_frames.erase(it);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto recorded = m_sheets.find(sheetKey(plist));
    if (recorded == m_sheets.end()) return;
    // Moved out because erasing the record would destroy the name list that the loop walks.
    Sheet sheet = std::move(recorded->second);
    m_sheets.erase(recorded);
    for (const std::string& name : sheet.frames) {
        // A later sheet may have replaced the frame; that one stays.
        auto it = m_frames.find(name);
        // The texture pointer tells whose frame it is: if sheet B replaced "hero" from sheet A
        // with one on B's texture, removing A leaves it alone.
        if (it != m_frames.end() && it->second->getTexture() == sheet.texture) removeSpriteFrameByName(name);
    }
    // Released last, so the texture stays alive and its address can't pass to another one while
    // the loop compares pointers.
    sheet.texture->release();
}

void SpriteFrameCache::removeSpriteFrames()
{
    clearAll();
}

void SpriteFrameCache::clearAll()
{
    noteChange();
    std::unordered_map<std::string, SpriteFrame*> frames;
    // Both maps are emptied into locals before anything is released, so code run by a release
    // finds an empty cache instead of half-released entries.
    frames.swap(m_frames);
    std::map<std::string, Sheet> sheets;
    sheets.swap(m_sheets);
    // Let go in name order, as they always were.
    std::vector<std::pair<const std::string*, SpriteFrame*>> byName;
    // The pairs point at keys inside frames, which must stay unchanged until the sorted walk is
    // over.
    byName.reserve(frames.size());
    for (auto& entry : frames)
        byName.emplace_back(&entry.first, entry.second);
    std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    for (auto& entry : byName)
        entry.second->release();
    for (auto& entry : sheets)
        entry.second.texture->release();
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const
{
    return m_sheets.count(sheetKey(plist)) > 0;
}

std::string SpriteFrameCache::textureKeyForSheet(const std::string& plist) const
{
    auto it = m_sheets.find(sheetKey(plist));
    // Gives the key noted when the sheet was loaded; the texture cache isn't asked again.
    return it == m_sheets.end() ? std::string() : it->second.textureKey;
}

std::vector<std::string> SpriteFrameCache::frameNames() const
{
    std::vector<std::string> names;
    names.reserve(m_frames.size());
    for (const auto& entry : m_frames)
        names.push_back(entry.first);
    // The map is unordered, so without sorting the order could differ from one run to another.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace pf
