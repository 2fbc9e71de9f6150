#pragma once
// Saved-result records and their stored text: one compact JSON object whose members are the
// record's fields in field order ({"name":"Desk","value":"12.50","isCm":true}). Reading is a
// pure function from text to the members it holds, so it can be fed any bytes; applying
// them overwrites only the fields whose members were present.
#include <optional>
#include <string>
#include <string_view>

namespace ruler::results {

// One measured value (segment and two-edge modes): the user's name for it, the value text
// as the save window held it (no unit), and whether it was measured in centimetres.
struct RulerResult {
    std::string name;
    std::string value;
    bool isCm = false;
};

// Two measured values (two-axis mode): the base fields hold the width, value2 the height.
struct RulerResultMode2 : RulerResult {
    std::string value2;
};

// The record's text. Strings that are not valid UTF-8 are written with each bad sequence
// replaced by U+FFFD, so a serialisation never fails.
std::string RecordJson(const RulerResult& record);
std::string RecordJson(const RulerResultMode2& record);

// What a stored text held: each known member that was present, with its value.
struct RecordMembers {
    std::optional<std::string> name;
    std::optional<std::string> value;
    std::optional<bool> isCm;
    std::optional<std::string> value2;
};

// Either the members, or why the text is not a record: not JSON, not an object, or a known
// member of the wrong JSON type. Unknown members are ignored; a repeated member counts once,
// with its last value.
struct RecordReading {
    std::optional<RecordMembers> members;
    std::string error;
};
RecordReading ReadRecordJson(std::string_view text);

// Overwrites the fields whose members are present and leaves the others as they were.
void ApplyMembers(const RecordMembers& members, RulerResult& target);
void ApplyMembers(const RecordMembers& members, RulerResultMode2& target);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal bad
// subpart); valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

}  // namespace ruler::results
