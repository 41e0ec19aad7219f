// The world clock: calendar fields, sun, weather and moon flags, and the base
// colours they give.
#include <gtest/gtest.h>

#include "view/clock.h"

namespace {

// The clock at hh:mm of the given day counted from the origin's day.
WorldClock at(int64_t dayCount, int64_t hour, int64_t minute)
{
    // 389 = 6·60 + 29 minutes, the origin's time of day. Subtracting it makes at(0, 6, 29) equal
    // to 0 ms.
    return clockFromMillis((dayCount * 1440 + hour * 60 + minute - 389) * 60000);
}

void expectSame(const WorldClock& a, const WorldClock& b)
{
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.dayOfMonth, b.dayOfMonth);
    EXPECT_EQ(a.hour, b.hour);
    EXPECT_EQ(a.minute, b.minute);
    EXPECT_EQ(a.second, b.second);
    EXPECT_EQ(a.millisecond, b.millisecond);
    EXPECT_EQ(a.dayCount, b.dayCount);
    EXPECT_EQ(a.flags, b.flags);
}

// clockFromTime gives the first moment at or after the origin with that hh:mm. So 06:29 is the
// origin itself, and 06:28 falls on day 1.
TEST(ClockTime, TimeOfDayGivesTheOriginOrTheNextMatchingMoment)
{
    expectSame(clockFromTime(6, 29), clockFromMillis(0));
    expectSame(clockFromTime(6, 29), WorldClock{2197, 1, 1, 6, 29, 0, 0, 0, 0x88});
    // earlier times of day than the origin fall on the next day
    expectSame(clockFromTime(0, 0), WorldClock{2197, 1, 2, 0, 0, 0, 0, 1, 0x89});
    expectSame(clockFromTime(6, 28), at(1, 6, 28));
    EXPECT_EQ(clockFromTime(6, 28).dayCount, 1);
    expectSame(clockFromTime(23, 59), at(0, 23, 59));
    expectSame(clockFromTime(12, 0), at(0, 12, 0));
    // noon of the first day is plain day
    EXPECT_EQ(clockFromTime(12, 0).dayCount, 0);
    EXPECT_EQ(clockFromTime(12, 0).flags & (kClockNight | kClockDawn | kClockDusk), 0u);
}

