/*
 * Turns UTF-8 text into measured lines and finished SDL surfaces, mixing fonts and writing
 * directions within a line. A line is split into runs of one face and one direction, listed from
 * left to right as they appear. Measuring and drawing share that split, so widths used for
 * wrapping agree with what is drawn. Wrapping measures candidate pieces to choose its breaks, and
 * rendering takes the resulting lines, draws each run with SDL_ttf and copies the pieces onto one
 * block. Direction and script stay set on a font object, so they are set anew before a run is
 * measured or drawn.
 */
#include "platform/drawing/text_layout.h"

#include <SDL_surface.h>
#include <SDL_ttf.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>

#include "platform/drawing/fonts.h"
#include "platform/runtime/log.h"

namespace ruler::platform {
namespace {

// Total of UTF-16 units passed to Runs by every TextLayout; a line measured five times counts five
// times. Relaxed order is enough because the number guards no other data.
std::atomic<std::uint64_t> laidOutUnits{0};

// Whether a line holds anything that may need reordering (right-to-left letters or marks).
bool NeedsBidi(std::u16string_view s) {
    // Works on single UTF-16 units: the four surrogate values are the leading halves of U+10800 to
    // U+10FFF and U+1E800 to U+1EFFF, where further right-to-left scripts live. A needless yes
    // costs just a bidi pass, while a wrong no would leave the line in logical order.
    for (char16_t u : s)
        if ((u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF) ||
            u == 0x200F || u == 0x061C || u == 0x202B || u == 0x202E || u == 0x2067 || u == 0xD802 || u == 0xD803 ||
            u == 0xD83A || u == 0xD83B)
            return true;
    return false;
}

// Letters and other characters that decide their own font; neutrals (spaces, punctuation,
// digits, combining marks, joiners) go with their neighbours when those can draw them.
bool IsStrong(UScriptCode script) { return script != USCRIPT_COMMON && script != USCRIPT_INHERITED; }

// Bytes taken by the first `count` code points of UTF-8 text (all of it when shorter).
std::size_t PrefixBytes(std::string_view utf8, int count) {
    std::size_t i = 0;
    // Counts lead bytes and stops at the one that begins the next code point, so the result never
    // splits a sequence. For "aéb" (four bytes) and a count of 2 it passes 'a' and both bytes of
    // 'é' and returns 3.
    for (int n = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && n++ == count) break;
    return i;
}

// Going unit by unit cannot split a surrogate pair, since all whitespace lies below U+10000.
// No-break spaces are not whitespace to u_isWhitespace and stay.
std::u16string_view TrimRight(std::u16string_view s) {
    while (!s.empty() && u_isWhitespace(s.back())) s.remove_suffix(1);
    return s;
}

// Applies a run's direction and script to its font before measuring or drawing.
TTF_Font* Prepare(FontLibrary& fonts, const TextRun& run, bool bold, int pixelSize) {
    // Null when the library has no such font; callers then skip the run.
    TTF_Font* font = fonts.Get(run.face, bold, pixelSize);
    if (!font) return nullptr;
    TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, run.script.c_str());
    return font;
}
}  // namespace

std::u16string TextLayout::ToUtf16(std::string_view utf8) {
    // The first call only asks for the length and reports a buffer overflow by design. The error
    // must be reset before the second call, since ICU does nothing when handed a failed code.
    // Malformed bytes become U+FFFD instead of failing the conversion.
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    err = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr,
                         &err);
    if (U_FAILURE(err)) return {};
    return out;
}

std::string TextLayout::ToUtf8(std::u16string_view utf16) {
    // Same two-step conversion as ToUtf16; here it is a lone surrogate that becomes U+FFFD.
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, utf16.data(), static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &err);
    std::string out(static_cast<std::size_t>(length), '\0');
    err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, &length, utf16.data(), static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr,
                       &err);
    if (U_FAILURE(err)) return {};
    return out;
}

std::uint64_t TextLayout::LaidOutUnits() { return laidOutUnits.load(std::memory_order_relaxed); }

