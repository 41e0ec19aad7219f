/*
 * Checks the <esh> property-set code from the byte level up: readPropertySet parses a ByteReader
 * into a versioned list of records, writePropertySet must give back the same bytes, and the
 * getters, setters and two text listings work on the parsed set. everyType builds one record with
 * each kit helper, and parse reads any kit block while failing the test on a read error. The read
 * limits show as numbers: 100000 records pass and 100001 fail, and a 16000001-byte payload of type
 * 3 fails while a 20 MiB nested one passes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/bytereader.h"
#include "data/properties.h"
#include "data/proptext.h"
#include "kit/bytes.h"
#include "kit/esh.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Wraps the bytes in a ByteReader; where the reader stops after the set is not checked.
bool read(const Bytes& b, PropertySet& set, std::string& err)
{
    ByteReader r(b);
    return readPropertySet(r, set, err);
}

// EXPECT rather than ASSERT lets this value-returning helper report a failed read and still hand
// back whatever set was filled.
PropertySet parse(const kit::Esh& esh)
{
    PropertySet set;
    std::string err;
    EXPECT_TRUE(read(esh.bytes(), set, err)) << err;
    return set;
}

// Thirteen records, one per kit helper, with the nested block holding depth 2; the round-trip test
// appends a fourteenth.
kit::Esh everyType()
{
    kit::Esh inner;
    inner.integer("depth", 2);
    return kit::Esh()
        .boolean("On", true)
        .real("Radius (meters)", 4.0f)
        .integer("Player Index", -3)
        .vector3("Color1", 1, 0.85f, 0.6f)
        .remap("Team", 1, 2, 3, 4, 5)
        .text("Display Name", "Lamp")
        .text("Wide", "w\xE9", 8, true)
        .nested("Attributes", inner)
        .frame("frame", 1.125f, 0, -2.5f)
        .player("who", 2)
        .compare("cmp", 2, -4, 9)
        .pair("pair", "a", "bc")
        .raw("opaque", 99, {9, 8, 7});
}

TEST(PropertySet, ReadsAndWritesEveryTypeByteForByte)
{
    kit::Esh esh = everyType();
    // A fourteenth record flagged as wide-named, type 4 with four zero bytes, so the byte-for-byte
    // check also covers that name form.
    esh.records.push_back({"N\xC3\xA9", 4, {}, true});
    esh.records.back().payload = {0, 0, 0, 0};
    PropertySet set = parse(esh);
    ASSERT_EQ(set.records.size(), 14u);
    EXPECT_EQ(set.version, 2u);
    Bytes out;
    writePropertySet(set, out);
    EXPECT_EQ(out, esh.bytes());

    // Versions use all 32 bits and must come back as they went in.
    kit::Esh high;
    // 4294967295 is 2^32-1, the largest unsigned 32-bit version, so any lost bit would show.
    high.version = 4294967295u;
    PropertySet highSet = parse(high);
    out.clear();
    writePropertySet(highSet, out);
    EXPECT_EQ(out, high.bytes());
}

TEST(PropertySet, ReadErrors)
{
    // One record named Big of type 3 that announces 16000001 payload bytes and holds none; the
    // size is rejected before the missing bytes are noticed, giving "oversized" rather than
    // "truncated".
    Bytes hugePayload;
    kit::putTagVersion(hugePayload, "<esh>", 1);
    kit::putU32(hugePayload, 1);
    kit::putFlaggedString(hugePayload, "Big", false);
    kit::putU32(hugePayload, 3);
    kit::putU32(hugePayload, 16000001);
    Bytes cut = kit::Esh().text("Name", "abcdef").bytes();
    // Cutting 2 bytes leaves the record header whole but the text short.
    cut.resize(cut.size() - 2);
    Bytes cutHeader = kit::Esh().integer("x", 1).bytes();
    // Cutting 6 bytes reaches back into the record header of x.
    cutHeader.resize(cutHeader.size() - 6);
    kit::Esh tooMany;
    tooMany.countOverride = 100001;
    // Only the tag and version, with no count word after them.
    Bytes noCount;
    kit::putTagVersion(noCount, "<esh>", 1);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "truncated <esh> token"},
        {"other tag", kit::entFile("Actor", kit::Esh()), "expected <esh>, got <entity>"},
        {"no count", noCount, "truncated <esh> record count"},
        {"100001 records", tooMany.bytes(), "implausible <esh> record count"},
        {"cut header", cutHeader, "truncated <esh> record header"},
        {"oversized", hugePayload, "oversized <esh> payload for 'Big'"},
        {"cut payload", cut, "truncated <esh> payload for 'Name'"},
    };
    for (const Case& c : cases) {
        PropertySet set;
        std::string err;
        EXPECT_FALSE(read(c.bytes, set, err)) << c.what;
        EXPECT_EQ(err, c.error) << c.what;
    }
}

// 100000 one-byte records are read in full, one below the count the error test rejects.
TEST(PropertySet, CountAndSizeLimits)
{
    kit::Esh many;
    for (int i = 0; i < 100000; i++)
        many.records.push_back({"", 1, {1}, false});
    PropertySet set;
    std::string err;
    ASSERT_TRUE(read(many.bytes(), set, err)) << err;
    EXPECT_EQ(set.records.size(), 100000u);

    // A nested block has no size limit.
    Bytes big(20u << 20, 0x5A);
    ASSERT_TRUE(read(kit::Esh().raw("Blob", 11, big).bytes(), set, err)) << err;
    EXPECT_EQ(set.records[0].payload.size(), big.size());

    // A count that the input cannot hold reserves nothing and fails on the data.
    kit::Esh lying;
    lying.countOverride = 99999;
    EXPECT_FALSE(read(lying.bytes(), set, err));
    EXPECT_EQ(err, "truncated <esh> record header");
}

// An exact name wins; otherwise the first record matching without regard to case is used, so
// "SPRITE" gets "upper" from the earlier "Sprite".
TEST(PropertySet, LookupPrefersAnExactMatch)
{
    PropertySet set = parse(kit::Esh().text("Sprite", "upper").text("sprite", "lower").text("Display Name", "Dog"));
    std::string s;
    ASSERT_TRUE(getString(set, "sprite", s));
    EXPECT_EQ(s, "lower");
    ASSERT_TRUE(getString(set, "SPRITE", s));
    EXPECT_EQ(s, "upper");
    ASSERT_TRUE(getString(set, "display name", s));
    EXPECT_EQ(s, "Dog");
    EXPECT_EQ(findProperty(set, "missing"), nullptr);
}

// Each getter checks the record's type and payload size and leaves its output unchanged on
// failure, so i keeps -3 after the two failed getInt calls. Long Int holds 8 bytes where an int
// takes 4. Zero Nested, holding a single zero word, and Nested Text both fail getNested, while
// Nested Text still reads as a string.
TEST(PropertySet, GettersCheckTypeAndSize)
{
    kit::Esh inner;
    inner.boolean("ok", true);
    Bytes nestedPayload;
    kit::putU32(nestedPayload, 0);
    PropertySet set = parse(everyType()
                                .raw("Long Int", 3, {1, 0, 0, 0, 0, 0, 0, 0})
                                .raw("Wrong Length", 4, {9, 0, 0, 0, 'a'})
                                .raw("Zero Nested", 11, nestedPayload)
                                .text("Nested Text", "plain", 11));
    int32_t i = 77;
    EXPECT_TRUE(getInt(set, "Player Index", i));
    EXPECT_EQ(i, -3);
    EXPECT_FALSE(getInt(set, "Long Int", i));
    EXPECT_FALSE(getInt(set, "On", i));
    EXPECT_EQ(i, -3);
    float f = 0;
    EXPECT_TRUE(getFloat(set, "Radius (meters)", f));
    EXPECT_EQ(f, 4.0f);
    bool b = false;
    EXPECT_TRUE(getBool(set, "On", b));
    EXPECT_TRUE(b);
    std::string s;
    EXPECT_TRUE(getString(set, "Wide", s));
    EXPECT_EQ(s, "w\xE9");
    EXPECT_FALSE(getString(set, "Wrong Length", s));
    EXPECT_FALSE(getString(set, "Player Index", s));
    EXPECT_TRUE(getString(set, "Nested Text", s)); // type 11 that is not a block reads as text
    EXPECT_EQ(s, "plain");
    PropertySet nested;
    EXPECT_TRUE(getNested(set, "Attributes", nested));
    EXPECT_TRUE(getInt(nested, "depth", i));
    EXPECT_FALSE(getNested(set, "Zero Nested", nested));
    EXPECT_FALSE(getNested(set, "Nested Text", nested));
    Frame fr;
    EXPECT_TRUE(getFrame(set, "frame", fr));
    EXPECT_EQ(fr.position[0], 1.125f);
    ColourRemap remap;
    EXPECT_TRUE(getColourRemap(set, "Team", remap));
    EXPECT_EQ(remap.words[4], 5u);
    uint32_t v[3];
    EXPECT_TRUE(getVector(set, "Color1", v));
}

// The name reads back narrowed, with "?" for the unit that has no narrow form, and keeps its wide
// flag so the writer widens it again.
TEST(PropertySet, WideNamesAreLossyButKeepTheirForm)
{
    Bytes b;
    kit::putTagVersion(b, "<esh>", 1);
    kit::putU32(b, 1);
    kit::putU32(b, 0x80000002u); // two UTF-16 units: 'A' and U+03A9
    kit::putU16(b, 'A');
    kit::putU16(b, 0x03A9);
    kit::putU32(b, 1);
    kit::putU32(b, 1);
    kit::putU8(b, 1);
    PropertySet set;
    std::string err;
    ASSERT_TRUE(read(b, set, err)) << err;
    EXPECT_EQ(set.records[0].name, "A?");
    EXPECT_TRUE(set.records[0].wideName);
    Bytes out;
    writePropertySet(set, out);
    Bytes expected = b;
    // After the name come the type and size words and one payload byte, 4 + 4 + 1 = 9 bytes, so
    // the second UTF-16 unit sits 11 and 10 bytes from the end.
    expected[expected.size() - 11] = '?'; // U+03A9 comes back as "?" widened again
    expected[expected.size() - 10] = 0;
    EXPECT_EQ(out, expected);
}

// setInt and setNested refuse a record of another type, and setInt and setFloat refuse a missing
// name, while the OrAdd setters and setString append a record when none matches: EntPath is absent
// from everyType yet reads back. setFloat finds its record case-insensitively. The frame added by
// setFrameOrAdd has orientation[0] at 1 alongside the position that was set.
TEST(PropertySet, Setters)
{
    PropertySet set = parse(everyType());
    EXPECT_TRUE(setInt(set, "Player Index", 5));
    EXPECT_FALSE(setInt(set, "On", 5));
    EXPECT_FALSE(setInt(set, "Missing", 5));
    EXPECT_TRUE(setFloat(set, "radius (meters)", 2.5f));
    EXPECT_FALSE(setFloat(set, "Missing", 1));
    setIntOrAdd(set, "Added", 9);
    Frame fr;
    fr.position[2] = 3;
    setFrameOrAdd(set, "frame", fr);
    setFrameOrAdd(set, "frame2", fr);
    setString(set, "Display Name", "Torch", 4);
    setString(set, "EntPath", "entities/demo/torch.ent", 4);
    kit::Esh inner;
    inner.integer("depth", 3);
    PropertySet nested = parse(inner);
    EXPECT_TRUE(setNested(set, "Attributes", nested));
    EXPECT_FALSE(setNested(set, "On", nested));

    int32_t i;
    float f;
    std::string s;
    Frame got;
    PropertySet gotNested;
    EXPECT_TRUE(getInt(set, "Player Index", i) && i == 5);
    EXPECT_TRUE(getFloat(set, "Radius (meters)", f) && f == 2.5f);
    EXPECT_TRUE(getInt(set, "Added", i) && i == 9);
    EXPECT_TRUE(getFrame(set, "frame2", got) && got.position[2] == 3 && got.orientation[0] == 1);
    EXPECT_TRUE(getString(set, "Display Name", s) && s == "Torch");
    EXPECT_TRUE(getString(set, "EntPath", s) && s == "entities/demo/torch.ent");
    EXPECT_TRUE(getNested(set, "Attributes", gotNested) && getInt(gotNested, "depth", i) && i == 3);
}

// Nested names are joined with '/', each block line shows its record count, reals print without
// fixed decimals, and a type with no text form, like the colour remap, shows its type and payload
// size, 5 words or 20 bytes here.
TEST(PropertySet, Listing)
{
    kit::Esh stats;
    stats.integer("agility", 6);
    kit::Esh traits;
    traits.boolean("Human", true);
    kit::Esh attributes;
    attributes.nested("Stats", stats).nested("OTraits", traits);
    PropertySet set = parse(kit::Esh()
                                .text("Display Name", "Ash")
                                .nested("Attributes", attributes)
                                .real("Radius", 4.0f)
                                .remap("Team", 1, 2, 3, 4, 5)
                                .integer("Count", -2)
                                .boolean("Off", false));
    EXPECT_EQ(propertyLines(set), "PROP Display Name = \"Ash\"\n"
                                  "PROP Attributes = <nested 2>\n"
                                  "PROP Attributes/Stats = <nested 1>\n"
                                  "PROP Attributes/Stats/agility = 6\n"
                                  "PROP Attributes/OTraits = <nested 1>\n"
                                  "PROP Attributes/OTraits/Human = true\n"
                                  "PROP Radius = 4\n"
                                  "PROP Team = <type 6, 20 bytes>\n"
                                  "PROP Count = -2\n"
                                  "PROP Off = false\n");

    // A chain of 70 nested blocks is opened 64 levels deep.
    kit::Esh deep;
    deep.integer("bottom", 1);
    for (int i = 0; i < 70; i++) {
        kit::Esh up;
        up.nested("n", deep);
        deep = up;
    }
    // The top block and 64 opened levels each print one "<nested 1>" line, 65 in all, and the
    // integer at the bottom is never reached.
    std::string lines = propertyLines(parse(deep));
    size_t count = 0;
    for (size_t at = lines.find("<nested 1>"); at != std::string::npos; at = lines.find("<nested 1>", at + 1))
        count++;
    EXPECT_EQ(count, 65u);
    EXPECT_EQ(lines.find("bottom"), std::string::npos);
}

// The object name comes first and each property follows on its own line indented nine spaces.
// Reals print with six decimals here, unlike propertyLines. A player payload too short to read
// shows as player -1. A comparison with equal bounds prints one value, and differing bounds print
// as rand[low,high]. The "esbin" record is left out of the text, and the type 11 text record shows
// as type and size.
TEST(PropertySet, ScriptObjectText)
{
    PropertySet set = parse(kit::Esh()
                                .text("Variable", "intro")
                                .integer("Value", 3)
                                .boolean("blocking", true)
                                .real("Time", 0.5f)
                                .player("Player", 200)
                                .raw("Short Player", 17, {1})
                                .compare("Count", 2, 4, 4)
                                .compare("Range", 1, -2, 5)
                                .raw("Bad Compare", 18, {0})
                                .pair("Pair", "a", "b")
                                .text("Nested", "x", 11)
                                .raw("esbin", 4, {0, 0, 0, 0}));
    EXPECT_EQ(scriptObjectText("Set Variable", set), "Set Variable"
                                                     "\n         Variable = \"intro\""
                                                     "\n         Value = 3"
                                                     "\n         blocking = true"
                                                     "\n         Time = 0.500000"
                                                     "\n         Player = player 200"
                                                     "\n         Short Player = player -1"
                                                     "\n         Count = == 4"
                                                     "\n         Range = > rand[-2,5]"
                                                     "\n         Bad Compare = < 1"
                                                     "\n         Pair = (a, b)"
                                                     "\n         Nested = <type 11, 5 bytes>");
}

} // namespace
