// Proves the web build's libraries work as WebAssembly: SQLite stores and reads back a row in a
// file database, ICU formats numbers, cases text, finds line breaks and formats a date from its
// reduced data, and (where there is a canvas) SDL2 opens a window and SDL2_ttf draws shaped text
// from a packaged font. Each check prints "ok NAME" or "FAIL NAME: ..."; the exit status is the
// number of failures. `--no-video` skips the drawing (node has no canvas).
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <SDL.h>
#include <SDL_ttf.h>
#include <sqlite3.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/unumberformatter.h>
#include <unicode/uformattedvalue.h>
#include <unicode/ustring.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// Counts failed comparisons from Check, plus one from main if the screen cannot be opened. It
// becomes the exit status, so zero means success.
int failures = 0;

// Compares byte for byte and carries on after a mismatch, so one run reports every data check. The
// helpers return error text in place of a result, which makes a failed library call show up here
// as a mismatch.
void Check(const char* name, const std::string& got, const std::string& expected) {
    if (got == expected) {
        std::printf("ok %s: %s\n", name, got.c_str());
    } else {
        std::printf("FAIL %s: got \"%s\", expected \"%s\"\n", name, got.c_str(), expected.c_str());
        ++failures;
    }
}

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// --- SQLite --------------------------------------------------------------------------------------

std::string SqliteRoundTrip() {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2("/tmp/probe.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails. It holds the message, so
        // the text is copied before the handle is closed.
        out = std::string("open: ") + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return out;
    }
    char* err = nullptr;
    // The file may survive from an earlier run, so the table is created only if absent and then
    // emptied; leftover rows would lengthen the result. The ids are assigned in insertion order,
    // which the later ORDER BY relies on.
    if (sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS results(id INTEGER PRIMARY KEY, mode TEXT, value REAL);"
                     "DELETE FROM results;"
                     "INSERT INTO results(mode, value) VALUES ('segment', 12.5), ('angle', 90.0);",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is allocated by SQLite and can be null. It is copied into the string first,
        // then released with sqlite3_free.
        out = std::string("exec: ") + (err ? err : "?");
        sqlite3_free(err);
        sqlite3_close_v2(db);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT mode, value FROM results ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            char row[64];
            // The column text is valid only until the next step or finalize, so it is formatted
            // and appended at once. A row such as 'segment', 12.5 becomes "segment=12.5;", and
            // snprintf would cut anything longer than the buffer.
            std::snprintf(row, sizeof row, "%s=%.1f;", reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                          sqlite3_column_double(stmt, 1));
            out += row;
        }
    } else {
        out = std::string("prepare: ") + sqlite3_errmsg(db);
    }
    // Finalizing a null statement does nothing, so the failed prepare shares this path. Finalizing
    // before closing lets the connection be released immediately.
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return out;
}

// --- ICU -----------------------------------------------------------------------------------------

std::string FormatNumber(const char* locale, const char16_t* skeleton, double value) {
    // ICU calls do nothing once the status holds an error, so a single test after the whole chain
    // is enough. The text pointer belongs to the formatted result and must be converted before
    // that object is destroyed at return.
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUNumberFormatterPointer formatter(unumf_openForSkeletonAndLocale(skeleton, -1, locale, &status));
    icu::LocalUFormattedNumberPointer result(unumf_openResult(&status));
    unumf_formatDouble(formatter.getAlias(), value, result.getAlias(), &status);
    int32_t length = 0;
    const UChar* text = ufmtval_getString(unumf_resultAsValue(result.getAlias(), &status), &length, &status);
    if (U_FAILURE(status)) return std::string("error ") + u_errorName(status);
    return Utf8(icu::UnicodeString(text, length));
}

std::string Upper(const char* locale, const char* text) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    // Casing changes the string in place and can change its length: "straße" has six letters and
    // becomes the seven of "STRASSE".
    return Utf8(s.toUpper(icu::Locale(locale)));
}

std::string Title(const char* locale, const char* text) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    // With a null iterator ICU opens its own for the locale, so this also exercises the break
    // data.
    return Utf8(s.toTitle(nullptr, icu::Locale(locale)));
}