// Splits the line by direction, gives each character a face, then joins neighbours of the same
// face. The runs are in visual order, but the text inside a right-to-left run stays in logical
// order, because the font's direction setting reverses it during shaping.
std::vector<TextRun> TextLayout::Runs(std::u16string_view line) {
    laidOutUnits.fetch_add(line.size(), std::memory_order_relaxed);
    struct Piece {
        int32_t start, length;
        bool rtl;
    };
    const auto length = static_cast<int32_t>(line.size());
    std::vector<Piece> pieces;
    if (NeedsBidi(line)) {
        UErrorCode err = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_openSized(length, 0, &err);
        // The base direction comes from the first strong letter in the line, left-to-right when
        // there is none.
        ubidi_setPara(bidi, line.data(), length, UBIDI_DEFAULT_LTR, nullptr, &err);
        const int32_t count = ubidi_countRuns(bidi, &err);
        // Visual runs are numbered from the left, while start and length are logical positions in
        // the line. Three Latin letters, a space and three Hebrew letters give {0, 4,
        // left-to-right}, then {4, 3, right-to-left}.
        for (int32_t i = 0; U_SUCCESS(err) && i < count; ++i) {
            Piece p{};
            p.rtl = ubidi_getVisualRun(bidi, i, &p.start, &p.length) == UBIDI_RTL;
            pieces.push_back(p);
        }
        ubidi_close(bidi);
        // If ICU fails, the text is still shown, as one left-to-right piece.
        if (U_FAILURE(err)) pieces = {{0, length, false}};
    } else {
        pieces.push_back({0, length, false});
    }

    const int fallbackFace = fonts_.PrimaryFace();
    std::vector<TextRun> runs;
    for (const Piece& piece : pieces) {
        // Code points of the piece with the face each one is drawn in (-2: not decided yet).
        struct Char {
            UChar32 c;
            int face;
            UScriptCode script;
        };
        std::vector<Char> chars;
        for (int32_t i = piece.start; i < piece.start + piece.length;) {
            UChar32 c;
            U16_NEXT(line.data(), i, piece.start + piece.length, c);
            // Dropped before any face is chosen, so such a character neither starts a run nor adds
            // width.
            if (FontLibrary::IsInvisibleFormat(static_cast<char32_t>(c))) continue;
            UErrorCode err = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(c, &err);
            const bool ownFace = IsStrong(script) || fonts_.IsPreferred(static_cast<char32_t>(c));
            chars.push_back({c, ownFace ? fonts_.FaceFor(static_cast<char32_t>(c)) : -2, script});
        }
        // The face of the next letter that has one, from each position on (-1: none), found
        // in one pass so a long run of neutrals costs no more than its length.
        std::vector<int> nextFace(chars.size() + 1, -1);
        // Filled from the end; the extra last entry of -1 lets the final character read i + 1.
        // Faces {-2, 0, -2, 1, -2} give {0, 0, 1, 1, -1}.
        for (std::size_t i = chars.size(); i-- > 0;) nextFace[i] = chars[i].face >= 0 ? chars[i].face : nextFace[i + 1];
        // Must go left to right: a neutral looks at the face of the character before it, which has
        // to be settled by then. A chain of neutrals passes a face along this way.
        for (std::size_t i = 0; i < chars.size(); ++i) {
            Char& ch = chars[i];
            if (ch.face != -2) continue;
            const auto c = static_cast<char32_t>(ch.c);
            // Emoji faces draw spaces and digits their own way: a neutral after one takes
            // the face it would have on its own.
            if (i > 0 && fonts_.IsPreferred(static_cast<char32_t>(chars[i - 1].c))) {
                ch.face = fonts_.FaceFor(c);
                continue;
            }
            if (i > 0 && fonts_.Covers(chars[i - 1].face, c)) {
                ch.face = chars[i - 1].face;
                continue;
            }
            // Reached by neutrals at the start of a piece or ones the previous face cannot draw.
            // An opening bracket before an Arabic word thus takes the Arabic face if that has a
            // bracket.
            const int next = nextFace[i];
            ch.face = (next >= 0 && fonts_.Covers(next, c)) ? next : fonts_.FaceFor(c);
        }
        std::vector<TextRun> pieceRuns;
        std::u16string buffer;
        for (const Char& ch : chars) {
            const int face = ch.face >= 0 ? ch.face : fallbackFace;
            // Only a change of face starts a new run. Letters of two scripts in one face share a
            // run, which is shaped under the script of its first strong letter.
            if (pieceRuns.empty() || pieceRuns.back().face != face) {
                if (!pieceRuns.empty()) pieceRuns.back().utf8 = ToUtf8(buffer);
                buffer.clear();
                pieceRuns.push_back({{}, face, piece.rtl, {}});
            }
            if (pieceRuns.back().script.empty() && IsStrong(ch.script))
                pieceRuns.back().script = uscript_getShortName(ch.script);
            char16_t units[2];
            int32_t n = 0;
            U16_APPEND_UNSAFE(units, n, ch.c);
            buffer.append(units, static_cast<std::size_t>(n));
        }
        if (!pieceRuns.empty()) pieceRuns.back().utf8 = ToUtf8(buffer);
        // A run of neutrals alone has no script yet. SDL_ttf wants a four-letter code, and "Zyyy"
        // is the standard one for common characters.
        for (auto& r : pieceRuns)
            if (r.script.size() != 4) r.script = "Zyyy";
        // The runs were gathered in reading order, whose first run stands rightmost here: a Hebrew
        // word followed by an emoji becomes emoji, then word.
        if (piece.rtl) std::reverse(pieceRuns.begin(), pieceRuns.end());
        for (auto& r : pieceRuns) runs.push_back(std::move(r));
    }
    return runs;
}

