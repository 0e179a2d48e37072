/*
 * Cuts a scene file's text by lines, without parsing YAML, so that groups of entities and the
 * remaining text can be parsed separately. split indexes the lines, finds the single top-level
 * key, walks the block below it while noting where entities start, then copies out the pieces and
 * the rest. Constructs outside the accepted subset give nullopt rather than a doubtful cut. Pieces
 * and rest are padded with newlines, so their line numbers match the whole file.
 */
#include "engine/data/SceneChunks.h"

#include <string_view>

namespace engine {

namespace {

struct Line {
    size_t begin;           // offset of its first character
    size_t next;            // offset of the next line (past the newline)
    std::string_view text;  // without the newline or a carriage return
};

// The views point into `text`, which must outlive the result. A final newline adds no empty line:
// "a\n" gives one line.
std::vector<Line> linesOf(const std::string& text) {
    std::vector<Line> lines;
    lines.reserve(text.size() / 16 + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        size_t next = nl == std::string::npos ? text.size() : nl + 1;
        std::string_view s(text.data() + pos, end - pos);
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        lines.push_back({pos, next, s});
        pos = next;
    }
    return lines;
}

size_t indentOf(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

bool blankOrComment(std::string_view s) {
    size_t i = s.find_first_not_of(" \t");
    return i == std::string_view::npos || s[i] == '#';
}

// The dash must be followed by a space or the line's end, so "-5" and "---" are not items.
bool isItem(std::string_view s, size_t indent) {
    return s.size() > indent && s[indent] == '-' &&
           (s.size() == indent + 1 || s[indent + 1] == ' ');
}

// True when the line leaves no quote or bracket open for the next one and uses
// none of the constructs that could tie one entity's text to another's.
bool standsAlone(std::string_view s) {
    char quote = 0;
    int depth = 0;
    // Starts as a space so that the line's first character counts as the start of a token.
    char prev = ' ';
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            // Backslash escapes exist only in double quotes; skipping the next character keeps \"
            // from closing the string.
            if (quote == '"' && c == '\\') {
                ++i;
                prev = 'x';
                continue;
            }
            if (c == quote) {
                if (quote == '\'' && i + 1 < s.size() && s[i + 1] == '\'')
                    ++i;  // '' inside single quotes
                else
                    quote = 0;
            }
            prev = c;
            continue;
        }
        bool tokenStart = prev == ' ' || prev == '[' || prev == '{' || prev == ',';
        switch (c) {
            case '#':
                // Without a space before it, as in a#b, the sign is part of the text.
                if (prev == ' ') return depth == 0;  // the rest is a comment
                break;
            case '"':
            case '\'':
                // A quote inside a word, as in don't, is plain text and opens nothing.
                if (tokenStart) quote = c;
                break;
            case '[':
            case '{':
                ++depth;
                break;
            case ']':
            case '}':
                if (--depth < 0) return false;
                break;
            // These are refused wherever they stand outside quotes, even inside a word such as
            // a&b, because telling the harmless uses apart would take a real parser.
            case '&':
            case '*':
            case '!':
            case '|':
            case '>':
            case '%':
            case '@':
            case '`':
            case '?':
            case '\t':
                return false;
            default:
                break;
        }
        prev = c;
    }
    return !quote && depth == 0;
}

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// The `entities:` key line: nothing but the key, maybe a comment.
bool isEntitiesKey(std::string_view s) {
    if (!startsWith(s, "entities:")) return false;
    // In "entities:#x" the remainder passes as a comment, but YAML needs a space before the # and
    // after the colon, so the next character is tested too.
    return blankOrComment(s.substr(9)) && (s.size() == 9 || s[9] == ' ' || s[9] == '\t');
}

}  // namespace

std::optional<SceneChunks> SceneChunks::split(const std::string& text, size_t wanted,
                                              size_t minEntities) {
    // A byte order mark would hide a key on the first line from the prefix tests below, and zero
    // pieces would drop the entities.
    if (wanted < 1 || startsWith(text, "\xEF\xBB\xBF")) return std::nullopt;
    const std::vector<Line> lines = linesOf(text);
    // One plain `entities:` key, one document, no directives.
    size_t key = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view s = lines[i].text;
        if (startsWith(s, "---") || startsWith(s, "...") || startsWith(s, "%")) return std::nullopt;
        // The match is by prefix, so a top-level "entities_old:" also counts as named, fails
        // isEntitiesKey and refuses the text.
        bool named =
            startsWith(s, "entities") || startsWith(s, "\"entities") || startsWith(s, "'entities");
        if (!named) continue;
        if (key != lines.size() || !isEntitiesKey(s)) return std::nullopt;
        key = i;
    }
    if (key == lines.size()) return std::nullopt;

    // The block sequence under it: every entity starts with "- " at one indentation.
    std::vector<size_t> starts;
    size_t indent = 0;
    size_t end = key + 1;
    for (; end < lines.size(); ++end) {
        std::string_view s = lines[end].text;
        if (blankOrComment(s)) continue;
        size_t in = indentOf(s);
        // Blank lines were skipped above, so s[in] exists.
        if (s[in] == '\t') return std::nullopt;
        if (starts.empty()) {
            if (!isItem(s, in)) return std::nullopt;
            indent = in;
        }
        // Below indented entities, a dash in column 0 is neither another entity nor a new key.
        if (in == 0 && isItem(s, 0) && indent > 0) return std::nullopt;
        if (in == 0 && !isItem(s, 0)) break;  // the next top-level key
        if (in < indent || (in == indent && !isItem(s, in))) return std::nullopt;
        if (!standsAlone(s)) return std::nullopt;
        // Deeper lines belong to the entity above them and start nothing.
        if (in == indent) starts.push_back(end);
    }
    if (starts.size() < std::max<size_t>(minEntities, 1)) return std::nullopt;

    SceneChunks out;
    out.entityCount_ = starts.size();
    size_t blockEnd = end < lines.size() ? lines[end].begin : text.size();
    size_t count = std::min(wanted, starts.size());
    for (size_t p = 0; p < count; ++p) {
        // Multiplying before dividing spreads the remainder: 10 entities in 3 pieces start at 0, 3
        // and 6, giving sizes 3, 3 and 4. As count never exceeds the number of entities, no piece
        // is empty.
        size_t first = starts[p * starts.size() / count];
        size_t from = lines[first].begin;
        // The end is the next piece's start, so comments between two pieces go with the earlier
        // one.
        size_t to = p + 1 < count ? lines[starts[(p + 1) * starts.size() / count]].begin : blockEnd;
        Piece piece;
        piece.firstLine = static_cast<int>(first) + 1;
        piece.text.reserve(first + (to - from));
        piece.text.assign(first, '\n');
        piece.text.append(text, from, to - from);
        out.pieces_.push_back(std::move(piece));
    }
    out.rest_.assign(text, 0, lines[key].begin);
    // This line replaces the key line, and the newlines after it replace the block: with key = 2
    // and end = 6 three are added, so the following text starts at index 6 again.
    out.rest_ += "entities: []\n";
    out.rest_.append(end - key - 1, '\n');
    if (end < lines.size()) out.rest_.append(text, blockEnd, std::string::npos);
    return out;
}

}  // namespace engine