// Adding 17 h 31 min to 06:29 reaches midnight, so day 1 begins there. Negative times come out as
// the origin. Day 58 is 28 February and day 59 is 1 March.
TEST(ClockTime, MillisecondsCarryIntoTheCalendar)
{
    struct Case {
        const char* what;
        int64_t ms;
        int32_t year, month, day, hour, minute, second, millisecond;
        int64_t dayCount;
    };
    const int64_t minute = 60000, day = 1440 * minute;
    const Case cases[] = {
        {"origin", 0, 2197, 1, 1, 6, 29, 0, 0, 0},
        {"seconds and milliseconds", 12345, 2197, 1, 1, 6, 29, 12, 345, 0},
        {"minute carries into the hour", 31 * minute, 2197, 1, 1, 7, 0, 0, 0, 0},
        {"hour carries into the day", (17 * 60 + 31) * minute, 2197, 1, 2, 0, 0, 0, 0, 1},
        {"last minute of day 0", (17 * 60 + 30) * minute + 59999, 2197, 1, 1, 23, 59, 59, 999, 0},
        {"end of January", 30 * day, 2197, 1, 31, 6, 29, 0, 0, 30},
        {"no leap day", 58 * day, 2197, 2, 28, 6, 29, 0, 0, 58},
        {"March", 59 * day, 2197, 3, 1, 6, 29, 0, 0, 59},
        {"last day of the year", 364 * day, 2197, 12, 31, 6, 29, 0, 0, 364},
        {"next year", 365 * day, 2198, 1, 1, 6, 29, 0, 0, 365},
        {"2200 has no leap day either", (3 * 365 + 59) * day, 2200, 3, 1, 6, 29, 0, 0, 3 * 365 + 59},
        {"negative is the origin", -5 * day, 2197, 1, 1, 6, 29, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldClock k = clockFromMillis(c.ms);
        EXPECT_EQ(k.year, c.year);
        EXPECT_EQ(k.month, c.month);
        EXPECT_EQ(k.dayOfMonth, c.day);
        EXPECT_EQ(k.hour, c.hour);
        EXPECT_EQ(k.minute, c.minute);
        EXPECT_EQ(k.second, c.second);
        EXPECT_EQ(k.millisecond, c.millisecond);
        EXPECT_EQ(k.dayCount, c.dayCount);
    }
}

TEST(ClockFlags, SunriseAndSunsetMarkNightDawnAndDusk)
{
    // Day 6 is 7 January 2197 (no weather, moon 2); 2197 keeps a fixed day
    // from 05:15 to 18:45. Day 546 is 1 July 2198 (moon 3): 04:00 to 20:00.
    // Day 365 is 1 January 2198 (moon 1): 06:00 to 18:00.
    struct Case {
        int64_t dayCount, hour, minute;
        uint32_t flags;
    };
    // On all three days, sunrise itself is still night. Dusk runs from 44 minutes before sunset,
    // for example 18:01–18:44. Dawn lasts 24 minutes on days 6 and 546, for example 05:16–05:39.
    const Case cases[] = {
        {6, 5, 15, 0x05}, {6, 5, 16, 0x24}, {6, 5, 39, 0x24}, {6, 5, 40, 0x04},  {6, 12, 0, 0x04},
        {6, 18, 0, 0x04}, {6, 18, 1, 0x44}, {6, 18, 44, 0x44}, {6, 18, 45, 0x05}, {6, 4, 1, 0x05},
        {546, 4, 0, 0x07}, {546, 4, 1, 0x26}, {546, 4, 24, 0x26}, {546, 4, 25, 0x06}, {546, 19, 15, 0x06},
        {546, 19, 16, 0x46}, {546, 19, 59, 0x46}, {546, 20, 0, 0x07},
        {365, 6, 0, 0x03}, {365, 6, 1, 0x22}, {365, 17, 15, 0x02}, {365, 17, 16, 0x42}, {365, 18, 0, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.dayCount << " " << c.hour << ":" << c.minute);
        // Masking out 0x380 removes the weather bits. In these cases the low bit marks night, 0x20
        // dawn and 0x40 dusk. The remaining bits hold the moon number times two: moon 2 gives
        // 0x04, moon 3 gives 0x06 and moon 1 gives 0x02.
        EXPECT_EQ(at(c.dayCount, c.hour, c.minute).flags & ~uint32_t(0x380), c.flags);
    }
}

TEST(ClockFlags, WeatherFollowsTheDateAndHour)
{
    // In January 2197 the weather number is (6 x day of month) mod 7.
    struct Case {
        int64_t dayCount, hour;
        uint32_t weather;
    };
    const Case cases[] = {
        {0, 7, 0},      {0, 8, 0x80},   {0, 9, 0x80}, {0, 10, 0x80}, {0, 11, 0},      {0, 15, 0x80},
        {0, 23, 0},     {1, 0, 0x80},   {1, 1, 0},    {1, 5, 0x80},  {2, 12, 0},      {3, 2, 0x100},
        {3, 13, 0x100}, {4, 6, 0x200},  {4, 7, 0},    {5, 20, 0},    {5, 21, 0x200},  {6, 12, 0},
        {59, 9, 0},     // 1 March: the month counts
        {365, 9, 0},    // 1 January 2198: so does the year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.dayCount << " hour " << c.hour);
        // Only minute 0 of each hour is checked. Day 0 changes bits between hours 7, 8 and 11, so
        // the flag follows the hour as well as the date.
        EXPECT_EQ(at(c.dayCount, c.hour, 0).flags & 0x380u, c.weather);
    }
}

TEST(ClockFlags, MoonWaxesAndWanesOverTwentyNineDays)
{
    struct Case {
        int64_t dayCount, hour;
        int32_t brightness;
    };
    const Case cases[] = {
        {0, 8, 4},  {14, 8, 0}, {14, 12, 0}, {15, 12, 1}, {21, 8, 2},          {23, 8, 3},
        {26, 8, 3}, {27, 8, 4}, {28, 8, 4},  {28, 12, 4}, {65536 + 14, 8, 0}, // the day count wraps first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.dayCount << " hour " << c.hour);
        // The 65536 + 14 case shows the wrap must come first. Without it, 65550 mod 29 = 10 would
        // fall at a different phase from day 14.
        EXPECT_EQ(moonBrightness(at(c.dayCount, c.hour, 0)), c.brightness);
    }
}

TEST(ClockBase, ColoursFromTimeWeatherAndMoon)
{
    struct Case {
        const char* what;
        WorldClock clock;
        double colour[3]; // second
        double reach;     // ambient = colour x reach
    };
    // At night the colour is scaled by 1 + moon × 0.0909091.
    const double day = 250.0 / 255, moon2 = 1 + 2 * 0.0909091, moon3 = 1 + 3 * 0.0909091;
    // An overcast day is 0.7 × the clear-day colour. The ambient reach is 0.45 for a clear day,
    // 0.65 overcast or rainy, 0.7 at night and 0.6 on a rainy night.
    const Case cases[] = {
        {"default: overcast day", clockFromMillis(0), {day * 0.7, day * 0.7, day * 0.7}, 0.65},
        {"clear day", at(6, 12, 0), {day, day, day}, 0.45},
        {"dawn", at(6, 5, 16), {124 / 255.0, 124 / 255.0, 115 / 255.0}, 0.45},
        {"overcast dawn", at(1, 5, 16), {124 / 255.0, 124 / 255.0, 115 / 255.0}, 0.65},
        {"dusk in the rain", at(3, 18, 1), {134 / 255.0, 115 / 255.0, 70 / 255.0}, 0.65},
        {"night, moon 2", at(6, 5, 15), {55 / 255.0 * moon2, 60 / 255.0 * moon2, 96 / 255.0 * moon2}, 0.7},
        {"rainy night, moon 3", at(3, 2, 0), {55 / 255.0 * moon3, 60 / 255.0 * moon3, 96 / 255.0 * moon3}, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseColours b = baseColours(c.clock);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(b.second[i], c.colour[i], 1e-6);
            EXPECT_NEAR(b.ambient[i], c.colour[i] * c.reach, 1e-6);
        }
    }
}

TEST(ClockBase, DefaultAndMidnightSums)
{
    BaseColours morning = baseColours(clockFromMillis(0));
    BaseColours midnight = baseColours(clockFromTime(0, 0));
    const double expected[3] = {0.308824, 0.336898, 0.539037};
    for (int i = 0; i < 3; i++) {
        // At the origin, ambient plus second is 250/255 × 0.7 × (1 + 0.65) ≈ 1.132353 in every
        // channel.
        EXPECT_NEAR(morning.ambient[i] + morning.second[i], 1.132353, 1e-6);
        EXPECT_NEAR(midnight.ambient[i] + midnight.second[i], expected[i], 1e-6);
    }
}

} // namespace
