#include "platform/runtime/text.h"

#include <unicode/brkiter.h>
#include <unicode/localebuilder.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>

#include "platform/runtime/icu_numbers.h"
#include "platform/runtime/log.h"

namespace ruler::platform {
namespace {

constexpr const char* kPosixLocale = "en_US_POSIX";

// A formatter or a result exists only once the library's functions are loaded.
struct CloseFormatter {
    void operator()(UNumberFormatter* formatter) const { IcuNumbers()->close(formatter); }
};
struct CloseResult {
    void operator()(UFormattedNumber* result) const { IcuNumbers()->closeResult(result); }
};

// One compiled ICU formatter and its reusable result, for one pattern in the current locale.
// A slot whose formatter is null remembers a malformed pattern, so it is logged only once.
struct NumberSlot {
    std::string pattern;
    std::unique_ptr<UNumberFormatter, CloseFormatter> formatter;
    std::unique_ptr<UFormattedNumber, CloseResult> result;

    void Reset(std::string_view newPattern = {}) {
        pattern = newPattern;
        formatter.reset();
        result.reset();
    }
};

struct TextState {
    icu::Locale numberLocale;
    icu::Locale caseLocale;
    // Labels use a handful of patterns; the oldest slot is reused when a new one comes.
    std::array<NumberSlot, 8> slots;
    size_t slotsUsed = 0;
    size_t nextEvicted = 0;
    std::unique_ptr<icu::BreakIterator> words;  // for caseLocale, made on first title case

