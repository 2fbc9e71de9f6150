#include "platform/drawing/fonts.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <string_view>

#include "platform/drawing/font_arrivals.h"
#include "platform/runtime/log.h"

namespace ruler::platform {
namespace {
constexpr int kProbeSize = 16;

// Folders searched for a font given by file name, most common layouts first.
constexpr std::string_view kFontDirs[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/noto",
    "/usr/share/fonts/opentype/noto",
    "/usr/share/fonts/dejavu",
    "/usr/share/fonts/noto",
    "/usr/share/fonts/google-noto",
    "/usr/share/fonts/noto-cjk",
    "/usr/share/fonts/google-noto-cjk",
    "/usr/local/share/fonts",
};

FontFace MakeFace(std::string regular, std::string bold, std::vector<std::pair<char32_t, char32_t>> preferred = {},
                  long index = 0) {
    return FontFace{std::move(regular), std::move(bold), index, std::move(preferred), {}};
}

bool InRanges(const std::vector<std::pair<char32_t, char32_t>>& ranges, char32_t c) {
    for (auto [lo, hi] : ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}
}  // namespace

std::vector<FontFace> FontLibrary::DefaultFaces() {
    const std::vector<std::pair<char32_t, char32_t>> arabic = {
        {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}};
    const std::vector<std::pair<char32_t, char32_t>> hebrew = {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}};
    const std::vector<std::pair<char32_t, char32_t>> emoji = {{0x1F1E6, 0x1F1FF}, {0x1F300, 0x1F5FF}, {0x1F600, 0x1F64F},
                                                              {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}};
    // Hangul, CJK punctuation, kana, ideographs, full-width forms.
    const std::vector<std::pair<char32_t, char32_t>> cjk = {{0x1100, 0x11FF}, {0x2E80, 0x9FFF}, {0xA960, 0xA97F},
                                                            {0xAC00, 0xD7FF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
                                                            {0xFF00, 0xFFEF}, {0x20000, 0x3FFFF}};
    FontFace cjkSubset = MakeFace("NotoSansCJK-Subset-Regular.otf", "");
    cjkSubset.broughtFor = cjk;
    return {
        MakeFace("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"),
        MakeFace("NotoSans-Regular.ttf", "NotoSans-Bold.ttf"),
        MakeFace("NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"),
        // The browser build's cut-down copies of the collection's first face (web/app.cmake):
        // the same glyphs, only those the texts need, in the regular weight only (bold is
        // made from it). Where the collection is installed it covers all of these first, so
        // these entries only draw where the collection is absent. The browser fetches the
        // first when text needs it; the second, always there, holds the few ideographs and
        // syllables every language's texts show (the languages' own names).
        cjkSubset,
        MakeFace("NotoSansCJK-Names-Regular.otf", ""),
        MakeFace("NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf", arabic),
        MakeFace("NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf", hebrew),
        MakeFace("NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf"),
        MakeFace("NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"),
        MakeFace("NotoSansBengali-Regular.ttf", "NotoSansBengali-Bold.ttf"),
        MakeFace("NotoSansTamil-Regular.ttf", "NotoSansTamil-Bold.ttf"),
        MakeFace("NotoSansTelugu-Regular.ttf", "NotoSansTelugu-Bold.ttf"),
        MakeFace("NotoSansKannada-Regular.ttf", "NotoSansKannada-Bold.ttf"),
        MakeFace("NotoSansMalayalam-Regular.ttf", "NotoSansMalayalam-Bold.ttf"),
        MakeFace("NotoSansGujarati-Regular.ttf", "NotoSansGujarati-Bold.ttf"),
        MakeFace("NotoSansGurmukhi-Regular.ttf", "NotoSansGurmukhi-Bold.ttf"),
        MakeFace("NotoSansSinhala-Regular.ttf", "NotoSansSinhala-Bold.ttf"),
        MakeFace("NotoSansKhmer-Regular.ttf", "NotoSansKhmer-Bold.ttf"),
        MakeFace("NotoSansLao-Regular.ttf", "NotoSansLao-Bold.ttf"),
        MakeFace("NotoSansMyanmar-Regular.ttf", "NotoSansMyanmar-Bold.ttf"),
        MakeFace("NotoSansGeorgian-Regular.ttf", "NotoSansGeorgian-Bold.ttf"),
        MakeFace("NotoSansArmenian-Regular.ttf", "NotoSansArmenian-Bold.ttf"),
        MakeFace("NotoSansEthiopic-Regular.ttf", "NotoSansEthiopic-Bold.ttf"),
        MakeFace("NotoSansSymbols-Regular.ttf", "NotoSansSymbols-Bold.ttf"),
        MakeFace("NotoSansSymbols2-Regular.ttf", ""),
        MakeFace("NotoSansMath-Regular.ttf", ""),
        // Colour emoji, preferred for the emoji blocks so names and toasts show them as drawn.
        MakeFace("NotoColorEmoji.ttf", "", emoji),
    };
}

FontLibrary& FontLibrary::Shared() {
    static FontLibrary fonts;
    return fonts;
}

std::string FontLibrary::Resolve(const std::string& name) {
    std::error_code ec;
    if (name.empty()) return {};
    if (name.front() == '/') return std::filesystem::is_regular_file(name, ec) ? name : std::string{};
    for (std::string_view dir : kFontDirs) {
        std::string path = std::string(dir) + "/" + name;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

FontLibrary::FontLibrary(std::vector<FontFace> faces) : arrivals_(FontArrivals::Generation()) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Debug(std::string("Text is not drawn: TTF_Init failed: ") + TTF_GetError());
    std::string missing;
    for (auto& wanted : faces) {
        Face f;
        f.regularPath = Resolve(wanted.regular);
        f.boldPath = Resolve(wanted.bold);
        if (f.regularPath.empty()) missing += (missing.empty() ? "" : ", ") + wanted.regular;
        f.wanted = std::move(wanted);
        faces_.push_back(std::move(f));
    }
    if (!missing.empty()) Log::Debug("Fonts not found (text falls back to other faces): " + missing);
}

FontLibrary::~FontLibrary() {
    for (auto& [key, sized] : open_) TTF_CloseFont(sized.font);
    if (ttfReady_) TTF_Quit();
}

bool FontLibrary::IsInvisibleFormat(char32_t c) {
    return c == 0x200B || c == 0x200E || c == 0x200F || c == 0x061C || c == 0xFEFF || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

TTF_Font* FontLibrary::Open(const std::string& path, int pixelSize, long index) {
    auto [it, isNew] = files_.try_emplace(path);
    if (isNew) it->second = FontFile::Map(path);
    if (const FontFile* file = it->second.get()) {
        SDL_RWops* bytes = SDL_RWFromConstMem(file->Data(), static_cast<int>(file->Size()));
        return bytes ? TTF_OpenFontIndexRW(bytes, 1, pixelSize, index) : nullptr;
    }
    return TTF_OpenFontIndex(path.c_str(), pixelSize, index);
}

TTF_Font* FontLibrary::Probe(int face) {
    Face& f = faces_[static_cast<std::size_t>(face)];
    if (!f.probed && ttfReady_) {
        f.probed = true;
        if (!f.regularPath.empty()) {
            f.probe = OpenForDrawing(f, false, kProbeSize);
            if (f.probe) open_[static_cast<std::uint64_t>(face) << 1] = {f.probe, kProbeSize};
            else Log::Debug("Font unusable: " + f.regularPath + ": " + TTF_GetError());
        }
    }
    return f.probe;
}

void FontLibrary::FindArrivals() {
    const unsigned arrivals = FontArrivals::Generation();
    if (arrivals == arrivals_) return;
    arrivals_ = arrivals;
    for (Face& f : faces_) {
        if (!f.regularPath.empty()) continue;
        f.regularPath = Resolve(f.wanted.regular);
        f.boldPath = Resolve(f.wanted.bold);
        f.probed = false;
        f.bitmap = -1;
    }
    faceFor_.clear();  // a face that arrived may now draw what another drew, or nothing did
}

void FontLibrary::RequestFaceFor(char32_t c) {
    for (const Face& f : faces_)
        if (f.regularPath.empty() && InRanges(f.wanted.broughtFor, c)) FontArrivals::Request(f.wanted.regular);
}

int FontLibrary::PrimaryFace() {
    FindArrivals();
    for (int i = 0; i < FaceCount(); ++i)
        if (Probe(i)) return i;
    return -1;
}

bool FontLibrary::Covers(int face, char32_t c) {
    if (face < 0 || face >= FaceCount()) return false;
    TTF_Font* probe = Probe(face);
    return probe && TTF_GlyphIsProvided32(probe, c) != 0;
}

bool FontLibrary::IsBitmap(int face) {
    if (face < 0 || face >= FaceCount()) return false;
    Face& f = faces_[static_cast<std::size_t>(face)];
    if (f.bitmap < 0) {
        // An outline face grows with the size asked for; a bitmap face answers the same height.
        TTF_Font* small = Probe(face) ? TTF_OpenFontIndex(f.regularPath.c_str(), kProbeSize, f.wanted.index) : nullptr;
        TTF_Font* large = small ? TTF_OpenFontIndex(f.regularPath.c_str(), 2 * kProbeSize, f.wanted.index) : nullptr;
        f.bitmap = small && large && TTF_FontHeight(large) == TTF_FontHeight(small) ? 1 : 0;
        if (large) TTF_CloseFont(large);
        if (small) TTF_CloseFont(small);
    }
    return f.bitmap == 1;
}

bool FontLibrary::IsPreferred(char32_t c) const {
    for (const Face& f : faces_)
        for (auto [lo, hi] : f.wanted.preferredFor)
            if (c >= lo && c <= hi) return true;
    return false;
}

int FontLibrary::FaceFor(char32_t c) {
    FindArrivals();
    if (auto it = faceFor_.find(c); it != faceFor_.end()) return it->second;
    int found = -1;
    for (int i = 0; i < FaceCount() && found < 0; ++i)
        for (auto [lo, hi] : faces_[static_cast<std::size_t>(i)].wanted.preferredFor)
            if (c >= lo && c <= hi && Covers(i, c)) {
                found = i;
                break;
            }
    for (int i = 0; i < FaceCount() && found < 0; ++i)
        if (Covers(i, c)) found = i;
    if (found < 0) RequestFaceFor(c);
    faceFor_.emplace(c, found);
    return found;
}

TTF_Font* FontLibrary::Get(int face, bool bold, int pixelSize) {
    if (face < 0 || face >= FaceCount() || pixelSize <= 0 || !Probe(face)) return nullptr;
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 1) | static_cast<std::uint64_t>(bold);
    if (auto it = open_.find(key); it != open_.end()) {
        Sized& sized = it->second;
        if (sized.pixelSize != pixelSize) {
            // The same glyphs and metrics as a font opened at that size; only its caches go.
            sized.pixelSize = TTF_SetFontSize(sized.font, pixelSize) == 0 ? pixelSize : 0;
            if (sized.pixelSize == 0) return nullptr;
        }
        return sized.font;
    }
    TTF_Font* font = OpenForDrawing(faces_[static_cast<std::size_t>(face)], bold, pixelSize);
    if (font) open_[key] = {font, pixelSize};
    return font;
}

TTF_Font* FontLibrary::OpenForDrawing(const Face& f, bool bold, int pixelSize) {
    const bool ownBoldFile = bold && !f.boldPath.empty();
    TTF_Font* font = Open(ownBoldFile ? f.boldPath : f.regularPath, pixelSize, f.wanted.index);
    if (!font) return nullptr;
    if (bold && !ownBoldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

}  // namespace ruler::platform
