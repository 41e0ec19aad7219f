#pragma once
// The small zip reader behind the game's .mgt archives: no zip64, no
// encryption, stored and deflate only, every member read whole. No CRC is
// checked and the general-purpose flags are ignored, as the game's own
// archives need neither.
#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name; // as stored in the central directory, not normalised
    uint32_t localHeaderOffset = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t method = 0; // 0 stored, 8 deflate
};

// An open archive. It owns its file descriptor, closed on destruction; the
// descriptor stays open for the archive's whole life.
struct ZipArchive {
    std::string path;
    int fd = -1;
    uint64_t size = 0;

    ZipArchive() = default;
    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&&) = delete;
    ZipArchive(const ZipArchive&) = delete;
    ~ZipArchive();
};

// Opens `path` and walks its central directory. The walk stops silently at
// the first damaged header: the entries before it stay usable. Folders and
// members of other methods are left out. Errors are complete messages
// ("cannot open <path>", "<path>: too small to be a zip", ...).
bool openZip(const std::string& path, ZipArchive& archive, std::vector<ZipEntry>& entries, std::string& err);

// Reads one member whole. `inflateCap` bounds a deflated member's output.
// Errors name the member and the archive ("<name>: short read in <path>").
bool readZipMember(const ZipArchive& archive, const ZipEntry& entry, const std::string& name,
                   std::vector<uint8_t>& out, std::string& err, uint64_t inflateCap);
