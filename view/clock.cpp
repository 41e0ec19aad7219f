/*
 * Converts elapsed game milliseconds, or an hour and minute of day, into a calendar date, time of
 * day and weather, sun and moon flags, and derives two base light colours from those flags.
 * clockFromMillis is the single path: it splits the count, shifts it by the 06:29 origin, sets the
 * date, and only then computes the flags, since each flag function reads date or hour fields.
 * baseColours reads only the flags and the moon brightness of a finished clock.
 */
#include "view/clock.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void setDate(WorldClock& c)
{
    // Every year has 365 days with no leap day; e.g. dayCount 59 leaves dayOfYear 59, minus 31
    // gives 28, which equals February's 28, so month 3, day 1.
    c.year = int32_t(2197 + c.dayCount / 365);
    int32_t dayOfYear = int32_t(c.dayCount % 365);
    int32_t month = 0;
    while (dayOfYear >= kMonthDays[month])
        dayOfYear -= kMonthDays[month++];
    c.month = month + 1;
    c.dayOfMonth = dayOfYear + 1;
}

uint32_t weatherFlags(const WorldClock& c)
{
    // All factors are positive, so w runs 0 to 6 and at most one weather flag is returned: night
    // rain when w is 1 after 20:00 or 2 before 07:00, day rain all day on 3, overcast on 5 or 6 at
    // hours divisible by 2, 3 or 5.
    int64_t w = (int64_t(c.dayOfMonth) * c.month * c.year) % 7;
    if ((w == 1 && c.hour > 20) || (w == 2 && c.hour < 7))
        return kClockRainNight;
    if (w == 3)
        return kClockRainDay;
    if (w >= 5 && (c.hour % 3 == 0 || c.hour % 2 == 0 || c.hour % 5 == 0))
        return kClockOvercast;
    return 0;
}

// Night, dawn and dusk from the minutes since sunrise and until sunset. The
// first year of the calendar keeps a fixed day; later ones follow the season.
uint32_t sunFlags(const WorldClock& c)
{
    double length = 12.5, sunrise = 5.25;
    if (c.year != 2197) {
        length = 16 - std::abs(c.month - 1 - 5);
        sunrise = (24 - length) / 2 - 0.5;
    }
    // Casts truncate; in the first year at 05:30, (5.25 - 5) x 60 = 15, so sinceSunrise is 15,
    // which sets dawn. At 18:01 untilSunset is 60 - 15 - 1 = 44, so dusk; at 18:45 it reaches 0
    // and night begins.
    int64_t sinceSunrise = c.minute - int64_t((sunrise - c.hour) * 60);
    int64_t untilSunset = 60 - int64_t((c.hour + 0.5 - (length + 24) / 2) * 60) - c.minute;
    uint32_t flags = 0;
    if (!(sinceSunrise > 0 && untilSunset > 0))
        flags |= kClockNight;
    if (sinceSunrise >= 1 && sinceSunrise <= 24)
        flags |= kClockDawn;
    else if (untilSunset > 0 && untilSunset < 45)
        flags |= kClockDusk;
    return flags;
}

uint32_t moonFlags(const WorldClock& c)
{
    // n runs from -14 to 14; |n| = 14 scales to about 4.4999, which rounds down to 4, so the
    // brightness spans 0 to 4 and is shifted above bit 0.
    int64_t n = ((c.dayCount % 65536) + (c.hour >= 12 ? 1 : 0)) % 29 - 14;
    auto brightness = uint32_t(double(std::llabs(n)) * 0.2857140004634857 + 0.5);
    return brightness << 1;
}

} // namespace

WorldClock clockFromMillis(int64_t ms)
{
    if (ms < 0)
        ms = 0;
    WorldClock c;
    c.dayCount = ms / kMsPerDay;
    int64_t r = ms % kMsPerDay;
    int64_t hourRaw = r / 3600000;
    int64_t inHour = r % 3600000;
    int64_t minuteRaw = inHour / 60000;
    int64_t inMinute = inHour - minuteRaw * 60000;
    c.millisecond = int32_t(inMinute % 1000);
    c.second = int32_t((inMinute / 1000) % 60);
    // the origin sits at 06:29, so minutes and hours carry upwards
    int64_t minutes = minuteRaw + 29;
    c.minute = int32_t(minutes % 60);
    int64_t hours = hourRaw + minutes / 60 + 6;
    c.hour = int32_t(hours % 24);
    c.dayCount += hours / 24;
    setDate(c);
    c.flags = weatherFlags(c) | sunFlags(c) | moonFlags(c);
    return c;
}

WorldClock clockFromTime(int64_t hours, int64_t minutes)
{
    int64_t c = hours * 60 + minutes;
    // E.g. 06:30 gives c = 390 and one minute past the origin; 00:00 gives 1439 - 388 = 1051
    // minutes, which clockFromMillis carries to hour 0 of day 1.
    int64_t sinceOrigin = c > 388 ? c - 389 : 1439 - ((1828 - c) % 1440);
    return clockFromMillis(sinceOrigin * 60000);
}

BaseColours baseColours(const WorldClock& c)
{
    static constexpr double kDawn[3] = {124, 124, 115}, kDusk[3] = {134, 115, 70}, kNight[3] = {55, 60, 96};
    // Overcast dims day and night colours by 0.7 but leaves dawn and dusk untouched, which also
    // take precedence over night.
    double a = (c.flags & kClockOvercast) ? 0.7 : 1.0;
    int32_t moon = moonBrightness(c);
    double colour[3];
    for (int i = 0; i < 3; i++) {
        if (c.flags & kClockDawn)
            colour[i] = kDawn[i] / 255;
        else if (c.flags & kClockDusk)
            colour[i] = kDusk[i] / 255;
        else if (c.flags & kClockNight)
            colour[i] = kNight[i] / 255 * (1 + moon * 0.0909091) * a;
        else
            colour[i] = 250.0 / 255 * a;
    }
    // Night's reach, (4 - moon) x 0.1 + 0.5, overrides the weather's 0.65; moon 4 gives 0.5.
    double reach = 0.45;
    if (c.flags & kClockNight)
        reach = (4 - moon) * 0.1 + 0.5;
    else if (c.flags & (kClockOvercast | kClockRainDay | kClockRainNight))
        reach = 0.65;
    BaseColours out;
    for (int i = 0; i < 3; i++) {
        out.ambient[i] = float(colour[i] * reach);
        out.second[i] = float(colour[i]);
    }
    return out;
}
