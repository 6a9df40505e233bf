/*
 * Turns engine containers into JSON text and JSON text back into engine containers. Encoding has
 * two paths: toJson builds a jansson tree from a dictionary and dumps it, while writeTextObject
 * writes flat text pairs straight into the caller's string and gives up on text that is not valid
 * UTF-8. Decoding uses a hand-written recursive reader, so number tokens can keep their text.
 * Inside the reader values travel as +1 objects and a null pointer means failure; parseReply then
 * checks that exactly one object was read.
 */
#include "pf/bridge/BridgeJson.h"

#include "pf/base/Array.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Double.h"
#include "pf/base/Float.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"

#include <jansson.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pf {

namespace {

json_t* toJsonValue(const Ref* value, int depth);

json_t* toJsonObject(const Dictionary* dict, int depth)
{
    json_t* object = json_object();
    const Dictionary::Element* element = nullptr;
    PF_DICT_FOREACH(dict, element)
    {
        // JSON keys are text, so integer keys are written in decimal: 7 becomes "7".
        std::string key =
            dict->keyType() == Dictionary::KeyType::Int ? std::to_string(element->intKey) : element->strKey;
        // The object takes over the new value's reference. When jansson returns null for a string
        // that is not valid UTF-8, the set fails and the key is left out.
        json_object_set_new(object, key.c_str(), toJsonValue(element->object, depth + 1));
    }
    return object;
}

json_t* toJsonValue(const Ref* value, int depth)
{
    // Bounds the recursion, which also ends a container that holds itself. The root is depth 0 and
    // its values depth 1, so containers down to depth 64 are written and whatever they hold
    // becomes null.
    if (depth > 64) {
        pf::log("JavaBridge: parameters nested too deeply");
        return json_null();
    }
    // The explicit size keeps text after an embedded NUL, which a plain C string would cut off.
    if (auto* s = dynamic_cast<const String*>(value)) return json_stringn(s->getCString(), s->getString().size());
    if (auto* b = dynamic_cast<const Bool*>(value)) return json_boolean(b->getValue());
    if (auto* i = dynamic_cast<const Integer*>(value)) return json_integer(i->getValue());
    if (auto* d = dynamic_cast<const Double*>(value)) {
        json_t* real = json_real(d->getValue());
        // json_real refuses NaN and infinity, which JSON cannot express; they travel as null.
        return real ? real : json_null();
    }
    if (auto* f = dynamic_cast<const Float*>(value)) {
        // Through the float's shortest text, so 0.1f travels as 0.1 and not 0.100000001.
        char text[32];
        // to_chars writes no terminator, so one byte of the buffer is held back for the one strtod
        // needs.
        auto result = std::to_chars(text, text + sizeof text - 1, f->getValue());
        *result.ptr = '\0';
        json_t* real = json_real(std::strtod(text, nullptr));
        return real ? real : json_null();
    }
    if (auto* a = dynamic_cast<const Array*>(value)) {
        json_t* array = json_array();
        for (Ref* element : *a)
            json_array_append_new(array, toJsonValue(element, depth + 1));
        return array;
    }
    if (auto* d = dynamic_cast<const Dictionary*>(value)) return toJsonObject(d, depth);
    // A null pointer also ends here, since every cast above yields null for it.
    pf::log("JavaBridge: a parameter of unsupported type travels as null");
    return json_null();
}

// Recursive-descent reader that keeps number tokens as text.
class ReplyReader {
public:
    explicit ReplyReader(const std::string& text) : m_text(text) {}

    // +1 value, or null with m_error set.
    Ref* readValue(int depth)
    {
        skipSpace();
        // Limits recursion on deeply nested input; depth 256 is still read and 257 fails.
        if (depth > 256) return fail("nested too deeply");
        if (atEnd()) return fail("unexpected end");
        char c = m_text[m_pos];
        if (c == '{') return readObject(depth);
        if (c == '[') return readArray(depth);
        if (c == '"') {
            std::string s;
            if (!readString(s)) return nullptr;
            return new String(std::move(s));
        }
        if (c == '-' || (c >= '0' && c <= '9')) return readNumber();
        if (consumeWord("true")) return new Bool(true);
        if (consumeWord("false")) return new Bool(false);
        // A null pointer already means failure here, so JSON null needs a real object to stand for
        // it.
        if (consumeWord("null")) return new String("");
        return fail("unexpected character");
    }

