// Point lights: built from kit-made placements and templates, the light at a
// point, flicker, and the base colours a world starts with.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "common/bytereader.h"
#include "data/entityfile.h"
#include "data/maplayout.h"
#include "kit/bytes.h"
#include "kit/esh.h"
#include "view/light.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Quiet NaN and infinity go into frame, radius, colour, bound and fog fields, and into a map's
// base colours, to show that non-finite input is read as 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Writes a one-slot entity file of class "Light" with the given properties through kit, reads it
// back with readEntityFile and returns that slot. A failed read fails the test and yields a
// default slot rather than throwing.
EntitySlot placement(const kit::Esh& props)
{
    kit::EntityFileSpec spec;
    spec.classes = {"Light"};
    spec.slots = {{1, 0, 0, props}};
    Bytes bytes = kit::entityFileBytes(spec);
    ByteReader r(bytes);
    EntityFile f;
    std::string err;
    EXPECT_TRUE(readEntityFile(r, f, err)) << err;
    return f.slots.empty() ? EntitySlot{} : f.slots[0];
}

// Writes the properties as a "Light" template and reads it back with readEntityTemplate. A failed
// read fails the test, and the template is returned either way.
EntityTemplate lightTemplate(const kit::Esh& props)
{
    Bytes bytes = kit::entFile("Light", props);
    ByteReader r(bytes);
    EntityTemplate t;
    std::string err;
    EXPECT_TRUE(readEntityTemplate(r, t, err)) << err;
    return t;
}

// A frame record with its orientation rows and position written out.
kit::Esh& frameWith(kit::Esh& e, const float (&rows)[9], float x, float y, float z)
{
    // Nine orientation floats come first, then x, y and z: twelve floats in one raw "frame"
    // record.
    Bytes p;
    for (float f : rows)
        kit::putF32(p, f);
    for (float f : {x, y, z})
        kit::putF32(p, f);
    return e.raw("frame", 13, p);
}

void expectColour(const float (&got)[3], float r, float g, float b)
{
    EXPECT_FLOAT_EQ(got[0], r);
    EXPECT_FLOAT_EQ(got[1], g);
    EXPECT_FLOAT_EQ(got[2], b);
}

// Expected values are worked out by hand in double, so they are compared with a small tolerance.
void expectLight(const LightColour& got, double r, double g, double b)
{
    EXPECT_NEAR(got.rgb[0], r, 1e-5);
    EXPECT_NEAR(got.rgb[1], g, 1e-5);
    EXPECT_NEAR(got.rgb[2], b, 1e-5);
}

// The placement's own values win and the template fills what the placement lacks. "On" is the
// exception: a template that has it overrides the placement.
TEST(LightBuild, PlacementFirstTemplateBehindOnTheOtherWayRound)
{
    kit::Esh tmplProps;
    tmplProps.real("Radius (meters)", 5)
        .vector3("Color1", 0.5f, 0.25f, 1)
        .boolean("On", false)
        .text("Intensity string (a-z)", "abc")
        .boolean("Use Arc", true)
        .integer("Arc (degrees)", 90)
        .integer("Rate of change (ms)", 50)
        .boolean("Repeating light intenstity", true);
    kit::Esh own;
    // The rows are (1,0,0), (0,0,1) and (0,-1,0). The direction read back is the third row,
    // (0,-1,0).
    frameWith(own, {1, 0, 0, 0, 0, 1, 0, -1, 0}, 1.5f, 2, -3)
        .text("EntPath", "entities/lights/lamp.ent")
        .real("Radius (meters)", 3)
        .boolean("On", true)
        .boolean("Repeating light intenstity", false)
        .vector3("Color2", 0, 0.5f, 0)
        .boolean("Use Color2", true)
        .boolean("Night Only", true)
        .real("High Bound", 1.25f)
        .real("Low Bound", 0.75f)
        .boolean("Use Fog", true)
        .real("Fog Alpha", 0.5f);
    EntityTemplate tmpl = lightTemplate(tmplProps);
    LightSource l = buildLight(placement(own), &tmpl);

    expectColour(l.position, 1.5f, 2, -3);
    expectColour(l.direction, 0, -1, 0);
    EXPECT_FLOAT_EQ(l.radius, 3);
    // radius2 is 3 × 3 = 9, and invRadius2 is its reciprocal, kept for the falloff.
    EXPECT_FLOAT_EQ(l.radius2, 9);
    EXPECT_FLOAT_EQ(l.invRadius2, 1.0f / 9);
    EXPECT_FALSE(l.on); // the template's "On" wins
    EXPECT_FALSE(l.repeating);
    // Intensity, rate and arc come from the template alone, since the placement does not set them.
    EXPECT_EQ(l.intensity, "abc");
    EXPECT_EQ(l.rate, 50);
    EXPECT_TRUE(l.useArc);
    EXPECT_EQ(l.arc, 90);
    expectColour(l.colour1, 0.5f, 0.25f, 1);
    expectColour(l.colour2, 0, 0.5f, 0);
    EXPECT_TRUE(l.useColour2);
    EXPECT_TRUE(l.nightOnly);
    EXPECT_FLOAT_EQ(l.highBound, 1.25f);
    EXPECT_FLOAT_EQ(l.lowBound, 0.75f);
    EXPECT_TRUE(l.useFog);
    EXPECT_FLOAT_EQ(l.fogAlpha, 0.5f);
    EXPECT_EQ(l.entPath, "entities/lights/lamp.ent");

    // Without "On" in the template the placement's counts.
    EntityTemplate silent = lightTemplate(kit::Esh().real("Radius (meters)", 5));
    // The placement's false holds both when the template has no "On" and when there is no template
    // at all.
    EXPECT_FALSE(buildLight(placement(kit::Esh().boolean("On", false)), &silent).on);
    EXPECT_FALSE(buildLight(placement(kit::Esh().boolean("On", false)), nullptr).on);
    // An empty placement takes the template's radius of 5.
    EXPECT_FLOAT_EQ(buildLight(placement(kit::Esh()), &silent).radius, 5);
}

