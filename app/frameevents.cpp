/*
 * Parses the leading frame number of per-frame command-line entries and decides whether an entry
 * fires on the current frame.
 */
#include "app/frameevents.h"

#include <limits>

int64_t eventFrame(std::string_view entry)
{
    size_t i = 0;
    while (i < entry.size() && (entry[i] == ' ' || (entry[i] >= '\t' && entry[i] <= '\r')))
        i++;
    bool negative = false;
    if (i < entry.size() && (entry[i] == '-' || entry[i] == '+'))
        negative = entry[i++] == '-';
    constexpr uint64_t kMax = uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t bound = negative ? kMax + 1 : kMax;
    uint64_t v = 0;
    for (; i < entry.size() && entry[i] >= '0' && entry[i] <= '9'; i++) {
        unsigned d = unsigned(entry[i] - '0');
        // Saturates instead of overflowing: twenty nines give INT64_MAX, and with a minus sign the
        // bound one higher yields INT64_MIN.
        v = v > (bound - d) / 10 ? bound : v * 10 + d;
    }
    return negative ? int64_t(0 - v) : int64_t(v);
}

bool eventFiresAt(std::string_view entry, int64_t frame)
{
    size_t colon = entry.find(':');
    // An entry with no digits before its colon, such as "go:x", reads as 0 and fires on frame 0.
    return colon != std::string_view::npos && colon + 1 < entry.size() && eventFrame(entry) == frame;
}

std::string_view afterFirstColon(std::string_view entry)
{
    size_t colon = entry.find(':');
    return colon == std::string_view::npos ? std::string_view{} : entry.substr(colon + 1);
}