    bool finishedCleanly()
    {
        // Trailing whitespace is allowed; anything else after the value is an error. It also moves
        // position() to the first offending character.
        skipSpace();
        return atEnd();
    }
    const std::string& error() const { return m_error; }
    std::size_t position() const { return m_pos; }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipSpace()
    {
        while (!atEnd() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    Ref* fail(const char* why)
    {
        // The first error wins. While the recursion unwinds, each outer level calls this with a
        // vaguer reason; for {"a":[1,]} the text stays "unexpected character at offset 8" and the
        // later "bad element" and "bad value" are ignored.
        if (m_error.empty()) m_error = std::string(why) + " at offset " + std::to_string(m_pos);
        return nullptr;
    }

    bool failed(const char* why)
    {
        fail(why);
        return false;
    }

    bool consumeWord(const char* word)
    {
        // What follows the word is not checked here: in {"a":trueX} the word is consumed and the
        // object reader then rejects the X. Near the end of the text compare sees fewer characters
        // and simply differs.
        std::size_t n = std::char_traits<char>::length(word);
        if (m_text.compare(m_pos, n, word) != 0) return false;
        m_pos += n;
        return true;
    }

    // Expects the position on the opening brace and leaves it just past the closing one. Every
    // failure goes through abandon, which frees the partly filled dictionary.
    Ref* readObject(int depth)
    {
        ++m_pos; // '{'
        auto* dict = new Dictionary();
        skipSpace();
        if (!atEnd() && m_text[m_pos] == '}') {
            ++m_pos;
            return dict;
        }
        while (true) {
            skipSpace();
            std::string key;
            // If readString failed, its own message is already stored and "expected a key" is
            // ignored. A comma must be followed by another key, so {"a":1,} fails here.
            if (atEnd() || m_text[m_pos] != '"' || !readString(key)) return abandon(dict, "expected a key");
            skipSpace();
            if (atEnd() || m_text[m_pos] != ':') return abandon(dict, "expected ':'");
            ++m_pos;
            Ref* value = readValue(depth + 1);
            if (!value) return abandon(dict, "bad value");
            dict->setObject(value, key);
            // Gives up the reader's own +1 once the value has been handed to the container;
            // without this each value would leak.
            value->release();
            skipSpace();
            if (atEnd()) return abandon(dict, "unterminated object");
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_text[m_pos] == '}') {
                ++m_pos;
                return dict;
            }
            return abandon(dict, "expected ',' or '}'");
        }
    }

    // Works like readObject, with one value per round. A trailing comma fails because readValue
    // then meets the closing bracket.
    Ref* readArray(int depth)
    {
        ++m_pos; // '['
        auto* array = new Array();
        skipSpace();
        if (!atEnd() && m_text[m_pos] == ']') {
            ++m_pos;
            return array;
        }
        while (true) {
            Ref* value = readValue(depth + 1);
            if (!value) return abandon(array, "bad element");
            array->addObject(value);
            value->release();
            skipSpace();
            if (atEnd()) return abandon(array, "unterminated array");
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_text[m_pos] == ']') {
                ++m_pos;
                return array;
            }
            return abandon(array, "expected ',' or ']'");
        }
    }

    Ref* abandon(Ref* partial, const char* why)
    {
        // Releasing the container drops the last reference held by the reader, so a failed parse
        // leaves no half-built value behind.
        partial->release();
        return fail(why);
    }

