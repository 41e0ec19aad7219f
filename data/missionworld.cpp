/*
 * Inflates a mission's world file and reads its script-side blocks from the inflated blob by
 * searching for each tag, not by walking the stream in order. Each reader finds its tag's
 * occurrences with findBlock, rereads the header through a Block, and checks the reader's failed
 * state after each record. A short record ends that reader and keeps the records read before it.
 * readScriptWorld runs the readers in a set order, because the alignment matrix is searched from
 * the last team and music is read where the last ambient sound ends. Only trigger errors fail the
 * whole read.
 */
#include "data/missionworld.h"

#include <cstdio>

#include "common/bytereader.h"
#include "common/strformat.h"
#include "common/compress.h"
#include "common/fail.h"
#include "common/resources.h"
#include "data/proptext.h"

namespace {

// Upper bounds on counts read from the file, checked before any loop so that a corrupt count is
// rejected rather than driving a long read.
constexpr uint32_t kMaxAmbientFiles = 256;
constexpr uint32_t kMaxOtherFiles = 64;
constexpr uint32_t kMaxMusic = 32;
constexpr uint32_t kMaxTriggers = 100000;
constexpr uint32_t kMaxObjects = 10000;

// A reader over the whole blob, standing on a block found by search; the
// block's own header is read again.
struct Block {
    ByteReader r;
    std::string tag;
    uint32_t version = 0;

