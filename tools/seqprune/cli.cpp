/*
 * Runs the seqprune command line: parseSeqpruneOptions turns the arguments into SeqpruneOptions,
 * and seqpruneMain picks one mode from them. Report and selftest hand their operands to
 * report.cpp. Trim mode reads the manifest and the input, trims, checks the result against the
 * input and only then writes it atomically, so a failing step leaves the output path untouched.
 * Errors go to stderr and set the exit code.
 */
#include "tools/seqprune/cli.h"

#include <cstdio>

#include "common/resources.h"
#include "tools/seqprune/atomicfile.h"
#include "tools/seqprune/report.h"
#include "tools/seqprune/trim.h"

namespace {

const char* const kUsage = "usage:\n"
                           "  seqprune --keep <manifest> [--drop-unreferenced] <in.spr> <out.spr>\n"
                           "  seqprune --report <file.spr>...\n"
                           "  seqprune --selftest <file.spr>...\n";

int complain(const std::string& path, const std::string& err)
{
    std::fprintf(stderr, "seqprune: %s: %s\n", path.c_str(), err.c_str());
    return 1;
}

// Called only after the output is written, so each warning refers to a file that exists.
void warnUnnameable(const std::string& in, const TrimStats& stats)
{
    for (const UnnameableSequence& q : stats.unnameable)
        std::fprintf(stderr, "seqprune: warning: %s: sequence %zu '%s' cannot be named in a manifest; "
                             "its collection was emptied\n",
                     in.c_str(), q.index, q.name.c_str());
}

// Without --keep the keep set has no names, so every referenced collection is kept and the run is
// a plain repack. keepUnreferenced stays true unless --drop-unreferenced was given.
int trimFile(const SeqpruneOptions& o)
{
    const std::string& in = o.operands[0];
    const std::string& outPath = o.operands[1];
    KeepSet keep;
    keep.keepUnreferenced = !o.dropUnreferenced;
    std::string err;
    if (!o.manifest.empty() && !readManifest(o.manifest, keep, err))
        return complain(o.manifest, err);
    std::vector<uint8_t> bytes, out;
    TrimStats stats;
    if (!readFile(in, bytes, err) || !trimSprite(bytes, keep, out, stats, err))
        return complain(in, err);
    // The output is checked against the original bytes before anything touches outPath, which may
    // be the input file itself.
    if (!verifyTrim(bytes, out, err))
        return complain(in, "output does not verify: " + err);
    if (!writeFileAtomically(outPath, out)) {
        std::fprintf(stderr, "seqprune: cannot write %s\n", outPath.c_str());
        return 1;
    }
    warnUnnameable(in, stats);
    std::printf("%s -> %s  %zu/%zu collections  %llu -> %llu bytes\n", in.c_str(), outPath.c_str(), stats.copied,
                stats.collections, (unsigned long long)stats.inBytes, (unsigned long long)stats.outBytes);
    return 0;
}

int reportFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        if (!reportSprite(path))
            return 1;
    return 0;
}

} // namespace

SeqpruneOptions parseSeqpruneOptions(const std::vector<std::string>& args)
{
    SeqpruneOptions o;
    // A "--keep" with no argument after it fails the first test and falls to the operand branch,
    // which names it explicitly.
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a == "--keep" && i + 1 < args.size())
            o.manifest = args[++i];
        else if (a == "--drop-unreferenced")
            o.dropUnreferenced = true;
        else if (a == "--report")
            o.report = true;
        else if (a == "--selftest")
            o.selftest = true;
        else if (a.empty() || a[0] != '-' || a == "--keep")
            o.operands.push_back(a);
        else {
            o.unknown = a;
            return o;
        }
    }
    return o;
}

int seqpruneMain(const std::vector<std::string>& args)
{
    SeqpruneOptions o = parseSeqpruneOptions(args);
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!o.unknown.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Order of tests: help, then an unknown option (exit 2), then report, then selftest. The
    // two-operand check applies only to trim. --report with no files returns 0.
    if (o.report)
        return reportFiles(o.operands);
    if (o.selftest)
        return selfTest(o.operands);
    if (o.operands.size() != 2) {
        std::fputs("seqprune: need <in.spr> <out.spr> (see --help)\n", stderr);
        return 2;
    }
    return trimFile(o);
}
