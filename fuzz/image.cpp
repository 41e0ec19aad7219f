// Puts the input into an interface tree as gui/fuzz.zar and asks the image
// cache for "gui/fuzz" (so the ".zar" fallback is taken): the sniff, then the
// ZAR, PNG or JPEG decoder, whichever the content names. JPEGs that announce
// more than 4 Mpixel are skipped: their pixels are not bounded by their size,
// and the decoder would spend the run allocating and filling them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/imagefile.h"
#include "common/jpeg.h"
#include "common/resources.h"
#include "ui/fileindex.h"

namespace {

constexpr uint64_t kMaxJpegPixels = 4u << 20;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// One interface root per process, removed at exit.
const std::string& scratchRoot()
{
    static std::string root;
    if (root.empty()) {
        char name[] = "/tmp/fuzz_image_XXXXXX";
        if (!mkdtemp(name)) {
            std::perror("mkdtemp");
            std::abort();
        }
        root = name;
        if (mkdir((root + "/gui").c_str(), 0700) != 0) {
            std::perror("mkdir");
            std::abort();
        }
        std::atexit([] {
            unlink((root + "/gui/fuzz.zar").c_str());
            rmdir((root + "/gui").c_str());
            rmdir(root.c_str());
        });
    }
    return root;
}

bool writeInput(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

bool hugeJpeg(const uint8_t* data, size_t size)
{
    int32_t w = 0, h = 0;
    std::string err;
    return jpegSize(data, size, w, h, err) && uint64_t(w) * uint64_t(h) > kMaxJpegPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageKind kind = sniffImage(data, size);
    if (kind == ImageKind::Jpeg && hugeJpeg(data, size))
        return 0;
    const std::string& root = scratchRoot();
    if (!writeInput(root + "/gui/fuzz.zar", data, size))
        std::abort();
    ResourceIndex nothingMounted;
    UiFileIndex files = buildUiFileIndex(nothingMounted, root);
    std::string why;
    const Image& image = getImage(files, "gui/fuzz", &why);
    if (!image.valid) {
        check(!why.empty() && why.compare(0, 10, "gui/fuzz: ") == 0);
        if (kind == ImageKind::Unknown || kind == ImageKind::Bmp)
            check(why == std::string("gui/fuzz: unsupported image format (") + kindName(kind) + ")");
        return 0;
    }
    check(kind == ImageKind::Zar || kind == ImageKind::Png || kind == ImageKind::Jpeg);
    check(why.empty() && image.width >= 1 && image.height >= 1);
    check(image.pixels.size() == uint64_t(image.width) * uint64_t(image.height) * 4);
    check(&getImage(files, "gui/fuzz") == &image);
    return 0;
}
