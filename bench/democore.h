#pragma once
// The demo core written into a temporary folder for the run and mounted, so
// the frame benchmarks measure the demo mission every player first sees.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/resources.h"
#include "tools/mkdemo/demo.h"

struct DemoCore {
    std::string dir, mission; // mission: demo01's path
    ResourceIndex index;
    bool ok = false;

    DemoCore()
    {
        dir = (std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(getpid()))).string();
        std::string err, errors;
        if (!writeDemoCore(dir + "/core", &err)) {
            std::fprintf(stderr, "demo: %s\n", err.c_str());
            return;
        }
        index.mountRoot(dir + "/core", errors);
        mission = dir + "/core/campaigns/missions/core/demo01.mis";
        ok = true;
    }
    ~DemoCore()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    DemoCore(const DemoCore&) = delete;
    DemoCore& operator=(const DemoCore&) = delete;
};

// One per benchmark program, written on first use.
inline DemoCore& demoCore()
{
    static DemoCore core;
    return core;
}
