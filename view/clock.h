#pragma once
// The world clock: a calendar date and time of day computed once from the
// milliseconds of game time, and the base light colours that follow from it.
//
// Game time 0 is 06:29 on 1 January 2197. Years have 365 days (no leap
// years). The clock never advances during a mission; it is set at load from
// `--time` or a save and then only read by the lighting, the ambient sounds
// and the save date line.
#include <cstdint>

// WorldClock::flags
inline constexpr uint32_t kClockNight = 0x1;
inline constexpr uint32_t kClockMoonMask = 0x1E; // brightness 0..4 in bits 1..4
inline constexpr uint32_t kClockDawn = 0x20;
inline constexpr uint32_t kClockDusk = 0x40;
inline constexpr uint32_t kClockOvercast = 0x80;
inline constexpr uint32_t kClockRainDay = 0x100;   // may fall at any hour of its day
inline constexpr uint32_t kClockRainNight = 0x200; // only late evening or early morning

struct WorldClock {
    int32_t year = 2197;
    int32_t month = 1;      // 1..12
    int32_t dayOfMonth = 1; // 1-based
    int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
    int64_t dayCount = 0; // whole days since the origin
    uint32_t flags = 0;
};

// The clock `ms` milliseconds after the origin, flags included. Negative
// times are taken as 0: game time never runs backwards from its origin.
WorldClock clockFromMillis(int64_t ms);

// The first moment at or after the origin that shows hours:minutes, so
// 06:29 is the origin itself and any earlier time of day falls on day 1.
WorldClock clockFromTime(int64_t hours, int64_t minutes);

// Moon brightness 0..4 from the flags.
inline int32_t moonBrightness(const WorldClock& c)
{
    return int32_t((c.flags & kClockMoonMask) >> 1);
}

// The base colours a clock gives: `second` is the sky colour itself,
// `ambient` that colour scaled by how much of it reaches the ground.
// Both are red, green, blue in 0..1.
struct BaseColours {
    float ambient[3] = {1, 1, 1};
    float second[3] = {1, 1, 1};
};
BaseColours baseColours(const WorldClock& c);
