// Data readers beside the inflate that every load pays for the same bytes,
// so the ratio is what to watch (counter inflate_ratio on each reader):
//   BM_EntityFileRead  vs the inflate of that section   (target: at most 2x)
//   BM_ScriptWorldRead vs the inflate of that world     (target: at most 0.5x)
//   BM_FindPropertyMiss: a miss over 50 records, with its allocation count
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/bytereader.h"
#include "common/compress.h"
#include "data/entityfile.h"
#include "data/missionworld.h"
#include "data/properties.h"
#include "kit/bytes.h"
#include "kit/esh.h"
#include "kit/world.h"

namespace {

std::atomic<uint64_t> allocations{0};

} // namespace

// Counting every allocation lets the miss benchmark prove it allocates nothing.
// g++ cannot see that these deletes pair with the new below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

using Bytes = std::vector<uint8_t>;

kit::Esh twentyRecords(int seed)
{
    kit::Esh e;
    e.text("EntPath", "entities/demo/raider.ent").text("Display Name", "Raider " + std::to_string(seed));
    e.frame("frame", float(seed % 97), 0, float(seed % 89)).integer("Player Index", seed % 3);
    for (int i = 0; i < 16; i++)
        e.integer("value" + std::to_string(i), seed * 31 + i);
    return e;
}

const Bytes& entitySection()
{
    static const Bytes bytes = [] {
        kit::EntityFileSpec spec;
        spec.classes = {"Actor", "Light"};
        for (int s = 0; s < 5000; s++)
            spec.slots.push_back({uint16_t(s + 1), 0, uint16_t(s % 2), twentyRecords(s)});
        return kit::entityFileBytes(spec);
    }();
    return bytes;
}

// Seconds to inflate `packed` once, the peer each reader is compared with.
double inflateSeconds(const Bytes& packed, size_t size)
{
    auto start = std::chrono::steady_clock::now();
    const int rounds = 5;
    for (int i = 0; i < rounds; i++) {
        Bytes out;
        std::string err;
        inflateZlib(packed, size, out, err);
        benchmark::DoNotOptimize(out.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_EntityFileRead(benchmark::State& state)
{
    const Bytes& section = entitySection();
    const double inflate = inflateSeconds(kit::deflateZlib(section), section.size());
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ByteReader r(section);
        EntityFile f;
        std::string err;
        readEntityFile(r, f, err);
        benchmark::DoNotOptimize(f.slots.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["inflate_ratio"] = total / double(state.iterations()) / inflate;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(section.size()));
}

const Bytes& bigWorld()
{
    static const Bytes bytes = [] {
        kit::WorldBlob blob;
        blob.add(kit::emptyMapManager());
        for (int i = 0; i < 50; i++)
            blob.add(kit::zoneBlock("zone" + std::to_string(i), 0, 0, 0, 4, 3, 4));
        std::vector<kit::TriggerSpec> triggers;
        for (int i = 0; i < 200; i++) {
            kit::TriggerSpec t;
            t.name = "trigger" + std::to_string(i);
            t.conditions = {{"Always", {}}};
            t.actions = {{"Set Variable", kit::Esh().text("Variable", "v").text("Value", "x")}};
            triggers.push_back(t);
        }
        blob.add(kit::triggerManagerBlock(triggers));
        // Map geometry makes up most of a real world; it is scanned, not read.
        Bytes filler(5u << 20);
        uint32_t x = 1;
        for (uint8_t& b : filler) {
            x = x * 1103515245u + 12345u;
            b = uint8_t((x >> 16) % 61 + 1);
        }
        blob.data.insert(blob.data.begin(), filler.begin(), filler.end());
        return blob.data;
    }();
    return bytes;
}

void BM_ScriptWorldRead(benchmark::State& state)
{
    const Bytes& blob = bigWorld();
    const double inflate = inflateSeconds(kit::deflateZlib(blob), blob.size());
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        MissionScriptWorld w;
        std::string err;
        readScriptWorld(blob, w, err);
        benchmark::DoNotOptimize(w.triggers.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["inflate_ratio"] = total / double(state.iterations()) / inflate;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}

void BM_FindPropertyMiss(benchmark::State& state)
{
    kit::Esh e;
    for (int i = 0; i < 50; i++)
        e.integer("Property Number " + std::to_string(i), i);
    Bytes bytes = e.bytes();
    ByteReader r(bytes);
    PropertySet set;
    std::string err;
    readPropertySet(r, set, err);
    uint64_t before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(findProperty(set, "property number 50"));
    state.counters["allocations"] = double(allocations.load() - before);
}

} // namespace

BENCHMARK(BM_EntityFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptWorldRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPropertyMiss);
