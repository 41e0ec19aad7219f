// fuzz_seeds <corpus-root>: writes a few well-formed and damaged inputs per
// fuzz target into <corpus-root>/fuzz_<name>/, all made here with kit so the
// fuzzers start from real structure instead of random bytes.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/bytereader_ops.h"
#include "fuzz/seeds_data.h"
#include "fuzz/seeds_images.h"
#include "fuzz/seeds_mission.h"
#include "fuzz/seeds_sheet.h"
#include "fuzz/seeds_sprites.h"
#include "kit/bytes.h"
#include "kit/zip_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace fuzzops;

// Three lines of text that prose() repeats, giving the compressors and readers readable input
// whose size grows by one fixed step per copy.
const char kProse[] =
    "The ferryman counts the coins twice before the river mist rises.\n"
    "North of the ford the old watchtower leans, its bell long silent.\n"
    "Three banners, two horses and a cart of salted fish wait at the gate.\n";

// The stream state is checked only after close(), so a failed open, write or close all end up in
// the same test; the path then goes to stderr and false is returned.
bool writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    if (!f)
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
    return bool(f);
}

// Appends kProse once per copy, so zero copies yields an empty buffer and 400 copies the large
// inflate payload.
Bytes prose(size_t copies)
{
    Bytes out;
    for (size_t i = 0; i < copies; i++)
        kit::putStr(out, kProse);
    return out;
}

// One corpus file: the name it gets inside the target's folder and the bytes written to it
// unchanged.
struct Seed {
    std::string name;
    Bytes bytes;
};

// ---- fuzz_bytereader ----

Bytes program(const std::vector<std::array<uint8_t, kOpBytes>>& ops, const Bytes& buffer)
{
    // The program layout is one count byte, then each op as kOpBytes bytes, then the buffer the
    // ops run over.
    Bytes out;
    // The count is narrowed to a single byte, so a program is limited to what uint8_t can count.
    kit::putU8(out, uint8_t(ops.size()));
    for (const auto& op : ops)
        kit::putBytes(out, op.data(), op.size());
    kit::putBytes(out, buffer.data(), buffer.size());
    return out;
}

// One field of each kind, in the same order the "fields" program reads them back.
Bytes mixedRecord()
{
    Bytes b;
    kit::putTagVersion(b, "<sprite>", 4);
    kit::putU32(b, 0xDEADBEEF);
    kit::putU16(b, 513);
    kit::putI32(b, -7);
    kit::putF32(b, 1.5f);
    kit::putLenString(b, "gate");
    kit::putFlaggedString(b, "ford", false);
    kit::putFlaggedString(b, "tower", true);
    kit::putCStr(b, "bell");
    return b;
}

// "fields" reads the record field by field and ends with a kReadU8 once every field is consumed;
// "views" seeks and slices; "failing" asks for more than is there; "counts" passes extreme
// arguments to kCountFits and the reads over plain prose.
std::vector<Seed> bytereaderSeeds()
{
    Bytes record = mixedRecord();
    return {
        {"fields", program({{kReadTagVersion, 0, 0}, {kReadU32, 0, 0}, {kReadU16, 0, 0}, {kReadI32, 0, 0},
                            {kReadF32, 0, 0}, {kReadLenString, 0, 0}, {kReadFlaggedString, 0, 0},
                            {kReadFlaggedString, 0, 0}, {kReadCString, 0, 0}, {kReadU8, 0, 0}},
                           record)},
        {"views", program({{kSeek, 4, 0}, {kReadView, 8, 0}, {kReadBytes, 16, 0}, {kSeek, kArgSize, 0},
                           {kReadView, 0, 0}, {kSeek, 0, 0}, {kFindCString, 0, 4}},
                          record)},
        {"failing", program({{kReadView, kArgRemainingPlusOne, 0}, {kReadU32, 0, 0}, {kSeek, 2, 0},
                             {kReadCString, 0, 0}, {kSeek, kArgSizePlusOne, 0}, {kReadLenString, 0, 0}},
                            record)},
        {"counts", program({{kCountFits, kArgBit31, 1}, {kCountFits, 10, kArgMax64}, {kCountFits, 3, 0},
                            {kReadBytes, kArgMax64, 0}, {kReadView, kArgWrapToZero, 0}},
                           prose(1))},
    };
}

// ---- fuzz_inflate ----

Bytes announced(uint32_t size, const Bytes& payload)
{
    // A 32-bit announced size followed by the compressed payload; the size is written as given and
    // need not match the payload.
    Bytes out;
    kit::putU32(out, size);
    kit::putBytes(out, payload.data(), payload.size());
    return out;
}

