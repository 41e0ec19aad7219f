/*
 * Builds point lights from map placements, moves their flicker patterns on with the frame time,
 * and adds the base colours and the lights into the colour at a point. buildLight reads each
 * property through LightProperties, placement first and template second. It then works out the
 * squared radius and its inverse, which lightAt uses for its range test and its falloff.
 * advanceLights changes only letterIndex and accumulator, and flickerLevel reads them, so lightAt
 * sees whatever letter the last advance left. setLightBase fills the ambient and second colours
 * that lightAt puts under and over the lights.
 */
#include "view/light.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "data/entityfile.h"
#include "data/maplayout.h"

namespace {

// A placement's properties with its template's behind them.
struct LightProperties {
    const PropertySet& own;
    const PropertySet* fallback;

    template <class T, class Getter>
    void read(Getter get, std::string_view name, T& out) const
    {
        // The template is read only when the placement's getter reports the property missing, so a
        // property the placement has never takes the template's value.
        if (!get(own, name, out) && fallback)
            get(*fallback, name, out);
    }
};

// Floats from the data that are not finite read as 0.
bool readFloat(const PropertySet& s, std::string_view name, float& out)
{
    if (!getFloat(s, name, out))
        return false;
    // The file may hold infinite or NaN floats; mapping them to 0 keeps such values out of every
    // light field.
    out = finiteOrZero(out);
    return true;
}

// Colours are stored as a vector record of three floats.
bool readColour(const PropertySet& s, std::string_view name, float (&out)[3])
{
    uint32_t words[3];
    // The three words are raw float bits, reinterpreted below with bit_cast rather than converted
    // as integers.
    if (!getVector(s, name, words))
        return false;
    for (int i = 0; i < 3; i++)
        out[i] = finiteOrZero(std::bit_cast<float>(words[i]));
    return true;
}

void readAll(const LightProperties& p, LightSource& l)
{
    // "On" is not read here, because buildLight gives it the reverse precedence.
    p.read(getBool, "Night Only", l.nightOnly);
    p.read(readFloat, "Radius (meters)", l.radius);
    p.read(getInt, "Rate of change (ms)", l.rate);
    p.read(readColour, "Color1", l.colour1);
    p.read(getString, "Intensity string (a-z)", l.intensity);
    p.read(getBool, "Repeating light intenstity", l.repeating); // the data's own spelling
    p.read(getBool, "Use Color2", l.useColour2);
    p.read(readColour, "Color2", l.colour2);
    p.read(getBool, "Use Arc", l.useArc);
    p.read(getInt, "Arc (degrees)", l.arc);
    p.read(readFloat, "High Bound", l.highBound);
    p.read(readFloat, "Low Bound", l.lowBound);
    p.read(getBool, "Use Fog", l.useFog);
    p.read(readFloat, "Fog Alpha", l.fogAlpha);
}

// Height bounds and the cone; (dx, dy, dz) is the point less the light.
bool reaches(const LightSource& l, float y, float dx, float dy, float dz)
{
    // A bound of 0 or less means no limit on that side. For example, a light at height 3 with
    // highBound 1 skips points above 4.
    if (l.highBound > 0 && y > l.position[1] + l.highBound)
        return false;
    if (l.lowBound > 0 && y < l.position[1] - l.lowBound)
        return false;
    if (!l.useArc)
        return true;
    const float* d = l.direction;
    float lengths = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * std::sqrt(dx * dx + dy * dy + dz * dz);
    // A zero length means the point sits on the light or the direction is all zero. There is no
    // angle then, and the point counts as inside the cone.
    if (lengths == 0)
        return true;
    // rounding can push the cosine of a point on the axis just past 1
    float cosine = std::clamp((d[0] * dx + d[1] * dy + d[2] * dz) / lengths, -1.0f, 1.0f);
    // The limit is half the full cone angle off the axis: with arc 90, a point 45 degrees off the
    // axis is lit and one at 50 degrees is not.
    return std::acos(cosine) * 57.2957763671875f <= float(l.arc) * 0.5f; // degrees per radian in single precision
}

float flickerLevel(const LightSource& l)
{
    // An empty pattern means full strength, and an index past the end of the pattern reads its
    // first letter.
    if (l.intensity.empty())
        return 1;
    size_t i = l.letterIndex < l.intensity.size() ? l.letterIndex : 0;
    // Each letter after 'a' takes 0.04 off: 'a' gives 1, 'm' gives 0.52 and 'z' gives 0.
    return 1 - float(int(uint8_t(l.intensity[i])) - 'a') * 0.04f;
}

} // namespace