    // The reader spans the whole blob, so a record's fields may run on into whatever bytes follow
    // the block.
    Block(std::span<const uint8_t> blob, int64_t at) : r(blob)
    {
        r.seek(uint64_t(at));
        r.readTagVersion(tag, version);
    }
};

// Offsets of every occurrence of `tag`, each search starting one byte after
// the previous find.
std::vector<int64_t> occurrences(std::span<const uint8_t> blob, std::string_view tag)
{
    std::vector<int64_t> found;
    // Restarting one byte after each find also catches overlapping matches, and the loop ends once
    // findBlock returns -1.
    for (int64_t at = findBlock(blob, tag, 0); at >= 0; at = findBlock(blob, tag, uint64_t(at) + 1))
        found.push_back(at);
    return found;
}

void readFloats(ByteReader& r, float* out, int n, bool gameValue)
{
    for (int i = 0; i < n; i++) {
        float v = r.readF32();
        // Values flagged as game values go through finiteOrZero; the others, such as a zone's
        // tint, are kept as read.
        out[i] = gameValue ? finiteOrZero(v) : v;
    }
}

bool readTexts(ByteReader& r, uint32_t limit, std::vector<std::string>& out)
{
    uint32_t n = r.readU32();
    // Returns before clearing out, so a bad or over-limit count leaves the previous list
    // untouched.
    if (r.failed() || n > limit)
        return false;
    out.clear();
    // Stops at the first failed read. The strings read before it stay in out, but the result is
    // false.
    for (uint32_t i = 0; i < n && !r.failed(); i++)
        out.push_back(r.readLenString());
    return !r.failed();
}

void readZones(std::span<const uint8_t> blob, MissionScriptWorld& w)
{
    for (int64_t at : occurrences(blob, "<world_zone>")) {
        Block b(blob, at);
        Zone z;
        readFloats(b.r, z.tint, 3, false);
        z.name = b.r.readLenString();
        readFloats(b.r, z.min, 3, true);
        readFloats(b.r, z.max, 3, true);
        z.flag = b.r.readU8();
        // A short zone ends the scan, so later zones are not read even if they are complete.
        if (b.r.failed())
            return;
        w.zones.push_back(std::move(z));
    }
}

// The k-th "<PInfoH>" belongs to the k-th "<Player>" when it lies after it.
void readPlayers(std::span<const uint8_t> blob, MissionScriptWorld& w)
{
    std::vector<int64_t> players = occurrences(blob, "<Player>");
    std::vector<int64_t> infos = occurrences(blob, "<PInfoH>");
    for (size_t k = 0; k < players.size(); k++) {
        Block b(blob, players[k]);
        MissionPlayer p;
        p.name = b.r.readLenString();
        p.side = int32_t(b.r.readU32());
        if (b.r.failed())
            return;
        // Pairing is by position only. When there are fewer infos than players, or the k-th info
        // lies before the k-th player, the player keeps its default team.
        if (k < infos.size() && infos[k] > players[k]) {
            Block info(blob, infos[k]);
            // The team word is read at a fixed 13 bytes past the info header. A failed read leaves
            // the team unchanged.
            info.r.seek(info.r.tell() + 13);
            uint16_t team = info.r.readU16();
            if (!info.r.failed())
                p.team = team;
        }
        w.players.push_back(std::move(p));
    }
}

int64_t readTeams(std::span<const uint8_t> blob, MissionScriptWorld& w)
{
    // Returns the offset of the last team read, or -1 when there is none; readAlignment searches
    // from there.
    int64_t last = -1;
    for (int64_t at : occurrences(blob, "<Team>")) {
        Block b(blob, at);
        Team t;
        t.name = b.r.readLenString();
        t.flag = b.r.readU8();
        // Unlike zones, a short team breaks the loop, so last still points at the last complete
        // team.
        if (b.r.failed())
            break;
        w.teams.push_back(std::move(t));
        last = at;
    }
    return last;
}

// The matrix is the 81 bytes just before "<speechList>", searched from the
// last team block, which is where the game's editor writes it.
void readAlignment(std::span<const uint8_t> blob, int64_t lastTeam, MissionScriptWorld& w)
{
    // With no teams the search starts at the top of the blob.
    int64_t at = findBlock(blob, "<speechList>", lastTeam < 0 ? 0 : uint64_t(lastTeam));
    // An offset below 81, including -1 when the tag is absent, leaves too few bytes before it, so
    // the matrix keeps its values.
    if (at < 81)
        return;
    // Fills row by row: with the tag at 200, bytes 119 to 199 are read, and byte 129 (i = 10)
    // lands at row 1, column 1.
    for (int i = 0; i < 81; i++)
        w.alignment[i / 9][i % 9] = int8_t(blob[size_t(at - 81 + i)]);
}

std::string unlessNone(std::string s)
{
    // Only ASCII capitals are folded, so "None" and "NONE" become empty. Any other text is
    // returned with its case kept.
    std::string lower = s;
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return lower == "none" ? "" : s;
}

void readSpeech(std::span<const uint8_t> blob, MissionScriptWorld& w)
{
    for (int64_t at : occurrences(blob, "<speech_node>")) {
        Block b(blob, at);
        SpeechNode n;
        n.flag = b.r.readU8() != 0;
        n.name = b.r.readLenString();
        for (SpeechLine& l : n.lines) {
            // Each line slot reads two strings; a "none" in either means no line or no event.
            l.line = unlessNone(b.r.readLenString());
            l.event = unlessNone(b.r.readLenString());
        }
        n.extra = b.r.readLenString();
        if (b.r.failed())
            return;
        // As with zones, a short node ends the scan.
        w.speechNodes.push_back(std::move(n));
    }
}

bool readAmbient(ByteReader& r, AmbientSound& a)
{
    a.name = r.readLenString();
    a.id = r.readU32();
    a.randomOrder = r.readU8() != 0;
    if (!readTexts(r, kMaxAmbientFiles, a.files))
        return false;
    // The remaining fields are not checked one by one; the caller checks the reader once after the
    // whole record.
    a.positional = r.readU8() != 0;
    readFloats(r, a.position, 3, true);
    a.nearDistance = r.readU32();
    a.farDistance = r.readU32();
    a.volume = r.readU32();
    a.volumeVariation = finiteOrZero(r.readF32());
    a.reserved = r.readF32();
    a.continuous = r.readU8() != 0;
    a.minDelay = r.readU32();
    a.maxDelay = r.readU32();
    a.timeOfDay = r.readU32();
    r.seek(r.tell() + 17);
    a.timeOfDayMatch = r.readU8();
    a.zone = r.readLenString();
    return readTexts(r, kMaxOtherFiles, a.otherFiles);
}

void readMusic(ByteReader& r, MissionScriptWorld& w)
{
    r.readU32();
    std::string name = r.readLenString();
    uint32_t n = r.readU32();
    // Music starts right after the last ambient sound: one u32 is skipped, then a name and a track
    // count. A name of 64 or more characters, or too many tracks, leaves music unset.
    if (r.failed() || name.size() >= 64 || n > kMaxMusic)
        return;
    w.musicName = name;
    for (uint32_t i = 0; i < n; i++)
        w.musicList.push_back(r.readLenString());
    // A short track list is dropped entirely, while the name already stored is kept.
    if (r.failed())
        w.musicList.clear();
}

void readAmbientSounds(std::span<const uint8_t> blob, MissionScriptWorld& w)
{
    // Holds where the last good ambient record ended; it stays 0 until a record succeeds.
    uint64_t end = 0;
    for (int64_t at : occurrences(blob, "<ambientSound>")) {
        Block b(blob, at);
        AmbientSound a;
        if (!readAmbient(b.r, a) || b.r.failed())
            break;
        w.ambientSounds.push_back(std::move(a));
        end = b.r.tell();
    }
    // With no ambient sound there is nothing to anchor the music to, so it is not read.
    if (w.ambientSounds.empty())
        return;
    ByteReader r(blob);
    r.seek(end);
    readMusic(r, w);
}

void readObjectives(std::span<const uint8_t> blob, MissionScriptWorld& w)
{
    for (int64_t at : occurrences(blob, "<mnob>")) {
        Block b(blob, at);
        MinimapObjective o;
        o.a = b.r.readU32();
        o.b = b.r.readU32();
        o.text = b.r.readLenString();
        o.c = b.r.readU32();
        o.d = b.r.readU32();
        o.e = b.r.readU32();
        if (b.r.failed())
            return;
        w.objectives.push_back(std::move(o));
    }
}

bool readObjects(ByteReader& r, const Trigger& t, const char* kind, std::vector<ScriptObject>& out,
                 std::string& err)
{
    uint32_t n = r.readU32();
    if (r.failed() || n > kMaxObjects)
        return fail(err, "trigger '" + t.name + "': bad " + kind + " count");
    for (uint32_t i = 0; i < n; i++) {
        ScriptObject o;
        o.name = r.readLenString();
        std::string why;
        // why stays empty only when both the name and the property set read; only then is blocking
        // taken from the properties.
        if (r.failed())
            why = "truncated script object name";
        else if (readPropertySet(r, o.properties, why))
            getBool(o.properties, "blocking", o.blocking);
        if (!why.empty())
            return fail(err, "trigger '" + t.name + "' " + kind + " " + std::to_string(i) + ": " + why);
        out.push_back(std::move(o));
    }
    return true;
}

uint32_t eventMask(const Trigger& t)
{
    uint32_t mask = 0;
    for (const ScriptObject& c : t.conditions) {
        // Each recognised condition name sets its own bit, so a Skill and a Speech condition give
        // 6. A trigger with none of them gets 1, which the dump shows as not event-driven.
        if (c.name == "Skill Use Occured")
            mask |= 2;
        else if (c.name == "Speech Occured")
            mask |= 4;
        else if (c.name == "Right Click on Tab")
            mask |= 8;
    }
    return mask ? mask : 1;
}

bool readTrigger(ByteReader& r, size_t index, Trigger& t, std::string& err)
{
    std::string tag;
    r.readTagVersion(tag, t.version);
    if (tag != "<Trigger>")
        return fail(err, "trigger " + std::to_string(index) + ": expected <Trigger>, got '" + tag + "'");
    t.name = r.readLenString();
    t.delay = finiteOrZero(r.readF32());
    t.nextCheck = finiteOrZero(r.readF32());
    t.active = r.readU8() != 0;
    // Version 1 has no repeating byte. Version 3 carries one extra string, which is read and
    // dropped.
    t.repeating = t.version >= 2 ? r.readU8() != 0 : false;
    if (t.version == 3)
        r.readLenString();
    if (!readObjects(r, t, "action", t.actions, err) || !readObjects(r, t, "condition", t.conditions, err))
        return false;
    t.eventMask = eventMask(t);
    // A trigger starts running exactly when it is stored as active.
    t.running = t.active;
    return true;
}

bool readTriggers(std::span<const uint8_t> blob, MissionScriptWorld& w, std::string& err)
{
    int64_t at = findBlock(blob, "<TriggerManager>", 0);
    // A missing trigger manager is not an error: the world simply has no triggers.
    if (at < 0)
        return true;
    Block b(blob, at);
    uint32_t count = b.r.readU32();
    if (b.r.failed() || count > kMaxTriggers)
        return fail(err, "implausible trigger count");
    for (uint32_t i = 0; i < count; i++) {
        Trigger t;
        // Triggers are read back to back from one reader. The first bad one fails the whole script
        // read and names its index.
        if (!readTrigger(b.r, i, t, err))
            return false;
        w.triggers.push_back(std::move(t));
    }
    return true;
}

} // namespace

