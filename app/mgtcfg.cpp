/*
 * Splits the settings bytes at each newline, takes each line's first two braced fields as a key
 * and a value, and turns the value into an int32. A later line with the same key overwrites the
 * earlier one.
 */
#include "app/mgtcfg.h"

#include <string_view>

namespace {

// Reads only an optional sign and then the leading digits, without skipping whitespace: "-12x"
// gives -12, while " 5" and "x" give 0. The sum is kept in 64 bits so the step past INT32_MAX can
// be caught; "-2147483648" reaches 2147483648 and returns INT32_MIN.
int32_t configNumber(std::string_view v)
{
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    int64_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; i++) {
        n = n * 10 + (v[i] - '0');
        if (n > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return int32_t(negative ? -n : n);
}

// The text between the first "{" at or after `from` and the "}" after it.
bool braced(std::string_view line, size_t& from, std::string_view& inside)
{
    size_t open = line.find('{', from);
    if (open == std::string_view::npos)
        return false;
    size_t close = line.find('}', open + 1);
    if (close == std::string_view::npos)
        return false;
    inside = line.substr(open + 1, close - open - 1);
    from = close + 1;
    return true;
}

} // namespace

std::map<std::string, int32_t> parseMgtCfg(std::span<const uint8_t> bytes)
{
    std::map<std::string, int32_t> settings;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        size_t at = 0;
        std::string_view key, value;
        if (braced(line, at, key) && braced(line, at, value))
            settings.insert_or_assign(std::string(key), configNumber(value));
    }
    return settings;
}
