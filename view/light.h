#pragma once
// Point lights and the light colour at any point of a mission.
//
// A colour is three floats (red, green, blue) where 1 leaves a pixel as it
// is; lightAt returns 0..2 per channel so that bright spots can wash out.
// Lights come from the map's "Light" placements; each keeps a flicker state
// that advanceLights moves on with the frame time.
#include <cstdint>
#include <string>
#include <vector>

#include "view/clock.h"

struct EntitySlot;
struct EntityTemplate;
struct MapLayout;

struct LightSource {
    float position[3] = {0, 0, 0};  // metres
    float direction[3] = {0, 0, 1}; // the placement's forward axis, for cone lights
    bool on = true;                 // lit whatever the time of day
    bool nightOnly = false;         // lit while the clock shows night, dawn or dusk
    float radius = 2.0f;            // metres
    float radius2 = 4.0f;           // radius squared
    float invRadius2 = 0.25f;       // 1 / radius2, 0 for a radius of 0
    int32_t rate = 0;               // milliseconds per intensity letter; <= 0 never flickers
    float colour1[3] = {1, 1, 1};   // at the centre
    std::string intensity;          // letters 'a' (full) .. 'z' (dark)
    bool repeating = true;          // the pattern loops instead of stopping on its last letter
    bool useColour2 = false;
    float colour2[3] = {1, 1, 1};   // at the edge, when useColour2
    bool useArc = false;
    int32_t arc = 360;        // full cone angle in degrees
    float highBound = 0;      // metres above the light still lit; 0 = no limit
    float lowBound = 0;       // metres below the light still lit; 0 = no limit
    bool useFog = false;      // a fog volume: adds no light
    float fogAlpha = 0;       // kept for the fog volume
    std::string entPath;

    // flicker state
    size_t letterIndex = 0;
    int64_t accumulator = 0; // milliseconds towards the next letter
};

// A light from its placement and the placement's template (may be null).
// Each property comes from the placement when it has it, else from the
// template, else its default; "On" is the exception and prefers the
// template. Floats that are not finite become 0.
LightSource buildLight(const EntitySlot& placement, const EntityTemplate* tmpl);

// Where the base colours come from (`--light-base`).
enum LightBase : int32_t {
    kLightBaseClock = 0, // time of day and weather
    kLightBaseMap = 1,   // the map's own two colours
    kLightBaseWhite = 2, // plain white plus the map's second colour
};

struct WorldLighting {
    bool lightsOn = true; // false: only the base colours light the world
    float ambient[3] = {1, 1, 1};
    float second[3] = {1, 1, 1}; // always added to the ambient
    WorldClock clock = clockFromMillis(0);
    std::vector<LightSource> lights;
    float multipliers[3] = {1, 1, 1}; // applied to every uniformly lit tile and entity
};

// Sets ambient and second for `mode` from the lighting's clock or the map.
// An unknown mode is taken as the clock. Non-finite map colours become 0.
void setLightBase(WorldLighting& lighting, int32_t mode, const MapLayout& layout);

// Moves every flickering light on by `dtMs` milliseconds (negative: 0).
void advanceLights(WorldLighting& lighting, int64_t dtMs);

struct LightColour {
    float rgb[3] = {0, 0, 0};
};

// The light at a point in metres: ambient, plus every light that reaches the
// point, plus second; each channel limited to 0..2.
LightColour lightAt(const WorldLighting& lighting, float x, float y, float z);