    // JSON number grammar; the token's text is the value.
    Ref* readNumber()
    {
        std::size_t start = m_pos;
        // Consumes a run of digits and tells whether there was at least one, which is what each
        // part of a number requires.
        auto digits = [this] {
            std::size_t from = m_pos;
            while (!atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos > from;
        };
        if (m_text[m_pos] == '-') ++m_pos;
        // A leading zero stands alone. For "01" the token is "0", and the caller then rejects the
        // 1 as an unexpected character.
        if (!atEnd() && m_text[m_pos] == '0') {
            ++m_pos;
        } else if (!digits()) {
            return fail("bad number");
        }
        if (!atEnd() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!digits()) return fail("bad fraction");
        }
        if (!atEnd() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (!atEnd() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
            if (!digits()) return fail("bad exponent");
        }
        // Nothing is converted, so "-0.50e+3" comes back exactly as written and no precision is
        // lost.
        return new String(m_text.substr(start, m_pos - start));
    }

    // Encodes one code point in one to four bytes; readString has already ruled out surrogates.
    // For example 0x20AC takes the three-byte branch: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give
    // E2 82 AC.
    static void appendUtf8(std::string& out, unsigned long cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Reads exactly four hex digits of either case, most significant first: "20aC" gives 0x20AC.
    // On false the position may have moved and value may be partial, so callers must stop.
    bool readHex4(unsigned long& value)
    {
        if (m_pos + 4 > m_text.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned long>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned long>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned long>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Starts on the opening quote, appends the decoded text to out and ends just past the closing
    // quote. On failure out may hold part of the text.
    bool readString(std::string& out)
    {
        ++m_pos; // opening quote
        while (true) {
            if (atEnd()) return failed("unterminated string");
            char c = m_text[m_pos++];
            if (c == '"') return true;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return failed("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return failed("unterminated escape");
            char e = m_text[m_pos++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned long cp = 0;
                if (!readHex4(cp)) return failed("bad \\u escape");
                // Code points above U+FFFF arrive as two escapes, so a high surrogate must be
                // followed at once by a low one.
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned long low = 0;
                    if (m_text.compare(m_pos, 2, "\\u") != 0) return failed("lone surrogate");
                    m_pos += 2;
                    if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF) return failed("bad surrogate pair");
                    // Each half carries ten bits. For D83D DE00 this is 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return failed("lone surrogate");
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                return failed("bad escape");
            }
        }
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string& m_text;
    std::size_t m_pos = 0;
    std::string m_error;
};

bool isBlankOrNull(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return true;
    std::size_t last = text.find_last_not_of(" \t\r\n");
    // Compares only the part between the blanks, so " null\n" counts as null while "null x" goes
    // on to the reader and fails there.
    return text.compare(first, last - first + 1, "null") == 0;
}

} // namespace

namespace {

// The length of the valid UTF-8 sequence at p (at most `left` bytes), or 0:
// no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t utf8Sequence(const unsigned char* p, std::size_t left)
{
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    std::size_t size;
    unsigned long code;
    // C0 and C1 could only begin overlong two-byte forms, so this range starts at C2. Bytes from
    // 80 to BF are continuations and cannot start a sequence.
    if (c >= 0xC2 && c <= 0xDF) {
        size = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        size = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        size = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop so that a sequence cut off by the end of the text is not read past
    // its end.
    if (left < size) return 0;
    for (std::size_t i = 1; i < size; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, which is too small for
    // three bytes, ED A0 80 to the surrogate D800, and F4 90 80 80 to 0x110000.
    if ((size == 3 && code < 0x800) || (size == 4 && code < 0x10000)) return 0;
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return size;
}

// A JSON string as the encoder writes it: quote, backslash and control
// characters escaped, everything else as it is.
bool appendQuoted(std::string& out, const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            // Whole sequences are copied unchanged once checked, and the loop then steps over all
            // their bytes at once.
            const std::size_t size = utf8Sequence(p, left);
            if (size == 0) return false;
            out.append(reinterpret_cast<const char*>(p), size);
            p += size;
            left -= size;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(escape, sizeof escape);
            } else {
                out += static_cast<char>(c);
            }
        }
        ++p;
        --left;
    }
    out += '"';
    return true;
}

} // namespace

bool BridgeJson::writeTextObject(std::string& out, const TextField* fields, std::size_t count)
{
    // clear keeps the string's capacity in practice, which is what lets a reused buffer avoid new
    // allocations.
    out.clear();
    out += '{';
    bool first = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (!fields[i].key || !fields[i].value) continue;
        // The comma depends on what was written, not on the index, so a skipped first field leaves
        // no leading comma. With no usable field the result is "{}".
        if (!first) out += ',';
        first = false;
        if (!appendQuoted(out, fields[i].key)) return false;
        out += ':';
        if (!appendQuoted(out, fields[i].value)) return false;
    }
    out += '}';
    return true;
}

std::string BridgeJson::toJson(const Dictionary* params)
{
    if (!params) return "{}";
    // Owns the tree, so both the failing and the normal return free it along with its values.
    std::unique_ptr<json_t, void (*)(json_t*)> root(toJsonObject(params, 0), json_decref);
    char* dumped = json_dumps(root.get(), JSON_COMPACT | JSON_PRESERVE_ORDER);
    if (!dumped) {
        pf::log("JavaBridge: parameters could not be encoded");
        return "{}";
    }
    std::string text(dumped);
    // json_dumps hands over a malloc'd buffer, so it is copied and freed here.
    free(dumped);
    return text;
}

Dictionary* BridgeJson::parseReply(const std::string& text, bool* ok, std::string* error)
{
    // Set first so that blank or "null" text returns null with ok still true; only a real failure
    // below clears it.
    if (ok) *ok = true;
    if (error) error->clear();
    if (isBlankOrNull(text)) return nullptr;

    ReplyReader reader(text);
    Ref* value = reader.readValue(0);
    std::string why;
    if (!value) {
        why = reader.error();
    } else if (!reader.finishedCleanly()) {
        // The offset is where the extra text starts: "{} x" reports 3.
        why = "trailing text at offset " + std::to_string(reader.position());
    } else if (!dynamic_cast<Dictionary*>(value)) {
        why = "the reply is not an object";
    }
    if (!why.empty()) {
        // A value that parsed but is not acceptable, such as a top-level array, still carries a +1
        // that must be dropped.
        if (value) value->release();
        if (ok) *ok = false;
        if (error) *error = why;
        return nullptr;
    }
    // The dynamic_cast above has already established the type; the +1 passes to the caller.
    return static_cast<Dictionary*>(value);
}

} // namespace pf