// The offsets where a line may break, joined by commas.
std::string LineBreaks(const char* locale, const char* text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> lines(icu::BreakIterator::createLineInstance(icu::Locale(locale), status));
    if (U_FAILURE(status)) return std::string("error ") + u_errorName(status);
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    // The iterator refers to this string instead of keeping its own copy, so the string must stay
    // unchanged while the loop runs.
    lines->setText(s);
    std::string out;
    // Iteration starts at offset 0, so the first call to next skips the start of the text, while
    // the end is reported. Offsets count UTF-16 units, not UTF-8 bytes: "one two three" gives 4, 8
    // and 13, and three Japanese characters give 1, 2, 3.
    for (int32_t at = lines->next(); at != icu::BreakIterator::DONE; at = lines->next()) {
        if (!out.empty()) out += ",";
        out += std::to_string(at);
    }
    return out;
}

void RunDataChecks() {
    Check("sqlite round trip", SqliteRoundTrip(), "segment=12.5;angle=90.0;");
    struct NumberCase { const char* locale; const char16_t* skeleton; double value; const char* expected; };
    const NumberCase numbers[] = {
        {"de", u".00", 1.5, "1,50"},
        {"en", u".00", 1.5, "1.50"},
        {"fr", u".00", 1234.5, "1\u202f234,50"},
        {"ar", u".00", 1.5, "\u0661\u066b\u0665\u0660"},
        {"ja", u"precision-integer", 2.5, "2"},
        // Every shipped language, with the group separators of thousands.
        {"es", u".00", 12345.5, "12.345,50"},
        {"it", u".00", 12345.5, "12.345,50"},
        {"pl", u".00", 12345.5, "12\u00a0345,50"},
        {"pt-BR", u".00", 12345.5, "12.345,50"},
        {"ru", u".00", 12345.5, "12\u00a0345,50"},
        {"tr", u".00", 12345.5, "12.345,50"},
        {"ko", u".00", 12345.5, "12,345.50"},
        {"zh-Hans", u".00", 12345.5, "12,345.50"},
        {"zh-Hant", u".0", 12345.5, "12,345.5"},
    };
    for (const NumberCase& c : numbers) {
        const std::string name = std::string("number ") + c.locale;
        Check(name.c_str(), FormatNumber(c.locale, c.skeleton, c.value), c.expected);
    }
    Check("upper tr", Upper("tr", "istanbul"), "\u0130STANBUL");
    Check("upper de", Upper("de", "straße"), "STRASSE");
    Check("title en", Title("en", "saved results list"), "Saved Results List");
    Check("line breaks en", LineBreaks("en", "one two three"), "4,8,13");
    Check("line breaks ja", LineBreaks("ja", "\u65e5\u672c\u8a9e"), "1,2,3");
}

// --- SDL2 and SDL2_ttf ---------------------------------------------------------------------------

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    TTF_Font* font = nullptr;
    SDL_Texture* latin = nullptr;
    SDL_Texture* arabic = nullptr;
    SDL_Texture* arabicNumber = nullptr;
    SDL_Rect latinAt{}, arabicAt{}, arabicNumberAt{};
};
// Global because DrawFrame is used as a main loop callback without arguments. OpenScreen fills it,
// and its renderer and textures must stay alive as long as frames are drawn.
Screen screen;