    void SetLocales(const icu::Locale& numbers, const icu::Locale& cases) {
        numberLocale = numbers;
        caseLocale = cases;
        for (NumberSlot& slot : slots) slot.Reset();
        slotsUsed = 0;
        nextEvicted = 0;
        words.reset();
    }
};

TextState& State() {
    // A function-local static: the environment is read once, safely from any thread.
    static TextState state = [] {
        TextState s;
        const char* lcAll = std::getenv("LC_ALL");
        const char* lang = std::getenv("LANG");
        s.SetLocales(icu::Locale(Text::LocaleIdFromEnvironment(lcAll, std::getenv("LC_NUMERIC"), lang).c_str()),
                     icu::Locale(Text::LocaleIdFromEnvironment(lcAll, std::getenv("LC_CTYPE"), lang).c_str()));
        return s;
    }();
    return state;
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }

// "de_DE.UTF-8", "sr_RS@latin", "pt_BR" -> ICU ids; anything unreadable is the POSIX locale.
std::string PosixToIcuLocaleId(std::string_view name) {
    std::string_view modifier;
    if (size_t at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    if (size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    if (name.empty() || name == "C" || name == "POSIX") return kPosixLocale;

    std::string base(name);
    size_t languageLength = 0;
    while (languageLength < base.size() && IsAsciiAlpha(base[languageLength])) ++languageLength;
    if (languageLength < 2 || languageLength > 3) return kPosixLocale;
    for (char& c : base) {
        if (c == '-') c = '_';
        if (c != '_' && !IsAsciiAlnum(c)) return kPosixLocale;
    }

    icu::Locale locale(base.c_str());
    if (locale.isBogus()) return kPosixLocale;
    // glibc spells scripts and a few variants as modifiers; currency ones ("@euro") carry
    // nothing ICU needs.
    icu::LocaleBuilder builder;
    builder.setLocale(locale);
    if (modifier == "latin") builder.setScript("Latn");
    else if (modifier == "cyrillic") builder.setScript("Cyrl");
    else if (modifier == "devanagari") builder.setScript("Deva");
    else if (modifier == "valencia") builder.setVariant("valencia");
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale built = builder.build(status);
    if (U_FAILURE(status) || built.isBogus()) return locale.getName();
    return built.getName();
}

// "0.00" -> ICU number skeleton. Grammar: 0+ ( '.' 0* #* )?, at least one digit after a point.
std::optional<std::u16string> SkeletonForPattern(std::string_view pattern) {
    size_t i = 0;
    auto countRun = [&](char c) {
        size_t start = i;
        while (i < pattern.size() && pattern[i] == c) ++i;
        return i - start;
    };
    size_t integerZeros = countRun('0');
    if (integerZeros == 0) return std::nullopt;
    size_t fractionZeros = 0;
    size_t fractionHashes = 0;
    if (i < pattern.size() && pattern[i] == '.') {
        ++i;
        fractionZeros = countRun('0');
        fractionHashes = countRun('#');
        if (fractionZeros + fractionHashes == 0) return std::nullopt;
    }
    // ICU's own limits on digit counts are 999; labels never come near that.
    if (i != pattern.size() || integerZeros > 100 || fractionZeros + fractionHashes > 100) return std::nullopt;

    std::u16string skeleton;
    if (fractionZeros + fractionHashes == 0) {
        skeleton = u"precision-integer";
    } else {
        skeleton = u".";
        skeleton.append(fractionZeros, u'0');
        skeleton.append(fractionHashes, u'#');
    }
    if (integerZeros > 1) {
        skeleton += u" integer-width/+";
        skeleton.append(integerZeros, u'0');
    }
    // sign-negative drops the minus from a value that rounds to zero ("-0.001" -> "0.00").
    skeleton += u" rounding-mode-half-up group-off sign-negative";
    return skeleton;
}

NumberSlot* SlotFor(std::string_view pattern) {
    TextState& state = State();
    for (size_t i = 0; i < state.slotsUsed; ++i) {
        if (state.slots[i].pattern == pattern) return &state.slots[i];
    }
    size_t index = state.slotsUsed < state.slots.size() ? state.slotsUsed++ : state.nextEvicted++ % state.slots.size();
    NumberSlot& slot = state.slots[index];
    slot.Reset(pattern);

    std::optional<std::u16string> skeleton = SkeletonForPattern(pattern);
    UErrorCode status = U_ZERO_ERROR;
    if (skeleton) {
        const IcuNumberApi* icu = IcuNumbers();
        if (!icu) return &slot;  // the loader said why
        slot.formatter.reset(icu->openForSkeletonAndLocale(skeleton->data(), static_cast<int32_t>(skeleton->size()),
                                                           state.numberLocale.getName(), &status));
        slot.result.reset(icu->openResult(&status));
        if (U_FAILURE(status)) {
            Log::Debug("Text: ICU number formatter for \"" + std::string(pattern) + "\" failed: " + u_errorName(status));
            slot.formatter.reset();
            return &slot;
        }
        // ICU compiles a formatter on its third use and builds it afresh per call before
        // that; warming up here keeps even the first labels free of allocations.
        for (int warmUp = 0; warmUp < 3; ++warmUp) icu->formatDouble(slot.formatter.get(), 0.0, slot.result.get(), &status);
    } else {
        Log::Debug("Text.FormatNumber: pattern \"" + std::string(pattern) +
                   "\" is not like \"0\", \"0.00\" or \"0.00##\"; write zeros, then a point and zeros");
    }
    return &slot;
}

// The formatted UTF-16 text, owned by the slot until the next call; null on failure.
const UChar* FormatUtf16(double value, std::string_view pattern, int32_t& length) {
    NumberSlot* slot = SlotFor(pattern);
    if (!slot->formatter) return nullptr;
    const IcuNumberApi& icu = *IcuNumbers();
    UErrorCode status = U_ZERO_ERROR;
    icu.formatDouble(slot->formatter.get(), value, slot->result.get(), &status);
    const UChar* text = icu.getString(icu.resultAsValue(slot->result.get(), &status), &length, &status);
    return U_SUCCESS(status) ? text : nullptr;
}

// Invalid UTF-8 becomes U+FFFD; text beyond ICU's 2 GiB string limit is not ours to case.
icu::UnicodeString FromUtf8(std::string_view utf8) {
    if (utf8.size() > static_cast<size_t>(INT32_MAX)) return {};
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// True for a word with capitals and no small letters: "USB", "GPS", "MP3".
bool IsWhollyCapitals(const icu::UnicodeString& word) {
    bool hasCapital = false;
    for (int32_t i = 0; i < word.length(); i = word.moveIndex32(i, 1)) {
        UChar32 c = word.char32At(i);
        if (u_isULowercase(c) || u_charType(c) == U_TITLECASE_LETTER) return false;
        hasCapital = hasCapital || u_isUUppercase(c);
    }
    return hasCapital;
}

}  // namespace

void Text::SetLocaleForTests(std::string_view icuLocale) {
    icu::Locale locale(std::string(icuLocale).c_str());
    State().SetLocales(locale, locale);
}

std::string Text::LocaleName() { return State().numberLocale.getName(); }

std::string Text::LocaleIdFromEnvironment(const char* lcAll, const char* lcCategory, const char* lang) {
    for (const char* value : {lcAll, lcCategory, lang}) {
        if (value != nullptr && *value != '\0') return PosixToIcuLocaleId(value);
    }
    return kPosixLocale;
}

std::string Text::FormatNumber(double value, std::string_view pattern) {
    int32_t length = 0;
    const UChar* text = FormatUtf16(value, pattern, length);
    if (text == nullptr) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t utf8Length = 0;
    u_strToUTF8(nullptr, 0, &utf8Length, text, length, &status);
    std::string out(static_cast<size_t>(utf8Length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), utf8Length, nullptr, text, length, &status);
    return U_FAILURE(status) ? std::string{} : out;
}

size_t Text::FormatNumberTo(double value, std::string_view pattern, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return 0;
    out[0] = '\0';
    int32_t length = 0;
    const UChar* text = FormatUtf16(value, pattern, length);
    if (text == nullptr) return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t utf8Length = 0;
    int32_t capacity = outSize > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(outSize);
    u_strToUTF8(out, capacity, &utf8Length, text, length, &status);
    // A text that fills the buffer exactly has no room for the NUL: treat it as too long.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(utf8Length);
}

std::string Text::ToUpper(std::string_view utf8) {
    icu::UnicodeString text = FromUtf8(utf8);
    text.toUpper(State().caseLocale);
    return ToUtf8(text);
}

std::string Text::ToTitle(std::string_view utf8) {
    TextState& state = State();
    const icu::UnicodeString text = FromUtf8(utf8);
    if (!state.words) {
        UErrorCode status = U_ZERO_ERROR;
        state.words.reset(icu::BreakIterator::createWordInstance(state.caseLocale, status));
        if (U_FAILURE(status)) {
            Log::Debug(std::string("Text.ToTitle: no ICU word breaker: ") + u_errorName(status));
            state.words.reset();
            return ToUtf8(text);
        }
    }
    icu::BreakIterator& words = *state.words;
    words.setText(text);  // re-pointed at each call, so the stale pointer is never read
    icu::UnicodeString titled;
    for (int32_t start = words.first(), end = words.next(); end != icu::BreakIterator::DONE; start = end, end = words.next()) {
        icu::UnicodeString piece(text, start, end - start);
        // Each piece is one word (or a run of spaces or punctuation), so title-casing it as
        // a whole string needs no second break iterator.
        if (!IsWhollyCapitals(piece)) piece.toTitle(nullptr, state.caseLocale, U_TITLECASE_WHOLE_STRING);
        titled.append(piece);
    }
    return ToUtf8(titled);
}

}  // namespace ruler::platform
