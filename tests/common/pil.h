/*
 * Runs short Python scripts through PIL, either to decode an image file into RGBA or to write a
 * one-colour JPEG, and reads the results from the program's standard output. available() checks
 * once whether PIL imports. decode's script prints a header line of format, mode, size and
 * progressive flag. It then prints a line of hex pixels, which fromHex turns into bytes. The tests
 * call available() before using the other helpers.
 */
#pragma once
// PIL, run through the system's Python, as a second decoder that shares no
// code with ours. Tests that need it skip when it is missing (`make deps`
// installs python3-pil).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace pil {

inline const char* const kPython = "/usr/bin/python3";

inline bool available()
{
    // The static runs the import check once per process, and later calls reuse the answer.
    static const bool ok = testing_support::runProgram({kPython, "-c", "import PIL.Image"}).exitCode == 0;
    return ok;
}

// ok stays false, with error set, unless the script exits with 0 and its header line parses.
struct Decoded {
    bool ok = false;
    std::string format, mode; // as PIL names them: "PNG", "RGBA"
    int width = 0, height = 0;
    bool progressive = false;
    std::vector<uint8_t> rgba; // converted to RGBA
    std::string error;
};

// Reads two hex digits per byte, so "ff00" gives {255, 0}. A trailing odd digit is dropped.
inline std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline Decoded decode(const std::string& path)
{
    static const char* const script = "import sys\n"
                                      "from PIL import Image\n"
                                      "im = Image.open(sys.argv[1])\n"
                                      "im.load()\n"
                                      "print(im.format, im.mode, im.size[0], im.size[1],\n"
                                      "      1 if im.info.get('progressive') or im.info.get('progression') else 0)\n"
                                      "print(im.convert('RGBA').tobytes().hex())\n";
    testing_support::ProgramResult r = testing_support::runProgram({kPython, "-c", script, path});
    Decoded d;
    if (r.exitCode != 0) {
        d.error = r.err;
        return d;
    }
    // %31s keeps each word within its 32-byte buffer, leaving room for the terminator.
    char format[32] = {}, mode[32] = {};
    int progressive = 0;
    // All five header fields must parse; otherwise the raw output is kept in the error.
    if (std::sscanf(r.out.c_str(), "%31s %31s %d %d %d", format, mode, &d.width, &d.height, &progressive) != 5) {
        d.error = "unexpected output: " + r.out;
        return d;
    }
    d.format = format;
    d.mode = mode;
    d.progressive = progressive != 0;
    size_t line = r.out.find('\n');
    // The hex line runs from just past the first newline up to the second.
    d.rgba = fromHex(r.out.substr(line + 1, r.out.find('\n', line + 1) - line - 1));
    d.ok = true;
    return d;
}

// A width x height JPEG of one colour, written by PIL.
inline bool writeSolidJpeg(const std::string& path, int width, int height, int r, int g, int b, bool progressive)
{
    // Width, height and colour are spliced into the script as decimal literals, and quality is
    // fixed at 95.
    std::string script = "import sys\n"
                         "from PIL import Image\n"
                         "Image.new('RGB', (" + std::to_string(width) + ", " + std::to_string(height) + "), (" +
                         std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) +
                         ")).save(sys.argv[1], 'JPEG', quality=95, progressive=" + (progressive ? "True" : "False") +
                         ")\n";
    return testing_support::runProgram({kPython, "-c", script, path}).exitCode == 0;
}

} // namespace pil