namespace {
// Bitmap faces (colour emoji) come in one size whatever is asked for; their glyphs are
// scaled to the line. Outline faces draw at the size asked for, however tall their lines
// (an Arabic face's ascent and descent are far taller than a Latin one's).
float BitmapScale(FontLibrary& fonts, int face, TTF_Font* font, int pixelSize) {
    const int height = TTF_FontHeight(font);
    if (pixelSize <= 0 || height <= 0 || !fonts.IsBitmap(face)) return 1.0f;
    // Brings the font's line to 1.17 times the asked size: at size 20, a font 117 pixels high is
    // scaled by 23.4 / 117 = 0.2.
    return 1.17f * static_cast<float>(pixelSize) / static_cast<float>(height);
}

// The run's surface at `scale` (smoothly), the original freed; itself when 1.
SDL_Surface* Scaled(SDL_Surface* s, float scale) {
    // Takes ownership of `s`: the caller must use only the result, which is null when the scaled
    // copy could not be made.
    if (scale == 1.0f || !s) return s;
    const int w = std::max(1, static_cast<int>(static_cast<float>(s->w) * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(s->h) * scale + 0.5f));
    // Created in the source's own pixel format, because the stretch does not convert between
    // formats.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, s->format->format);
    if (out && SDL_SoftStretchLinear(s, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(s);
    return out;
}
}  // namespace

// Runs that cannot be measured count as zero. Rounding is done per run, as Scaled does for each
// drawn piece, so the sum does not drift from Render's width.
int TextLayout::Measure(std::u16string_view line, int pixelSize, bool bold) {
    int total = 0;
    for (const TextRun& run : Runs(line)) {
        TTF_Font* font = Prepare(fonts_, run, bold, pixelSize);
        int w = 0, h = 0;
        if (font && !run.utf8.empty() && TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) == 0)
            total += static_cast<int>(static_cast<float>(w) * BitmapScale(fonts_, run.face, font, pixelSize) + 0.5f);
    }
    return total;
}

TextLayout::LineBox TextLayout::MeasureLine(std::u16string_view line, int pixelSize, bool bold) {
    LineBox box;
    // The primary font sets the least height, so an empty line is as tall as a Latin one would be
    // in it. Render repeats these height rules; change both together, or fitted text will not
    // match its drawn block.
    TTF_Font* primary = fonts_.PrimaryFace() >= 0 ? fonts_.Get(fonts_.PrimaryFace(), bold, pixelSize) : nullptr;
    if (!primary) return box;
    int ascent = TTF_FontAscent(primary), descent = -TTF_FontDescent(primary);
    box.advance = TTF_FontLineSkip(primary);
    for (const TextRun& run : Runs(line)) {
        TTF_Font* font = Prepare(fonts_, run, bold, pixelSize);
        int w = 0, h = 0;
        if (!font || run.utf8.empty() || TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) != 0) continue;
        const float scale = BitmapScale(fonts_, run.face, font, pixelSize);
        auto scaled = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale + 0.5f); };
        box.width += scaled(w);
        ascent = std::max(ascent, scaled(TTF_FontAscent(font)));
        descent = std::max(descent, scaled(-TTF_FontDescent(font)));
        box.advance = std::max(box.advance, scaled(TTF_FontLineSkip(font)));
    }
    // The tallest ascent and the deepest descent may come from different faces. With 16 over 4
    // (skip 21) and 12 over 9 (skip 22), the line needs 16 + 9 = 25.
    box.advance = std::max(box.advance, ascent + descent);
    return box;
}