int64_t findBlock(std::span<const uint8_t> blob, std::string_view tag, uint64_t from)
{
    // The game's own search wants a byte after the NUL; keep its bound.
    if (blob.empty())
        return -1;
    // An empty blob returns -1 before trimming. Otherwise the last byte is left out, so any match
    // has at least one byte after it.
    return findCString(blob.first(blob.size() - 1), tag, from);
}

bool inflateWorld(std::span<const uint8_t> file, std::vector<uint8_t>& blob, std::string& err, uint64_t inflateCap)
{
    ByteReader r(file);
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    if (r.failed() || tag != "<world>")
        return fail(err, "not a world file");
    uint32_t announced = r.readU32();
    // The second header word is read and ignored.
    r.readU32();
    if (r.failed())
        return fail(err, "truncated <world> header");
    // An announced size with bit 31 set is passed to inflateZlib as 0.
    if (announced & 0x80000000u)
        announced = 0;
    std::string why;
    if (inflateZlib(file.subspan(r.tell()), announced, blob, why, inflateCap))
        return true;
    // The format has one word for every stream fault.
    if (why == "inflateInit failed" || why == "inflate output too large")
        return fail(err, why);
    return fail(err, "zlib inflate error");
}

bool readScriptWorld(std::span<const uint8_t> blob, MissionScriptWorld& w, std::string& err)
{
    readZones(blob, w);
    readPlayers(blob, w);
    // Teams must be read before the alignment matrix, which is searched from the last team's
    // offset.
    readAlignment(blob, readTeams(blob, w), w);
    readSpeech(blob, w);
    readAmbientSounds(blob, w);
    readObjectives(blob, w);
    // Only triggers can fail here. The world then keeps what the other readers added, loaded stays
    // false and no summary is set.
    if (!readTriggers(blob, w, err))
        return false;
    w.summary = strformat("script: %zu triggers, %zu zones, %zu players, %zu teams, %zu speech nodes, %zu minimap "
                       "objectives",
                       w.triggers.size(), w.zones.size(), w.players.size(), w.teams.size(), w.speechNodes.size(),
                       w.objectives.size());
    w.loaded = true;
    return true;
}