TEST(LightBuild, DefaultsSpellingAndNonFiniteValues)
{
    // An empty placement with no template gives a white light of radius 2 that is on, points along
    // +z and has a full 360-degree arc.
    LightSource d = buildLight(placement(kit::Esh()), nullptr);
    expectColour(d.position, 0, 0, 0);
    expectColour(d.direction, 0, 0, 1);
    EXPECT_TRUE(d.on);
    EXPECT_FALSE(d.nightOnly);
    EXPECT_FLOAT_EQ(d.radius, 2);
    EXPECT_FLOAT_EQ(d.radius2, 4);
    EXPECT_FLOAT_EQ(d.invRadius2, 0.25f);
    EXPECT_EQ(d.rate, 0);
    expectColour(d.colour1, 1, 1, 1);
    expectColour(d.colour2, 1, 1, 1);
    EXPECT_TRUE(d.intensity.empty());
    EXPECT_TRUE(d.repeating);
    EXPECT_FALSE(d.useColour2 || d.useArc || d.useFog);
    EXPECT_EQ(d.arc, 360);
    // A bound of 0 limits nothing: in the LightAt cases a default lamp lights a point 1 above it.
    EXPECT_EQ(d.highBound, 0);
    EXPECT_EQ(d.lowBound, 0);

    // Only the data's own spelling is read, and a record of the wrong type is no record.
    LightSource s = buildLight(placement(kit::Esh()
                                             .boolean("Repeating light intensity", false)
                                             .real("Radius (metres)", 7)
                                             .integer("On", 0)
                                             .vector3("Color1 ", 0, 0, 0)),
                               nullptr);
    // The correctly spelled "Repeating light intensity", "Radius (metres)", an integer "On" and
    // "Color1 " with a trailing space are all ignored, so each field keeps its default.
    EXPECT_TRUE(s.repeating);
    EXPECT_FLOAT_EQ(s.radius, 2);
    EXPECT_TRUE(s.on);
    expectColour(s.colour1, 1, 1, 1);

    kit::Esh bad;
    frameWith(bad, {1, 0, 0, 0, 1, 0, kNaN, 0, kInf}, kNaN, -kInf, 4)
        .real("Radius (meters)", kNaN)
        .vector3("Color1", kInf, 1, kNaN)
        .real("High Bound", kInf)
        .real("Fog Alpha", kNaN);
    LightSource n = buildLight(placement(bad), nullptr);
    // Each non-finite component becomes 0 on its own. The position (NaN, -inf, 4) reads as (0, 0,
    // 4), the direction row (NaN, 0, inf) as (0, 0, 0) and the colour (inf, 1, NaN) as (0, 1, 0).
    expectColour(n.position, 0, 0, 4);
    expectColour(n.direction, 0, 0, 0);
    EXPECT_EQ(n.radius, 0);
    EXPECT_EQ(n.radius2, 0);
    EXPECT_EQ(n.invRadius2, 0); // a radius of 0 keeps 0, not infinity
    expectColour(n.colour1, 0, 1, 0);
    EXPECT_EQ(n.highBound, 0);
    EXPECT_EQ(n.fogAlpha, 0);
}

