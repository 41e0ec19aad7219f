#pragma once
// mgt.cfg: the game's settings file, one {key}{value} pair per line.
#include <cstdint>
#include <map>
#include <span>
#include <string>

// Key: the text between a line's first "{" and the "}" after it; value: the
// text between the next "{" and its "}", read as a decimal integer (leading
// digits with an optional sign, anything else 0, saturating at the int32
// limits). Lines without both pairs are ignored; a repeated key keeps its
// last value.
std::map<std::string, int32_t> parseMgtCfg(std::span<const uint8_t> text);