std::vector<std::u16string> TextLayout::Lines(std::string_view utf8, int pixelSize, bool bold, int wrapWidth,
                                             std::size_t maxLines) {
    const std::u16string text = ToUtf16(utf8);
    std::vector<std::u16string> lines;
    std::size_t begin = 0;
    // The `<=` keeps empty lines at the end: "a\n" gives "a" and an empty line, and empty text
    // gives one empty line.
    while (begin <= text.size() && lines.size() < maxLines) {
        std::size_t end = text.find(u'\n', begin);
        if (end == std::u16string::npos) end = text.size();
        std::u16string_view para(text.data() + begin, end - begin);
        if (!para.empty() && para.back() == u'\r') para.remove_suffix(1);
        // A paragraph of more code units than pixels cannot fit (every glyph advances), so
        // only a short one is measured whole; a long one goes straight to the breaks.
        const bool mayFit = para.size() <= static_cast<std::size_t>(std::max(wrapWidth, 0));
        if (wrapWidth <= 0 || para.empty() || (mayFit && Measure(para, pixelSize, bold) <= wrapWidth)) {
            lines.emplace_back(para);
        } else {
            UErrorCode err = U_ZERO_ERROR;
            // The iterator reads the paragraph in place, so `text` must stay unchanged until it is
            // closed.
            UBreakIterator* breaks = ubrk_open(UBRK_LINE, "", para.data(), static_cast<int32_t>(para.size()), &err);
            if (U_FAILURE(err)) {
                lines.emplace_back(para);
            } else {
                // Spaces at a break may hang past the edge, so they are left out of the width. The
                // cheap length test comes first to avoid shaping a long piece.
                auto fits = [&](int32_t from, int32_t to) {
                    const std::u16string_view piece =
                        TrimRight(para.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
                    return piece.size() <= static_cast<std::size_t>(wrapWidth) &&
                           Measure(piece, pixelSize, bold) <= wrapWidth;
                };
                auto emit = [&](int32_t from, int32_t to) {
                    lines.emplace_back(
                        TrimRight(para.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
                };
                // Greedy filling: `lineStart` begins the current line and `lastFit` is the
                // furthest break that still fits. If "aa bb cc" has room for "aa bb", breaks 3 and
                // 6 fit and 8 does not, so [0, 6) is emitted without its space and the line
                // restarts at 6.
                int32_t lineStart = 0, lastFit = 0;
                for (int32_t b = ubrk_following(breaks, 0); b != UBRK_DONE && lines.size() < maxLines;
                     b = ubrk_next(breaks)) {
                    if (fits(lineStart, b)) {
                        lastFit = b;
                        continue;
                    }
                    if (lastFit > lineStart) {
                        emit(lineStart, lastFit);
                        lineStart = lastFit;
                        if (fits(lineStart, b)) {
                            lastFit = b;
                            continue;
                        }
                    }
                    emit(lineStart, b);  // one unbreakable piece wider than the line
                    lineStart = lastFit = b;
                }
                // The last stretch that fitted has not been emitted yet. After an overwide final
                // piece `lineStart` is already at the end, and no empty line is added.
                if (lineStart < static_cast<int32_t>(para.size()) && lines.size() < maxLines)
                    emit(lineStart, static_cast<int32_t>(para.size()));
                ubrk_close(breaks);
            }
        }
        begin = end + 1;
    }
    return lines;
}

SDL_Surface* TextLayout::Render(std::string_view utf8, int pixelSize, bool bold, int wrapWidth, HAlign align,
                                SDL_Color color) {
    // The caller owns the returned surface. Null means nothing to show: empty text, no primary
    // font, no visible pieces or a failed allocation.
    if (utf8.empty() || pixelSize <= 0) return nullptr;
    const int primary = fonts_.PrimaryFace();
    if (primary < 0) return nullptr;
    TTF_Font* primaryFont = fonts_.Get(primary, bold, pixelSize);
    if (!primaryFont) return nullptr;
    // The colour's own alpha is ignored; only the glyphs' smoothed edges are translucent.
    color.a = 255;

    // Surfaces are held by plain pointer until the final loop frees them, so an early return added
    // before it would leak them.
    struct Piece {
        SDL_Surface* surface;
        int ascent;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, advance = 0;
    };
    std::vector<Line> lines;
    int width = 0, height = 0;
    // Every line is at least a pixel high and every glyph a pixel wide, so no more lines or
    // code units than that reach the block.
    const auto maxLines = static_cast<std::size_t>(kMaxSurfaceSide / std::max(TTF_FontLineSkip(primaryFont), 1) + 1);
    for (std::u16string& text : Lines(utf8, pixelSize, bold, wrapWidth, maxLines)) {
        if (text.size() > static_cast<std::size_t>(kMaxSurfaceSide)) {
            std::size_t cut = kMaxSurfaceSide;
            if (U16_IS_TRAIL(text[cut]) && U16_IS_LEAD(text[cut - 1])) --cut;  // keep pairs whole
            text.resize(cut);
        }
        Line line;
        int descent = -TTF_FontDescent(primaryFont);
        line.ascent = TTF_FontAscent(primaryFont);
        line.advance = TTF_FontLineSkip(primaryFont);
        for (TextRun& run : Runs(text)) {
            // Runs come in visual order, so everything after this point would lie beyond the right
            // edge.
            if (line.width >= kMaxSurfaceSide) break;
            TTF_Font* font = Prepare(fonts_, run, bold, pixelSize);
            if (!font || run.utf8.empty()) continue;
            // A run of more bytes than the pixels left may cross the block's edge: only the
            // glyphs up to it (and the one across) are drawn. The count is of glyphs, so a
            // ligature before the edge cuts a little early, where nothing shows anyway.
            const float scale = BitmapScale(fonts_, run.face, font, pixelSize);
            // The room is in the font's own unscaled pixels, as SDL_ttf measures them: 100 pixels
            // left at scale 0.5 are 200.
            const int room = static_cast<int>(static_cast<float>(kMaxSurfaceSide - line.width) / scale);
            if (run.utf8.size() > static_cast<std::size_t>(room)) {
                int w = 0, h = 0, extent = 0, count = 0;
                if (TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) == 0 && w > room &&
                    TTF_MeasureUTF8(font, run.utf8.c_str(), room, &extent, &count) == 0)
                    run.utf8.resize(PrefixBytes(run.utf8, count + 1));
            }
            SDL_Surface* s = Scaled(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), color), scale);
            if (!s) continue;
            auto scaled = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale + 0.5f); };
            line.pieces.push_back({s, scaled(TTF_FontAscent(font))});
            line.width += s->w;
            line.ascent = std::max(line.ascent, scaled(TTF_FontAscent(font)));
            descent = std::max(descent, scaled(-TTF_FontDescent(font)));
            line.advance = std::max(line.advance, scaled(TTF_FontLineSkip(font)));
        }
        line.advance = std::max(line.advance, line.ascent + descent);
        width = std::max(width, line.width);
        height += line.advance;
        lines.push_back(std::move(line));
    }

    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        Log::Debug("Text of " + std::to_string(utf8.size()) + " bytes cut to the largest block, " +
                   std::to_string(kMaxSurfaceSide) + " px a side");
        width = std::min(width, kMaxSurfaceSide);
        height = std::min(height, kMaxSurfaceSide);
    }
    SDL_Surface* block = nullptr;
    // A new surface starts zeroed, which in this format is fully transparent, so gaps between
    // pieces need no clearing.
    if (width > 0 && height > 0) block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    int y = 0;
    for (Line& line : lines) {
        // In a block 200 wide, a line of 120 starts at 0, 40 or 80 for left, centre or right.
        int x = align == HAlign::Left ? 0 : align == HAlign::Center ? (width - line.width) / 2 : width - line.width;
        for (Piece& p : line.pieces) {
            if (block) {
                // Copies colour and alpha unchanged; blending onto the transparent block would
                // darken the smoothed glyph edges.
                SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
                // Puts the pieces on a common baseline: in a line with ascent 16, a piece with
                // ascent 12 starts 4 pixels lower.
                SDL_Rect dst{x, y + line.ascent - p.ascent, p.surface->w, p.surface->h};
                SDL_BlitSurface(p.surface, nullptr, block, &dst);
            }
            x += p.surface->w;
            // Freed even when there is no block, since the pieces exist either way.
            SDL_FreeSurface(p.surface);
        }
        y += line.advance;
    }
    return block;
}

}  // namespace ruler::platform
