#pragma once
// The font files text is drawn with, in fallback order, and the open SDL_ttf fonts made
// from them. Each code point is drawn by the face preferred for its script when that face
// has it (Arabic letters in an Arabic face, say), else by the first face that has it. Files
// are opened on first use; a missing file is logged once and skipped, never fatal. Each
// library holds a reference on SDL_ttf (TTF_Init/TTF_Quit count) for its lifetime. A face
// whose file arrives later (FontArrivals) is found at the next lookup after it arrived.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/drawing/font_file.h"

typedef struct _TTF_Font TTF_Font;

namespace ruler::platform {

struct FontFace {
    std::string regular;  // file name (searched in the usual font folders) or absolute path
    std::string bold;     // empty: the regular file with synthetic bold
    long index = 0;       // face inside a collection (.ttc)
    // Code point ranges this face is preferred for even when an earlier face has the glyph.
    std::vector<std::pair<char32_t, char32_t>> preferredFor;
    // Code point ranges of a face the platform may bring while the app runs (FontArrivals):
    // while its file is absent, a character in them that no face has asks for the file.
    std::vector<std::pair<char32_t, char32_t>> broughtFor;
};

class FontLibrary {
public:
    // The default list: DejaVu Sans first, then Noto faces for the scripts DejaVu lacks.
    static std::vector<FontFace> DefaultFaces();
    // The process's library of the default faces, which the renderers and text measuring
    // share: each font is opened once (every open font holds its own copy of the face's
    // tables and caches). Main thread only.
    static FontLibrary& Shared();

    explicit FontLibrary(std::vector<FontFace> faces = DefaultFaces());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Whether SDL_ttf started; without it no face opens and no text is drawn.
    bool Ready() const { return ttfReady_; }
    int FaceCount() const { return static_cast<int>(faces_.size()); }
    // Resolved path of a face's regular file; empty when it was not found.
    const std::string& FacePath(int face) const { return faces_[static_cast<std::size_t>(face)].regularPath; }
    // The first face whose file exists, or -1 when there is none at all.
    int PrimaryFace();

    // Whether the face has a glyph for the code point.
    bool Covers(int face, char32_t c);
    // The face that draws `c` (see above), or -1 when no face has it.
    int FaceFor(char32_t c);
    // Whether the face comes in fixed sizes only (colour emoji bitmaps): its glyphs keep
    // their own size whatever size is asked for, so the caller scales them to the line.
    bool IsBitmap(int face);
    // Whether some face is preferred for `c` (emoji, say): such a character keeps its own
    // face even where it is neutral in direction and script.
    bool IsPreferred(char32_t c) const;

    // The face at a pixel size, bold or not; nullptr when its file is unusable. Each face
    // and weight is opened once and set to the size last asked for (an open font holds its
    // own copy of the face's tables and caches, a few hundred KB): a font from Get keeps its
    // size until the next Get of the same face and weight at another size, so callers ask
    // again before each use.
    TTF_Font* Get(int face, bool bold, int pixelSize);

    // Characters that only steer direction or joining and have no glyph of their own
    // (U+200E, U+200F, U+061C, embedding and isolate controls, BOM). Layout drops them.
    static bool IsInvisibleFormat(char32_t c);

private:
    struct Face {
        FontFace wanted;  // as given
        std::string regularPath;
        std::string boldPath;
        bool probed = false;        // tried to open the regular font
        TTF_Font* probe = nullptr;  // the regular font (in open_), for coverage queries
        int bitmap = -1;            // IsBitmap, once asked: 0 or 1
    };
    // The face's regular font, opened at a fixed size at the first need and then shared with
    // Get: what a face covers is the same at every size.
    TTF_Font* Probe(int face);
    TTF_Font* OpenForDrawing(const Face& f, bool bold, int pixelSize);
    // Looks again for the files not found before, once a font file has arrived.
    void FindArrivals();
    // Asks for the absent faces that would bring `c`.
    void RequestFaceFor(char32_t c);
    static std::string Resolve(const std::string& name);
    // Opens a face of a file at a size, from the file's one mapping where it maps.
    TTF_Font* Open(const std::string& path, int pixelSize, long index);

    bool ttfReady_ = false;
    unsigned arrivals_ = 0;  // FontArrivals::Generation() when the files were last looked for
    // Declared before the fonts made from them, so they are unmapped after those are closed.
    std::unordered_map<std::string, std::unique_ptr<FontFile>> files_;
    std::vector<Face> faces_;
    std::unordered_map<char32_t, int> faceFor_;
    struct Sized {
        TTF_Font* font = nullptr;
        int pixelSize = 0;  // 0 after a failed change: set again at the next Get
    };
    std::unordered_map<std::uint64_t, Sized> open_;  // by face and weight
};

}  // namespace ruler::platform
