/*
 * Builds text labels whose content size comes from the line height and character advances in a
 * .fnt text file. Initialisation resolves the file name, obtains the parsed metrics through a
 * mutex-guarded cache, then sets the string, which triggers measuring. Metrics stay in file pixels
 * and are divided by the director's content scale factor at the point of use, so one cached copy
 * serves whatever scale is current. A label shares ownership of its metrics, so they outlive a
 * clearing of the cache.
 */
#include "pf/nodes/LabelBMFont.h"

#include "pf/base/Log.h"
#include "pf/nodes/Utf8.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace pf {

// Values are in the file's pixels, with advances keyed by Unicode code point.
struct LabelBMFont::Metrics {
    float lineHeightPixels = 0.0f;
    std::unordered_map<unsigned, float> advancePixels;
};

namespace {

// Value of "key=" among the whitespace-separated fields of a .fnt line.
bool fieldValue(const std::string& line, const char* key, long& value)
{
    std::istringstream fields(line);
    std::string field;
    const std::string prefix = std::string(key) + "=";
    // The key must open the field, so "id=" does not match inside a longer name that merely ends
    // in it. The first matching field decides the result, even when its value is not a number.
    while (fields >> field) {
        if (field.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string number = field.substr(prefix.size());
        char* end = nullptr;
        value = std::strtol(number.c_str(), &end, 10);
        // No digits consumed means failure, while trailing characters are tolerated: "12abc"
        // yields 12.
        return end != number.c_str();
    }
    return false;
}

// Requiring a blank or the line's end after the word keeps a "chars count=95" line from being
// taken for a "char" entry.
bool startsWithWord(const std::string& line, const char* word)
{
    const std::string w(word);
    return line.compare(0, w.size(), w) == 0 &&
           (line.size() == w.size() || line[w.size()] == ' ' || line[w.size()] == '\t');
}

} // namespace

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile)
{
    return create(text, fntFile, 0.0f, kTextAlignmentLeft);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment)
{
    return createAutoreleasedWith<LabelBMFont>(
        [&](LabelBMFont* label) { return label->initWithString(text, fntFile, width, alignment); });
}

LabelBMFont::LabelBMFont()
{
    setAnchorPoint(Point(0.5f, 0.5f));
}

// Fails before any name or layout field is stored if the metrics cannot be had. The metrics must
// be in place before setString, because measuring without them gives a zero size.
bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment)
{
    if (!NodeRGBA::init()) return false;
    const std::string fullPath = FileUtils::shared()->fullPathForFilename(fntFile);
    m_metrics = metricsFor(fullPath);
    if (!m_metrics) return false;
    m_fntFile = fntFile;
    m_fntFullPath = fullPath;
    m_width = width;
    m_alignment = alignment;
    setString(text);
    return true;
}

std::shared_ptr<const LabelBMFont::Metrics> LabelBMFont::metricsFor(const std::string& fullPath)
{
    // Labels may be built on a loader thread.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const Metrics>> cache;
    bool first = false;
    std::shared_ptr<const Metrics> metrics;
    {
        // The lock is held through the file read as well, so two threads asking for the same new
        // font parse it once; the second waits and finds the entry.
        std::lock_guard<std::mutex> lock(mutex);
        auto found = cache.find(fullPath);
        if (found != cache.end()) return found->second;
        metrics = loadMetrics(fullPath);
        // Failures are not kept: a font written later must still load.
        if (!metrics) return nullptr;
        // Tested before the insertion, so it is true for the first font and again for the first
        // one after the cache was cleared.
        first = cache.empty();
        cache.emplace(fullPath, metrics);
    }
    if (first) {
        // Registration happens after the lock's scope has closed, as the cleanup callback takes
        // the same mutex.
        SingletonRegistry::add(&cache, SingletonRegistry::kCaches, [] {
            std::lock_guard<std::mutex> lock(mutex);
            cache.clear();
        });
    }
    return metrics;
}

std::shared_ptr<const LabelBMFont::Metrics> LabelBMFont::loadMetrics(const std::string& fullPath)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::shared()->readFile(fullPath, bytes)) {
        log("pf: bitmap font '%s' not found", fullPath.c_str());
        return nullptr;
    }
    auto metrics = std::make_shared<Metrics>();
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    bool haveLineHeight = false;
    while (std::getline(lines, line)) {
        // getline removes only the line feed, so files with CRLF endings leave a carriage return
        // to strip.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        long value = 0;
        if (startsWithWord(line, "common")) {
            if (fieldValue(line, "lineHeight", value)) {
                metrics->lineHeightPixels = static_cast<float>(value);
                haveLineHeight = true;
            }
        } else if (startsWithWord(line, "char")) {
            long id = 0;
            // Negative ids are skipped, since the cast to unsigned would turn them into huge code
            // points. If an id occurs twice, the later entry wins.
            if (fieldValue(line, "id", id) && id >= 0 && fieldValue(line, "xadvance", value))
                metrics->advancePixels[static_cast<unsigned>(id)] = static_cast<float>(value);
        }
    }
    // Without a line height no label height can be computed, so the font is rejected; a font with
    // no character entries still loads.
    if (!haveLineHeight) {
        log("pf: bitmap font '%s' has no \"common lineHeight=\" line", fullPath.c_str());
        return nullptr;
    }
    return metrics;
}

float LabelBMFont::getLineHeight() const
{
    // Gives zero before a successful initialisation. A file value of 40 at a scale factor of 2
    // gives 20 points.
    return (m_metrics ? m_metrics->lineHeightPixels : 0.0f) / Director::shared()->getContentScaleFactor();
}

void LabelBMFont::setString(const std::string& text)
{
    m_string = text;
    updateContentSize();
}

void LabelBMFont::updateContentSize()
{
    if (!m_metrics) {
        setContentSize(Size());
        return;
    }
    // Characters the font lacks take no room, as they draw nothing. Walked
    // in place: a counter's label changes on running frames.
    float widest = 0.0f;
    float width = 0.0f;
    // Empty text has no lines and so no height, while a trailing newline counts as a further line:
    // "A\n" is two lines high.
    std::size_t lines = m_string.empty() ? 0 : 1;
    for (std::size_t i = 0; i < m_string.size();) {
        // The loop header has no increment; this call moves i past the code point it decodes.
        const unsigned codePoint = Utf8::next(m_string, i);
        if (codePoint == '\n') {
            widest = std::max(widest, width);
            width = 0.0f;
            ++lines;
            continue;
        }
        const auto found = m_metrics->advancePixels.find(codePoint);
        if (found != m_metrics->advancePixels.end()) width += found->second;
    }
    // The last line has no newline after it, so its width is folded in here. With advances A 20, B
    // 22 and C 18, a line height of 40 and a scale of 2, "AB\nC" has a widest line of 42 and
    // measures 21 by 40 points.
    widest = std::max(widest, width);
    const float scale = Director::shared()->getContentScaleFactor();
    setContentSize(Size(widest / scale, m_metrics->lineHeightPixels * static_cast<float>(lines) / scale));
}

} // namespace pf
