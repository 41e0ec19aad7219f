#include "app/imagedump.h"

#include <cstdio>

#include "common/imagefile.h"
#include "common/png.h"
#include "ui/interface.h"

namespace {

struct DumpRequest {
    std::string name;
    std::string output; // empty: print only
};

// Split at the last ":" unless it ends the argument: the name may hold
// colons of its own, the output file may not.
DumpRequest splitRequest(const std::string& arg)
{
    size_t colon = arg.rfind(':');
    if (colon == std::string::npos || colon + 1 == arg.size())
        return {arg, ""};
    return {arg.substr(0, colon), arg.substr(colon + 1)};
}

// The kind and size of the file the name stands for, through the same
// ".zar" fallback getImage uses.
const char* fileKind(const UiFileIndex& files, const std::string& name, size_t& size)
{
    std::vector<uint8_t> bytes;
    std::string err;
    size = 0;
    if (!readUiFile(files, imageFileName(files, name), bytes, err))
        return kindName(ImageKind::Unknown);
    size = bytes.size();
    return kindName(sniffImage(bytes.data(), bytes.size()));
}

bool dumpOne(Interface* ui, const DumpRequest& request)
{
    const char* name = request.name.c_str();
    size_t size = 0;
    const char* kind = ui ? fileKind(ui->files, request.name, size) : kindName(ImageKind::Unknown);
    const Image* image = ui ? &getImage(ui->files, request.name) : nullptr;
    if (!image || !image->valid) {
        std::printf("IMAGE %-34s %-6s FAILED\n", name, kind);
        return false;
    }
    std::printf("IMAGE %-34s %-6s %dx%d %zu bytes\n", name, kind, image->width, image->height, size);
    if (request.output.empty())
        return true;
    std::string err;
    if (!writePng(request.output, image->width, image->height, image->pixels, err)) {
        std::printf("IMAGE %-34s write %s: %s\n", name, request.output.c_str(), err.c_str());
        return false;
    }
    std::printf("IMAGE %-34s wrote %s\n", name, request.output.c_str());
    return true;
}

} // namespace

size_t runImageDumps(Interface* ui, const std::vector<std::string>& args)
{
    if (ui && !ui->ready)
        ui = nullptr;
    size_t failures = 0;
    for (const std::string& arg : args)
        failures += dumpOne(ui, splitRequest(arg)) ? 0 : 1;
    return failures;
}
