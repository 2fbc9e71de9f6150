// Record texts: the exact compact form, round trips of awkward names, what reading accepts
// and refuses, and the UTF-8 repair that keeps serialising from ever failing.
#include <gtest/gtest.h>

#include <string>

#include "results/result_record.h"

namespace ruler::results {
namespace {

// Exercises the record text functions purely on strings in memory, with no store or scene. Records
// go through RecordJson, and the text is compared byte for byte or handed to ReadRecordJson, whose
// result carries either the members it found or an error message. Reading does not touch a record:
// ApplyMembers copies the found members over in a second step, so a refused text leaves nothing
// half written. The tests share no state and can run in any order.
RulerResultMode2 Pair(std::string name, std::string value, bool isCm, std::string value2) {
    RulerResultMode2 r;
    r.name = std::move(name);
    r.value = std::move(value);
    r.isCm = isCm;
    r.value2 = std::move(value2);
    return r;
}

TEST(RecordJson, WritesCompactTextInFieldOrder) {
    RulerResult desk{"Desk", "12.50", true};
    EXPECT_EQ(RecordJson(desk), R"({"name":"Desk","value":"12.50","isCm":true})");
    EXPECT_EQ(RecordJson(Pair("Window", "80.00", true, "120.50")),
              R"({"name":"Window","value":"80.00","isCm":true,"value2":"120.50"})");
    // Empty strings and a false flag are still written out, so a stored text names each field of
    // its record.
    EXPECT_EQ(RecordJson(RulerResult{"", "", false}), R"({"name":"","value":"","isCm":false})");
}

TEST(RecordJson, EscapesAndKeepsNonAsciiAsUtf8) {
    // The control-character case passes its length, 9 (three letters, NUL, four letters, BEL),
    // because a plain literal would end at the NUL and test only "nul".
    struct Case {
        std::string name;
        std::string json;  // the name member as written
    } cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir\\", R"("C:\\dir\\")"},
        {"line\nbreak\ttab", R"("line\nbreak\ttab")"},
        {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
        {"Zürich 日本 😀", "\"Zürich 日本 😀\""},
        {"a/b", R"("a/b")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordJson(RulerResult{c.name, "1", true}), "{\"name\":" + c.json + ",\"value\":\"1\",\"isCm\":true}")
            << c.json;
        // The same awkward string fills all three text members, so escaping is checked in each of
        // them and not just in the name.
        const RecordReading back = ReadRecordJson(RecordJson(Pair(c.name, c.name, false, c.name)));
        ASSERT_TRUE(back.members) << back.error;
        EXPECT_EQ(back.members->name, c.name);
        EXPECT_EQ(back.members->value, c.name);
        EXPECT_EQ(back.members->value2, c.name);
        EXPECT_EQ(back.members->isCm, false);
    }
}

TEST(RecordJson, InvalidUtf8IsReplacedNotRejected) {
    // C3 announces a two-byte sequence, but "(" cannot continue one: C3 alone is replaced and "("
    // survives. FF occurs nowhere in UTF-8.
    const std::string bad = "Box\xC3(\xFF";
    // E2 82 is the start of a valid three-byte character, so the pair becomes one replacement. ED
    // A0 80 becomes three, because A0 may not follow ED and each byte then fails by itself.
    const std::string json = RecordJson(Pair(bad, "1\xE2\x82", true, "\xED\xA0\x80"));
    EXPECT_EQ(json, "{\"name\":\"Box\xEF\xBF\xBD(\xEF\xBF\xBD\",\"value\":\"1\xEF\xBF\xBD\",\"isCm\":true,"
                    "\"value2\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}");
    // The reader refuses raw invalid bytes, so without the repair on writing such a record could
    // be saved but not read back.
    EXPECT_TRUE(ReadRecordJson(json).members);
}

// The longest run that could still begin a valid character yields one replacement, and scanning
// resumes at the byte that broke it. Thus E6 97 before "z" gives one and keeps the "z", while E0
// 80 AF gives three, since 80 may not follow E0.
TEST(ValidUtf8, ReplacesEachMaximalBadSubpart) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // a valid four-byte sequence
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
        {"a\x80z", "a" + R + "z"},                 // lone continuation byte
        {"\xC0\xAF", R + R},                       // overlong '/'
        {"\xE0\x80\xAF", R + R + R},               // overlong three-byte
        {"\xED\xA0\x80", R + R + R},               // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},       // above U+10FFFF
        {"\xE6\x97", R},                           // truncated at the end
        {"\xE6\x97z", R + "z"},                    // truncated before ASCII
        {"\xF0\x9F\x98", R},
        {"\xFE\xFF", R + R},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
}

TEST(ReadRecordJson, MembersPresentOverwriteAndAbsentOnesStay) {
    RulerResultMode2 target = Pair("old", "1.00", false, "2.00");
    // Unknown members are skipped whatever they contain, here an array holding an object.
    const RecordReading partial = ReadRecordJson(R"({"value":"3.50","extra":[1,{"x":null}]})");
    ASSERT_TRUE(partial.members) << partial.error;
    ApplyMembers(*partial.members, target);
    EXPECT_EQ(target.name, "old");
    EXPECT_EQ(target.value, "3.50");
    EXPECT_FALSE(target.isCm);
    EXPECT_EQ(target.value2, "2.00");

    // A full two-value text replaces all four fields of a record that held another result.
    const RecordReading full = ReadRecordJson(RecordJson(Pair("Window", "80.00", true, "120.50")));
    ASSERT_TRUE(full.members);
    ApplyMembers(*full.members, target);
    EXPECT_EQ(target.name, "Window");
    EXPECT_EQ(target.value, "80.00");
    EXPECT_TRUE(target.isCm);
    EXPECT_EQ(target.value2, "120.50");

    // A one-value record ignores value2; member order and spacing do not matter; a repeated
    // member counts with its last value.
    RulerResult single{"x", "y", false};
    const RecordReading loose = ReadRecordJson(" {\"isCm\" : true, \"value2\":\"9\", \"name\":\"a\", \"name\":\"b\"} ");
    ASSERT_TRUE(loose.members) << loose.error;
    ApplyMembers(*loose.members, single);
    EXPECT_EQ(single.name, "b");
    EXPECT_EQ(single.value, "y");
    EXPECT_TRUE(single.isCm);
}

// Three kinds of refusal: broken JSON, valid JSON whose root is not an object, and a known member
// of the wrong type. Types are not converted, so 12 is no name and 1 is no flag.
TEST(ReadRecordJson, RefusesTextsThatAreNotRecords) {
    const std::string cases[] = {
        "",
        "not json",
        R"({"name":"Desk","value":"12.50")",  // cut short
        R"({"name":"Desk"} trailing)",
        "[]",
        R"(["name","Desk"])",
        "42",
        R"("{\"name\":\"Desk\"}")",  // a string holding a record
        "null",
        R"({"name":12})",
        R"({"name":null})",
        R"({"value":12.5})",
        R"({"value2":["1"]})",
        R"({"isCm":"true"})",
        R"({"isCm":1})",
        "{\"name\":\"bad \xFF byte\"}",
        R"({"name":"\ud800"})",  // a lone surrogate escape
    };
    for (const std::string& text : cases) {
        const RecordReading r = ReadRecordJson(text);
        EXPECT_FALSE(r.members) << text;
        // A refusal must also give a reason, which other tests here print when a reading fails
        // unexpectedly.
        EXPECT_FALSE(r.error.empty()) << text;
    }
}

TEST(ReadRecordJson, DeepNestingIsRefusedOrIgnoredWithoutCrashing) {
    // As the root this is an array and no record anyway; the point is that 100000 levels must not
    // exhaust the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(ReadRecordJson(deep).members);
    // Under an unknown member the same nesting has to be skipped to its end, and the name before
    // it still counts.
    const std::string inside = "{\"name\":\"n\",\"x\":" + deep + "}";
    const RecordReading r = ReadRecordJson(inside);
    ASSERT_TRUE(r.members) << r.error;
    EXPECT_EQ(r.members->name, "n");
}

}  // namespace
}  // namespace ruler::results
