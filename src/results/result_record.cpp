#include "results/result_record.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace ruler::results {
namespace {

// Objects keep their members in insertion order, which is the field order of the records.
using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

OrderedJson BaseObject(const RulerResult& r) {
    OrderedJson j = OrderedJson::object();
    j["name"] = ValidUtf8(r.name);
    j["value"] = ValidUtf8(r.value);
    j["isCm"] = r.isCm;
    return j;
}

std::string Compact(const OrderedJson& j) {
    // Every string is valid UTF-8 by now; the replacing handler keeps dump() from ever throwing.
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Reads one known string member; false when it is present with another type.
bool ReadString(const Json& object, const char* key, std::optional<std::string>& out, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
        error = std::string("member \"") + key + "\" is " + it->type_name() + ", not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::string RecordJson(const RulerResult& record) { return Compact(BaseObject(record)); }

std::string RecordJson(const RulerResultMode2& record) {
    OrderedJson j = BaseObject(record);
    j["value2"] = ValidUtf8(record.value2);
    return Compact(j);
}

RecordReading ReadRecordJson(std::string_view text) {
    RecordReading reading;
    if (text.empty()) {
        reading.error = "empty text";
        return reading;
    }
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    } catch (const std::exception& e) {  // allocation failures; parse errors do not throw here
        reading.error = std::string("unreadable: ") + e.what();
        return reading;
    }
    if (j.is_discarded()) {
        reading.error = "not JSON";
        return reading;
    }
    if (!j.is_object()) {
        reading.error = std::string("a JSON ") + j.type_name() + ", not an object";
        return reading;
    }
    RecordMembers m;
    if (!ReadString(j, "name", m.name, reading.error) || !ReadString(j, "value", m.value, reading.error) ||
        !ReadString(j, "value2", m.value2, reading.error))
        return reading;
    if (const auto it = j.find("isCm"); it != j.end()) {
        if (!it->is_boolean()) {
            reading.error = std::string("member \"isCm\" is ") + it->type_name() + ", not a boolean";
            return reading;
        }
        m.isCm = it->get<bool>();
    }
    reading.members = std::move(m);
    return reading;
}

void ApplyMembers(const RecordMembers& m, RulerResult& target) {
    if (m.name) target.name = *m.name;
    if (m.value) target.value = *m.value;
    if (m.isCm) target.isCm = *m.isCm;
}

void ApplyMembers(const RecordMembers& m, RulerResultMode2& target) {
    ApplyMembers(m, static_cast<RulerResult&>(target));
    if (m.value2) target.value2 = *m.value2;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte (RFC 3629: no
        // overlong forms, no surrogates, nothing above U+10FFFF).
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead == 0xE0) length = 3, lo = 0xA0;
        else if (lead == 0xED) length = 3, hi = 0x9F;
        else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
        else if (lead == 0xF0) length = 4, lo = 0x90;
        else if (lead == 0xF4) length = 4, hi = 0x8F;
        else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
        std::size_t n = 1;  // bytes of the sequence that are well formed so far
        if (length > 0) {
            for (; n < static_cast<std::size_t>(length) && i + n < text.size(); ++n) {
                const unsigned char c = byte(i + n);
                const unsigned char min = n == 1 ? lo : 0x80, max = n == 1 ? hi : 0xBF;
                if (c < min || c > max) break;
            }
        }
        if (length > 0 && n == static_cast<std::size_t>(length)) out.append(text.substr(i, n));
        else out.append(kReplacement);
        i += n;
    }
    return out;
}

}  // namespace ruler::results