LightSource buildLight(const EntitySlot& placement, const EntityTemplate* tmpl)
{
    LightSource l;
    const PropertySet* fallback = tmpl ? &tmpl->properties : nullptr;
    // readAll leaves "On" out so that the lines below can read it template first.
    readAll(LightProperties{placement.properties, fallback}, l);
    // A template that says "On" speaks for every placement of it.
    if (!(fallback && getBool(*fallback, "On", l.on)))
        getBool(placement.properties, "On", l.on);
    // Without a frame the light stays at the origin with the default direction. Elements 6..8 of
    // the orientation become the forward axis used by cone lights.
    if (placement.hasFrame) {
        for (int i = 0; i < 3; i++) {
            l.position[i] = finiteOrZero(placement.frame.position[i]);
            l.direction[i] = finiteOrZero(placement.frame.orientation[6 + i]);
        }
    }
    l.entPath = placement.entPath;
    // These are set after every property is read, and lightAt uses only these two, so anything
    // that changes radius later must set them again. A radius of 0 gives an inverse of 0, not
    // infinity.
    l.radius2 = l.radius * l.radius;
    l.invRadius2 = l.radius2 > 0 ? 1 / l.radius2 : 0;
    return l;
}

void setLightBase(WorldLighting& lighting, int32_t mode, const MapLayout& layout)
{
    BaseColours base = baseColours(lighting.clock);
    for (int i = 0; i < 3; i++) {
        // Both the map mode and the white mode take the map's second colour, while the clock mode
        // replaces both colours with the clock's.
        float mapSecond = finiteOrZero(layout.secondColour[i]);
        if (mode == kLightBaseMap) {
            lighting.ambient[i] = finiteOrZero(layout.ambient[i]);
            lighting.second[i] = mapSecond;
        } else if (mode == kLightBaseWhite) {
            lighting.ambient[i] = 1;
            lighting.second[i] = mapSecond;
        } else {
            lighting.ambient[i] = base.ambient[i];
            lighting.second[i] = base.second[i];
        }
    }
}

void advanceLights(WorldLighting& lighting, int64_t dtMs)
{
    // Negative frame times count as 0, so the accumulator never runs backwards.
    dtMs = std::max<int64_t>(dtMs, 0);
    for (LightSource& l : lighting.lights) {
        if (l.rate <= 0)
            continue;
        l.accumulator += dtMs;
        if (l.accumulator < l.rate)
            continue;
        // This counts the whole letters that have passed, and the remainder carries into the next
        // frame. For example, rate 100, accumulator 30 and dtMs 250 make 280, which gives two
        // letters and leaves 80.
        int64_t letters = l.accumulator / l.rate;
        l.accumulator %= l.rate;
        size_t length = l.intensity.size();
        // An empty pattern still uses up the accumulator but has no index to move.
        if (length == 0)
            continue;
        // A looping pattern reduces the letter count modulo the length before adding it, so a huge
        // dtMs cannot overflow the index. A one-shot pattern stops on its last letter.
        if (l.repeating)
            l.letterIndex = (l.letterIndex + uint64_t(letters) % length) % length;
        else
            l.letterIndex = std::min<uint64_t>(l.letterIndex + uint64_t(letters), length - 1);
    }
}

LightColour lightAt(const WorldLighting& lighting, float x, float y, float z)
{
    LightColour c;
    for (int i = 0; i < 3; i++)
        c.rgb[i] = lighting.ambient[i];
    if (lighting.lightsOn) {
        // Night-only lights also count dawn and dusk as dark.
        bool dark = (lighting.clock.flags & (kClockNight | kClockDawn | kClockDusk)) != 0;
        for (const LightSource& l : lighting.lights) {
            float dx = x - l.position[0], dy = y - l.position[1], dz = z - l.position[2];
            float d2 = dx * dx + dy * dy + dz * dz;
            // The test is written as a negated <= so that a NaN distance also skips the light, and
            // this cheap range test runs before the others.
            if (!(d2 <= l.radius2))
                continue;
            // Fog volumes add nothing. Any other light counts when it is on, or when it is
            // night-only and the clock is dark, and only if its bounds and cone reach the point.
            if (l.useFog || !(l.on || (l.nightOnly && dark)) || !reaches(l, y, dx, dy, dz))
                continue;
            // The falloff is 1 at the centre and 0 at the radius, falling with the square of the
            // distance: radius 2 and distance 1 give 1 - 1 x 0.25 = 0.75.
            float falloff = 1 - d2 * l.invRadius2;
            float strength = flickerLevel(l) * falloff;
            for (int i = 0; i < 3; i++) {
                // With a second colour, the tint runs from colour2 at the edge (falloff 0) to
                // colour1 at the centre (falloff 1).
                float tint = l.useColour2 ? l.colour2[i] + (l.colour1[i] - l.colour2[i]) * falloff : l.colour1[i];
                c.rgb[i] += tint * strength;
            }
        }
    }
    for (int i = 0; i < 3; i++) {
        // The second colour is added after every light, so it also lifts points that no light
        // reaches.
        float v = c.rgb[i] + lighting.second[i];
        c.rgb[i] = v > 2 ? 2 : (v > 0 ? v : 0); // NaN from absurd radii reads as dark
    }
    return c;
}