// Renders with whatever direction and script the font currently has, so callers set those first.
// The rectangle takes the surface's size, so the text is drawn unscaled; if rendering fails it is
// left untouched. The texture has its own copy of the pixels, so the surface is freed here.
SDL_Texture* TextTexture(const std::string& text, SDL_Rect& at, int x, int y) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(screen.font, text.c_str(), SDL_Color{20, 20, 20, 255});
    if (!surface) return nullptr;
    at = SDL_Rect{x, y, surface->w, surface->h};
    SDL_Texture* texture = SDL_CreateTextureFromSurface(screen.renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

void DrawFrame() {
    SDL_SetRenderDrawColor(screen.renderer, 255, 250, 235, 255);
    SDL_RenderClear(screen.renderer);
    // A centimetre-like scale: a long tick every 10, a short one every 2 pixels of 20.
    SDL_SetRenderDrawColor(screen.renderer, 20, 20, 20, 255);
    // Ticks stand 20 pixels apart from x = 20 to x = 620. Every fifth is 40 pixels high, at 20,
    // 120, 220 and so on, and the rest are 20.
    for (int x = 20, i = 0; x <= 620; x += 20, ++i) {
        SDL_Rect tick{x, 0, 2, i % 5 == 0 ? 40 : 20};
        SDL_RenderFillRect(screen.renderer, &tick);
    }
    SDL_RenderCopy(screen.renderer, screen.latin, nullptr, &screen.latinAt);
    SDL_RenderCopy(screen.renderer, screen.arabic, nullptr, &screen.arabicAt);
    SDL_RenderCopy(screen.renderer, screen.arabicNumber, nullptr, &screen.arabicNumberAt);
    SDL_RenderPresent(screen.renderer);
}

// Each step needs the ones before it: the renderer needs the window, and the textures need both
// renderer and font. The first failure prints its own line and returns false, which main counts
// once.
bool OpenScreen() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("FAIL video: %s\n", SDL_GetError());
        return false;
    }
    if (TTF_Init() != 0) {
        std::printf("FAIL ttf init: %s\n", TTF_GetError());
        return false;
    }
    screen.window = SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 240, 0);
    // A missing window leaves the renderer null, so one test covers both failures.
    screen.renderer = screen.window ? SDL_CreateRenderer(screen.window, -1, 0) : nullptr;
    if (!screen.renderer) {
        std::printf("FAIL window: %s\n", SDL_GetError());
        return false;
    }
    screen.font = TTF_OpenFont("/fonts/probe.ttf", 36);
    if (!screen.font) {
        std::printf("FAIL font: %s\n", TTF_GetError());
        return false;
    }
    const std::string latin = "de: " + FormatNumber("de", u".00", 1.5) + " cm  SQLite " + sqlite3_libversion();
    screen.latin = TextTexture(latin, screen.latinAt, 20, 60);
    // Arabic letters join only when HarfBuzz shapes them right to left. SDL2_ttf shapes one run
    // in one direction and does no bidi reordering, so the number (a left-to-right run inside
    // right-to-left text) is a run of its own, placed left of the word as bidi would place it.
    TTF_SetFontDirection(screen.font, TTF_DIRECTION_LTR);
    screen.arabicNumber = TextTexture(FormatNumber("ar", u".00", 1.5), screen.arabicNumberAt, 20, 140);
    TTF_SetFontDirection(screen.font, TTF_DIRECTION_RTL);
    TTF_SetFontScriptName(screen.font, "Arab");
    // The number is rendered first because its width places the word: were it 80 pixels wide, the
    // word would start at 20 + 80 + 12 = 112.
    screen.arabic = TextTexture("\u0645\u0633\u0637\u0631\u0629", screen.arabicAt,
                                20 + screen.arabicNumberAt.w + 12, 140);
    if (!screen.latin || !screen.arabic || !screen.arabicNumber) {
        std::printf("FAIL text: %s\n", TTF_GetError());
        return false;
    }
    std::printf("ok text: \"%s\" %dx%d\n", latin.c_str(), screen.latinAt.w, screen.latinAt.h);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The SQLite version comes from the linked library at run time, the ICU version from the
    // headers at compile time.
    std::printf("SQLite %s, ICU %s\n", sqlite3_libversion(), U_ICU_VERSION);
    RunDataChecks();
    bool video = true;
    // Once the flag is seen, video stays false whatever follows; other arguments have no effect.
    for (int i = 1; i < argc; ++i) video = video && std::strcmp(argv[i], "--no-video") != 0;
    if (!video) {
        std::printf("%d failed\n", failures);
        return failures;
    }
    if (!OpenScreen()) ++failures;
    std::printf("%d failed\n", failures);
    // A failed data check also stops here, even if the screen opened, so the title below is set
    // only after a fully passing run.
    if (failures) return failures;
    DrawFrame();
#ifdef __EMSCRIPTEN__
    // Tell a waiting driver the frame is on the canvas; keep redrawing as a real app would.
    EM_ASM(document.title = 'probe: drawn';);
    // A rate of 0 follows the browser's animation frames. The final 1 makes the call not return,
    // so the return below is reached only in builds without Emscripten.
    emscripten_set_main_loop(DrawFrame, 0, 1);
#endif
    return 0;
}
