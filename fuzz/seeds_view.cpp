// fuzz_seeds_view <corpus-root>: writes the seed inputs of fuzz_sort into
// <corpus-root>/fuzz_sort/ (and one for fuzz_draw), in the layout that target reads: a
// small map of floor slabs, walls and people as one frame would sort them,
// the same map scaled to the ends of int32, and three boxes that each must
// be drawn before the next.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kBoxKeys = 1, kProjectedRects = 2, kScaled = 4;

void putItem(Bytes& out, const int8_t (&box)[6], bool tile, uint8_t id)
{
    for (int8_t v : box)
        out.push_back(uint8_t(v));
    out.insert(out.end(), 6, 0); // rect and key offsets: unused or zero in these modes
    out.push_back(uint8_t((id << 1) | (tile ? 1 : 0)));
    out.push_back(0); // mark
}

// Floor slabs on a 6 x 6 grid of 4-unit cells, a wall along two edges and a
// crate, people standing on the floor and one on the crate.
Bytes smallMap(uint8_t mode)
{
    Bytes out = {mode};
    for (int8_t x = 0; x < 24; x += 4)
        for (int8_t z = 0; z < 24; z += 4)
            putItem(out, {x, 0, z, int8_t(x + 4), 1, int8_t(z + 4)}, true, 1);
    for (int8_t x = 0; x < 24; x += 4)
        putItem(out, {x, 1, 23, int8_t(x + 4), 13, 24}, true, 2);
    for (int8_t z = 0; z < 24; z += 4)
        putItem(out, {23, 1, z, 24, 13, int8_t(z + 4)}, true, 3);
    putItem(out, {12, 1, 12, 16, 5, 16}, true, 4);
    putItem(out, {13, 5, 13, 15, 13, 15}, false, 0);
    putItem(out, {5, 1, 6, 7, 9, 8}, false, 1);
    putItem(out, {18, 1, 3, 20, 9, 5}, false, 2);
    putItem(out, {9, 1, 17, 11, 9, 19}, false, 3);
    return out;
}

Bytes circleOfThree()
{
    Bytes out = {uint8_t(kBoxKeys | kProjectedRects)};
    putItem(out, {10, 5, 0, 20, 10, 10}, false, 0);
    putItem(out, {0, 0, 5, 10, 10, 25}, false, 1);
    putItem(out, {5, 0, -5, 15, 5, 5}, false, 2);
    return out;
}

bool writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    if (!f)
        std::fprintf(stderr, "fuzz_seeds_view: cannot write %s\n", path.c_str());
    return bool(f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds_view <corpus-root>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "fuzz_sort";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = writeFile(folder / "map", smallMap(kBoxKeys | kProjectedRects));
    ok = writeFile(folder / "map_scaled", smallMap(kBoxKeys | kProjectedRects | kScaled)) && ok;
    ok = writeFile(folder / "map_raw_rects", smallMap(kBoxKeys)) && ok;
    ok = writeFile(folder / "circle", circleOfThree()) && ok;

    // fuzz_draw builds its worlds from any bytes: one plain seed of a few
    // tiles and entities around the origin is enough to start from.
    const std::filesystem::path draw = std::filesystem::path(argv[1]) / "fuzz_draw";
    std::filesystem::create_directories(draw, ec);
    Bytes world = {6, 3, 1};
    for (int i = 0; i < 400; i++)
        world.push_back(uint8_t((i * 37) & 0x0F));
    ok = writeFile(draw / "small", world) && ok;
    return ok ? 0 : 1;
}