bool readMissionWorld(const std::string& path, MissionScriptWorld& world, std::string& err)
{
    std::vector<uint8_t> file, blob;
    if (!readFile(path, file, err) || !inflateWorld(file, blob, err))
        return false;
    // The path is stored only after the file has been read and inflated.
    world.path = path;
    return readScriptWorld(blob, world, err);
}

bool alignmentAt(const MissionScriptWorld& w, size_t row, size_t column, int8_t& value)
{
    // Indices outside 9 by 9 return false and leave value unchanged.
    if (row >= 9 || column >= 9)
        return false;
    value = w.alignment[row][column];
    return true;
}

const Zone* findZone(const MissionScriptWorld& w, std::string_view name)
{
    for (const Zone& z : w.zones)
        if (z.name == name)
            return &z;
    return nullptr;
}

std::string dumpMissionScript(const MissionScriptWorld& w)
{
    std::string out = w.path + "\n";
    out += "\nteams:\n";
    for (size_t i = 0; i < w.teams.size(); i++)
        out += "  " + std::to_string(i) + " " + w.teams[i].name + "\n";
    out += "alignment matrix (row = actor's team, column = the other; <0 hostile):\n     ";
    for (size_t i = 0; i < w.teams.size(); i++)
        out += strformat("%4zu", i);
    out += "\n";
    // One row and column per team. Past 9 teams alignmentAt returns false, so those cells print 0.
    for (size_t row = 0; row < w.teams.size(); row++) {
        out += strformat("%3zu: ", row);
        for (size_t col = 0; col < w.teams.size(); col++) {
            int8_t v = 0;
            alignmentAt(w, row, col, v);
            out += strformat("%4d", int(v));
        }
        out += "   " + w.teams[row].name + "\n";
    }
    out += "\nplayers:\n";
    for (size_t i = 0; i < w.players.size(); i++) {
        const MissionPlayer& p = w.players[i];
        // A team index outside the team list prints as "?".
        const char* team = p.team >= 0 && size_t(p.team) < w.teams.size() ? w.teams[size_t(p.team)].name.c_str() : "?";
        out += strformat("  %2zu %-28s side=%d team=%d (%s)\n", i, p.name.c_str(), p.side, p.team, team);
    }
    out += "\nzones:\n";
    for (const Zone& z : w.zones)
        out += strformat("  %-16s [%.1f %.1f %.1f] .. [%.1f %.1f %.1f]\n", z.name.c_str(), double(z.min[0]),
                      double(z.min[1]), double(z.min[2]), double(z.max[0]), double(z.max[1]), double(z.max[2]));
    out += "\ntriggers:\n";
    for (size_t i = 0; i < w.triggers.size(); i++) {
        const Trigger& t = w.triggers[i];
        // The event-driven note appears whenever some condition set a mask bit other than 1.
        out += strformat("\n[%02zu] \"%s\"  delay=%gs %s%s\n", i, t.name.c_str(), double(t.delay),
                      t.repeating ? "repeating" : "one-shot", t.eventMask != 1 ? "  (event-driven)" : "");
        for (const ScriptObject& c : t.conditions)
            out += "    IF   " + scriptObjectText(c.name, c.properties) + "\n";
        for (const ScriptObject& a : t.actions)
            out += "    DO   " + scriptObjectText(a.name, a.properties) + "\n";
    }
    return out;
}
