// Saved-result record texts: any bytes as a stored record, applied to both record kinds and
// written back; and any bytes as a record's name, written and read back. Aborts when a
// record does not survive its own text or the UTF-8 repair disagrees with ICU's.
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "results/result_record.h"

namespace results = ruler::results;

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_record: %s\n", what);
    std::abort();
}

// ICU's reading of the bytes with U+FFFD for each maximal ill-formed subpart, the same rule
// ValidUtf8 follows.
std::string IcuRepaired(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8WithSub(nullptr, 0, &units, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), units, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                         nullptr, &status);
    Check(U_SUCCESS(status), "ICU could not read the bytes");
    int32_t bytes = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &bytes, wide.data(), units, &status);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), bytes, nullptr, wide.data(), units, &status);
    Check(U_SUCCESS(status), "ICU could not write the text");
    return out;
}

bool Same(const results::RulerResult& a, const results::RulerResult& b) {
    return a.name == b.name && a.value == b.value && a.isCm == b.isCm;
}
bool Same(const results::RulerResultMode2& a, const results::RulerResultMode2& b) {
    return Same(static_cast<const results::RulerResult&>(a), b) && a.value2 == b.value2;
}

// The record's text must read back into exactly the record, and give the same text again.
template <class Record>
void RoundTrip(const Record& record) {
    const std::string text = results::RecordJson(record);
    const results::RecordReading back = results::ReadRecordJson(text);
    Check(back.members.has_value(), "a written record does not read back");
    Check(back.members->name && back.members->value && back.members->isCm, "a written record lost a member");
    Record again;
    results::ApplyMembers(*back.members, again);
    Check(Same(again, record), "a record read back differs from what was written");
    Check(results::RecordJson(again) == text, "a record's text changed on its second writing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const results::RecordReading reading = results::ReadRecordJson(text);
    Check(reading.members.has_value() != !reading.error.empty(), "a reading has both or neither of members and error");
    if (reading.members) {
        // Members read from JSON are valid UTF-8, so writing them changes nothing.
        results::RulerResult single{"keep", "1.00", true};
        results::ApplyMembers(*reading.members, single);
        Check(single.name == reading.members->name.value_or("keep"), "name not applied");
        Check(single.isCm == reading.members->isCm.value_or(true), "isCm not applied");
        RoundTrip(single);
        Check(results::ValidUtf8(single.name) == single.name, "a name read from JSON is not valid UTF-8");

        results::RulerResultMode2 pair;
        pair.value2 = "2.00";
        results::ApplyMembers(*reading.members, pair);
        Check(pair.value2 == reading.members->value2.value_or("2.00"), "value2 not applied");
        RoundTrip(pair);
    }

    // The bytes as every field of a record: serialising repairs them and never fails.
    const std::string repaired = results::ValidUtf8(text);
    Check(repaired == IcuRepaired(text), "ValidUtf8 differs from ICU's repair");
    Check(results::ValidUtf8(repaired) == repaired, "ValidUtf8 is not idempotent");
    results::RulerResultMode2 raw;
    raw.name = raw.value = raw.value2 = std::string(text);
    const results::RecordReading rawBack = results::ReadRecordJson(results::RecordJson(raw));
    Check(rawBack.members && rawBack.members->name == repaired && rawBack.members->value2 == repaired,
          "arbitrary bytes as a name do not read back repaired");
    return 0;
}