std::vector<Seed> inflateSeeds()
{
    Bytes small = prose(1), large = prose(400);
    uint32_t smallSize = uint32_t(small.size()), largeSize = uint32_t(large.size());
    // Each wrapper (zlib, gzip, raw deflate) is paired with a true size, a zero size, a size of 16
    // for the 400-copy text and a doubled size.
    return {
        {"zlib", announced(smallSize, kit::deflateZlib(small))},
        {"zlib-unsized", announced(0, kit::deflateZlib(large))},
        {"gzip", announced(smallSize, kit::gzipWrap(small))},
        {"gzip-undersized", announced(16, kit::gzipWrap(large))},
        {"raw", announced(smallSize, kit::deflateRaw(small))},
        {"raw-large", announced(largeSize, kit::deflateRaw(large))},
        {"raw-oversized", announced(largeSize * 2, kit::deflateRaw(large))},
    };
}

// ---- fuzz_zip ----

kit::ZipWriter plainArchive()
{
    // A stored member, a deflated member with a backslash path, a folder entry and a member inside
    // that folder: the base that most zip seeds alter.
    kit::ZipWriter zip;
    zip.addStored("readme.txt", prose(1));
    zip.addDeflated("GUI\\Back\\Menu.ZAR", prose(20));
    zip.addFolder("maps");
    zip.addStored("maps/ford.map", kit::bytesOf("ford"));
    return zip;
}

std::vector<Seed> zipSeeds()
{
    // Apart from "stored", each archive is a fresh copy of plainArchive with a single field
    // changed, so each seed differs from "deflated.zip" in one respect.
    kit::ZipWriter stored, deflated = plainArchive(), damaged = plainArchive(), count = plainArchive(),
                           offset = plainArchive(), locator = plainArchive(), comment = plainArchive(),
                           lies = plainArchive();
    stored.addStored("a.txt", kit::bytesOf("hello"));
    stored.addStored("C:/Games/Core/gui/b.txt", kit::bytesOf("core"));
    damaged.damageCentral = 2;
    count.zip64Count = true;
    offset.zip64Offset = true;
    locator.zip64Locator = true;
    comment.comment = "made for the fuzzer";
    // Central-directory sizes and a local name that disagree with the real entries, plus a member
    // using method 12.
    lies.members[0].centralUncompressed = 1u << 20;
    lies.members[1].centralCompressed = 3;
    lies.members[3].localName = "maps/other.map";
    lies.add({.name = "packed.bin", .data = kit::bytesOf("12"), .method = 12});
    return {
        {"stored.zip", stored.bytes()},   {"deflated.zip", deflated.bytes()}, {"damaged.zip", damaged.bytes()},
        {"zip64-count.zip", count.bytes()}, {"zip64-offset.zip", offset.bytes()},
        {"zip64-locator.zip", locator.bytes()}, {"comment.zip", comment.bytes()}, {"lies.zip", lies.bytes()},
    };
}

bool writeSeeds(const std::filesystem::path& folder, const std::vector<Seed>& seeds)
{
    // A failure to create the folder is not reported here; it shows up as the writeFile failures
    // that follow.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    for (const Seed& s : seeds)
        ok = writeFile(folder / s.name, s.bytes) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit status: 2 for a wrong argument count, 1 if any file could not be written, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus-root>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = writeSeeds(root / "fuzz_bytereader", bytereaderSeeds());
    ok = writeSeeds(root / "fuzz_inflate", inflateSeeds()) && ok;
    ok = writeSeeds(root / "fuzz_zip", zipSeeds()) && ok;
    // Targets whose seeds are built in the other seed files, each paired with its folder name
    // under the corpus root.
    const std::pair<const char*, std::vector<NamedSeed> (*)()> more[] = {
        {"fuzz_mgtcfg", mgtcfgSeeds},         {"fuzz_cmdline", cmdlineSeeds},
        {"fuzz_esh", eshSeeds},               {"fuzz_ent_template", entTemplateSeeds},
        {"fuzz_entity_file", entityFileSeeds}, {"fuzz_mission_world", missionWorldSeeds},
        {"fuzz_zar", zarSeeds},               {"fuzz_png", pngSeeds},
        {"fuzz_image", imageSeeds},           {"fuzz_tile", tileSeeds},
        {"fuzz_maplayout", mapLayoutSeeds},   {"fuzz_sprite", spriteSeeds},
        {"fuzz_seqprune", seqpruneSeeds},     {"fuzz_attributes", attributeSeeds},
        {"fuzz_mission_load", missionLoadSeeds},
    };
    for (const auto& [target, make] : more) {
        std::vector<Seed> seeds;
        // make() returns a temporary that lives for the whole loop, so a non-const reference lets
        // each seed's bytes be moved rather than copied.
        for (NamedSeed& n : make())
            seeds.push_back({n.name, std::move(n.bytes)});
        ok = writeSeeds(root / target, seeds) && ok;
    }
    return ok ? 0 : 1;
}