// Builds a light directly, bypassing buildLight, and derives radius2 and invRadius2 the same way.
// Every other field keeps LightSource's defaults, which the centre case shows lighting full white.
LightSource lamp(float x, float y, float z, float radius)
{
    LightSource l;
    l.position[0] = x, l.position[1] = y, l.position[2] = z;
    l.radius = radius;
    l.radius2 = radius * radius;
    l.invRadius2 = l.radius2 > 0 ? 1 / l.radius2 : 0;
    return l;
}

// Zero base colours, so a case's result is only what its lights add.
WorldLighting dark()
{
    WorldLighting w;
    for (int i = 0; i < 3; i++)
        w.ambient[i] = w.second[i] = 0;
    return w;
}

TEST(LightAt, WhatALightAdds)
{
    struct Case {
        const char* what;
        WorldLighting world;
        float at[3];
        double rgb[3];
    };
    // Each case starts from the dark world and a radius-2 lamp at the origin, lets the lambda
    // change either, then adds the lamp.
    auto with = [](std::function<void(WorldLighting&, LightSource&)> set) {
        WorldLighting w = dark();
        LightSource l = lamp(0, 0, 0, 2);
        set(w, l);
        w.lights.push_back(l);
        return w;
    };
    auto none = [](WorldLighting&, LightSource&) {};
    // The point lies 1.37 times the direction away, so d² = 1.37² × (0.01 + 0.0049 + 0.09), and
    // the falloff is 1 − d²/4.
    const double axial = 1 - 1.37 * 1.37 * 0.1049 / 4; // falloff at 1.37 x (0.1, 0.07, 0.3)
    // Falloff is 1 − d²/r², times the colour. At (0,1,0) with r = 2 that is 1 − 1/4 = 0.75, giving
    // (0.75, 0.375, 0) for colour (1, 0.5, 0). Points at or beyond the radius get nothing.
    const Case cases[] = {
        {"at the centre", with(none), {0, 0, 0}, {1, 1, 1}},
        {"falloff 1 - d²/r²", with([](auto&, auto& l) { l.colour1[1] = 0.5f, l.colour1[2] = 0; }), {0, 1, 0}, {0.75, 0.375, 0}},
        {"at the edge", with(none), {2, 0, 0}, {0, 0, 0}},
        {"beyond the edge", with(none), {0, 0, 2.01f}, {0, 0, 0}},
        {"fading to colour 2", with([](auto&, auto& l) {
             // At (1,0,0), d²/r² = 0.25 blends the colours as 0.75 × (1,0,0) + 0.25 × (0,0,1). The
             // falloff of 0.75 then scales that to (0.5625, 0, 0.1875).
             l.useColour2 = true;
             l.colour1[1] = l.colour1[2] = 0;
             l.colour2[0] = l.colour2[1] = 0;
         }), {1, 0, 0}, {0.5625, 0, 0.1875}},
        {"radius 0 at its position", with([](auto&, auto& l) { l = lamp(3, 1, 2, 0); }), {3, 1, 2}, {1, 1, 1}},
        {"radius 0 elsewhere", with([](auto&, auto& l) { l = lamp(3, 1, 2, 0); }), {3, 1, 2.001f}, {0, 0, 0}},
        {"switched off", with([](auto&, auto& l) { l.on = false; }), {0, 0, 0}, {0, 0, 0}},
        {"night light by day", with([](auto&, auto& l) { l.on = false, l.nightOnly = true; }), {0, 0, 0}, {0, 0, 0}},
        {"night light at night", with([](auto& w, auto& l) {
             l.on = false, l.nightOnly = true;
             // A night-only light that is off still lights at night, dawn and dusk, but not under
             // the default clock.
             w.clock.flags = kClockNight;
         }), {0, 0, 0}, {1, 1, 1}},
        {"night light at dawn", with([](auto& w, auto& l) {
             l.on = false, l.nightOnly = true;
             w.clock.flags = kClockDawn;
         }), {0, 0, 0}, {1, 1, 1}},
        {"night light at dusk", with([](auto& w, auto& l) {
             l.on = false, l.nightOnly = true;
             w.clock.flags = kClockDusk;
         }), {0, 0, 0}, {1, 1, 1}},
        {"fog adds nothing", with([](auto&, auto& l) { l.useFog = true; }), {0, 0, 0}, {0, 0, 0}},
        {"lights off", with([](auto& w, auto&) {
             // With lightsOn false no light is added, which leaves ambient plus second: 0.3 + 0.2
             // = 0.5 in red.
             w.lightsOn = false;
             w.ambient[0] = 0.3f, w.second[0] = 0.2f;
         }), {0, 0, 0}, {0.5, 0, 0}},
        {"below the high bound", with([](auto&, auto& l) { l.highBound = 0.5f; }), {0, 0.5f, 0}, {15 / 16.0, 15 / 16.0, 15 / 16.0}},
        {"above the high bound", with([](auto&, auto& l) { l.highBound = 0.5f; }), {0, 0.51f, 0}, {0, 0, 0}},
        {"above the low bound", with([](auto&, auto& l) { l.lowBound = 0.5f; }), {0, -0.5f, 0}, {15 / 16.0, 15 / 16.0, 15 / 16.0}},
        {"below the low bound", with([](auto&, auto& l) { l.lowBound = 0.5f; }), {0, -0.51f, 0}, {0, 0, 0}},
        {"inside the cone", with([](auto&, auto& l) {
             // The arc is the whole cone angle, so 90 degrees reaches 45 degrees off the
             // direction. The point (1,0,0.8) is about 38.7 degrees off and lit with 1 − 1.64/4,
             // while (1,0,1.2) is about 50.2 degrees off and dark.
             l.useArc = true, l.arc = 90;
             l.direction[0] = 1, l.direction[2] = 0;
         }), {1, 0, 0.8f}, {1 - 1.64 / 4, 1 - 1.64 / 4, 1 - 1.64 / 4}},
        {"45.3 degrees inside a 91-degree cone", with([](auto&, auto& l) {
             // Half of 91 is 45.5, so a point 45.3 degrees off, at distance 1, is lit with 0.75.
             l.useArc = true, l.arc = 91;
             l.direction[0] = 1, l.direction[2] = 0;
         }), {0.70339f, 0, 0.71080f}, {0.75, 0.75, 0.75}},
        {"outside the cone", with([](auto&, auto& l) {
             l.useArc = true, l.arc = 90;
             l.direction[0] = 1, l.direction[2] = 0;
         }), {1, 0, 1.2f}, {0, 0, 0}},
        {"a full circle reaches behind", with([](auto&, auto& l) { l.useArc = true; }), {0, 0, -1}, {0.75, 0.75, 0.75}},
        {"a cone without direction", with([](auto&, auto& l) {
             l.useArc = true, l.arc = 0;
             l.direction[2] = 0;
         }), {1, 0, 0}, {0.75, 0.75, 0.75}},
        {"a cone at its own apex", with([](auto&, auto& l) { l.useArc = true, l.arc = 0; }), {0, 0, 0}, {1, 1, 1}},
        // This pair rounds to a cosine just above 1; without the clamp the
        // angle would be NaN and the point unlit.
        {"a zero cone along its axis", with([](auto&, auto& l) {
             l.useArc = true, l.arc = 0;
             l.direction[0] = 0.1f, l.direction[1] = 0.07f, l.direction[2] = 0.3f;
         }), {0.1f * 1.37f, 0.07f * 1.37f, 0.3f * 1.37f}, {axial, axial, axial}},
        {"intensity letter e", with([](auto&, auto& l) { l.intensity = "e"; }), {0, 0, 0}, {0.84, 0.84, 0.84}},
        {"base colours added and limited", with([](auto& w, auto& l) {
             // Base colours are summed per channel and limited below by 0: red −1 + 0 gives 0, and
             // green 0.2 + 0.3 gives 0.5.
             w.ambient[0] = -1, w.ambient[1] = 0.2f, w.second[1] = 0.3f;
             l.on = false;
         }), {0, 0, 0}, {0, 0.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectLight(lightAt(c.world, c.at[0], c.at[1], c.at[2]), c.rgb[0], c.rgb[1], c.rgb[2]);
    }
}

// Each channel is limited to 2 at most. Ambient 1.45 plus two lamps, each adding 1 at its centre,
// would be 3.45.
TEST(LightAt, SumsAreLimitedToTwo)
{
    WorldLighting w = dark();
    for (int i = 0; i < 3; i++)
        w.ambient[i] = 1.45f;
    w.lights = {lamp(1, 1, 1, 3), lamp(1, 1, 1, 5)};
    expectLight(lightAt(w, 1, 1, 1), 2, 2, 2);
    w.lights.clear();
    w.ambient[0] = 0.6f, w.second[0] = 1;
    // With no lights, red's 0.6 + 1 = 1.6 stays under the limit, and the other channels keep 1.45.
    expectLight(lightAt(w, 1, 1, 1), 1.6, 1.45, 1.45);
}

// Each letter's level drops 0.04 per step past 'a': a is 1, c 0.92, d 0.88, e 0.84 and z 0.
TEST(LightFlicker, IntensityLettersStepWithTheRate)
{
    struct Step {
        int64_t dt;
        size_t letter;
        double level;
    };
    struct Case {
        const char* what;
        std::string pattern;
        bool repeating;
        int32_t rate;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"az repeating", "az", true, 100, {{0, 0, 1}, {99, 0, 1}, {1, 1, 0}, {99, 1, 0}, {1, 0, 1}, {200, 0, 1}, {100, 1, 0}}},
        {"az held", "az", false, 100, {{99, 0, 1}, {1, 1, 0}, {100, 1, 0}, {1000, 1, 0}}},
        {"several letters in one frame", "abcd", true, 10, {{35, 3, 0.88}, {5, 0, 1}, {-50, 0, 1}, {21, 2, 0.92}}},
        {"rate 0 never moves", "az", true, 0, {{1000, 0, 1}}},
        {"no pattern", "", true, 10, {{55, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldLighting w = dark();
        LightSource l = lamp(0, 0, 0, 1);
        l.intensity = c.pattern;
        l.repeating = c.repeating;
        l.rate = c.rate;
        w.lights.push_back(l);
        int64_t elapsed = 0;
        for (const Step& s : c.steps) {
            // advanceLights moves letterIndex one letter per rate ms and carries the remainder.
            // With rate 10, 35 ms reach letter 3, and 5 more make 40, four steps, which wrap
            // "abcd" to 0. The −50 ms step changes nothing, and the 21 ms after it give two steps.
            // A repeating pattern wraps and a held one stays on its last letter. Rate 0 or an
            // empty pattern never moves.
            advanceLights(w, s.dt);
            elapsed += s.dt;
            SCOPED_TRACE(testing::Message() << "after " << elapsed << " ms");
            EXPECT_EQ(w.lights[0].letterIndex, s.letter);
            EXPECT_NEAR(lightAt(w, 0, 0, 0).rgb[0], s.level, 1e-6);
        }
    }
}

// Clock mode gives ambient 0.65 d and second colour d. Map mode copies the map's colours, with
// non-finite parts read as 0. White mode sets ambient to 1 and keeps the map's second colour. An
// unknown mode such as 7 acts as clock.
TEST(LightBase, ClockMapOrWhite)
{
    MapLayout map;
    map.ambient[0] = 0.1f, map.ambient[1] = 0.2f, map.ambient[2] = kNaN;
    map.secondColour[0] = 0.4f, map.secondColour[1] = kInf, map.secondColour[2] = 0.6f;
    struct Case {
        int32_t mode;
        float ambient[3], second[3];
    };
    const float d = float(250.0 / 255 * 0.7);
    const Case cases[] = {
        {kLightBaseClock, {d * 0.65f, d * 0.65f, d * 0.65f}, {d, d, d}},
        {kLightBaseMap, {0.1f, 0.2f, 0}, {0.4f, 0, 0.6f}},
        {kLightBaseWhite, {1, 1, 1}, {0.4f, 0, 0.6f}},
        {7, {d * 0.65f, d * 0.65f, d * 0.65f}, {d, d, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        WorldLighting w;
        setLightBase(w, c.mode, map);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(w.ambient[i], c.ambient[i], 1e-6);
            EXPECT_NEAR(w.second[i], c.second[i], 1e-6);
        }
    }
}

TEST(LightBase, DefaultClockAndMidnightLightTheWorld)
{
    MapLayout map;
    WorldLighting morning;
    setLightBase(morning, kLightBaseClock, map);
    // With no lights the value is ambient plus second: 0.65 d + d = 1.65 × 0.686275 = 1.132353.
    expectLight(lightAt(morning, 3, 0, 3), 1.132353, 1.132353, 1.132353);

    WorldLighting midnight;
    midnight.clock = clockFromTime(0, 0);
    setLightBase(midnight, kLightBaseClock, map);
    midnight.lightsOn = false;
    midnight.lights.push_back(lamp(3, 0, 3, 4));
    // lightsOn is false, so the lamp at the point adds nothing, and the result is the midnight
    // clock's base colours alone.
    expectLight(lightAt(midnight, 3, 0, 3), 0.308824, 0.336898, 0.539037);
}

} // namespace
