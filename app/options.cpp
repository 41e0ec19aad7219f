/*
 * Turns the command-line words into an AppState through one table of options. Each table entry
 * gives the option's name, whether it takes no argument, a required one or an optional one, its
 * usage words and a handler that writes the state. parseCommandLine looks each word up in the
 * table, takes the word's argument and calls the handler, and words not in the table become the
 * mission path unless they start with "--". The usage text, the list of names and optionArgument
 * are all built from the same table, so an entry added there appears in each of them. Per-frame
 * event options are stored as "N:verb:args" strings.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Flag takes no argument, Value always takes the next word, and OptionalValue takes the next word
// only when that word does not start with "-".
enum class Kind { Flag, Value, OptionalValue };

// A handler returns false with the stderr text (possibly empty) for a bad
// argument; the run then ends with exit code 2.
using Apply = bool (*)(AppState& s, std::string_view name, const std::string& v, std::string& msg);

// One row of the option table; a null apply marks a help entry, which prints the usage and ends
// the parse with exit code 0.
struct Option {
    const char* name;
    Kind kind;
    const char* form;  // argument form for the usage text
    const char* words; // a few words for the usage text
    Apply apply;
};

// Decimal from the start of the text; trailing text ignored, no text gives 0.
int64_t number(const std::string& v)
{
    return std::strtoll(v.c_str(), nullptr, 10);
}

// Exactly n comma-separated integers: each present and followed by "," but
// the last; whatever follows the last is ignored.
bool coords(const std::string& v, int n, int64_t* out)
{
    // The explicit digit check after the optional sign rejects what strtoll would otherwise accept
    // or skip, such as leading spaces or an empty field. For example, "640,480" with n = 2 gives
    // 640 and 480, and "1,2,3" with n = 2 also succeeds because the ",3" is ignored.
    const char* p = v.c_str();
    for (int i = 0; i < n; i++) {
        const char* digits = p + (*p == '-' || *p == '+');
        if (*digits < '0' || *digits > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        out[i] = std::strtoll(p, &end, 10);
        p = end;
        if (i + 1 < n) {
            if (*p != ',')
                return false;
            p++;
        }
    }
    return true;
}

bool bad(std::string& msg, const char* text)
{
    msg = text;
    return false;
}

// A named level or a single digit picks a table entry, and the factor is that entry's reciprocal:
// "hard" gives 1/1.3, about 0.77, and "4" gives 0.2. Any other text is read as a number, so "2.5"
// gives 2.5. Text that is zero, negative, not finite or not a number, such as "abc", falls back to
// 1.0.
double difficultyFactor(const std::string& v)
{
    static const double table[] = {0.7, 1.0, 1.3, 2.0, 5.0};
    double entry = 0;
    if (v == "easy")
        entry = table[0];
    else if (v == "normal")
        entry = table[1];
    else if (v == "hard")
        entry = table[2];
    else if (v.size() == 1 && v[0] >= '0' && v[0] <= '4')
        entry = table[v[0] - '0'];
    double factor = entry > 0 ? 1.0 / entry : std::strtod(v.c_str(), nullptr);
    return std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

int32_t clampRunMode(int64_t v)
{
    // Values outside 0..2 are pinned to the nearest end, so 7 gives 2 and -1 gives 0.
    return int32_t(v < 0 ? 0 : v > 2 ? 2 : v);
}

bool setRoot(AppState& s, std::string_view name, const std::string& v, std::string&)
{
    // --tiles, --sprites and --ents each set one root, while --assets sets all three plus the
    // assets root. Later words win, so --assets followed by --tiles keeps the separate tiles root,
    // but --tiles followed by --assets loses it.
    if (name == "--tiles")
        s.tilesRoot = v;
    else if (name == "--sprites")
        s.spritesRoot = v;
    else if (name == "--ents")
        s.entsRoot = v;
    else
        s.tilesRoot = s.spritesRoot = s.entsRoot = s.assetsRoot = v;
    return true;
}

bool setSize(AppState& s, std::string_view, const std::string& v, std::string& msg)
{
    int64_t wh[2];
    // Both sides must lie within 64..16384. A bad value ends the run with exit code 2 and no
    // message text, and "--size --hud" fails this way because --hud is taken as the argument.
    if (!coords(v, 2, wh) || wh[0] < 64 || wh[0] > 16384 || wh[1] < 64 || wh[1] > 16384)
        return bad(msg, "");
    s.width = int32_t(wh[0]);
    s.height = int32_t(wh[1]);
    return true;
}

bool setInside(AppState& s, std::string_view, const std::string& v, std::string& msg)
{
    int64_t c[3];
    // The three-number form is tried first, because the two-number check would also accept "x,y,z"
    // and read it as x and y. With two numbers, y becomes 0 and insideYGiven records that it was
    // not given.
    if (coords(v, 3, c)) {
        s.insideX = c[0], s.insideY = c[1], s.insideZ = c[2], s.insideYGiven = true;
    } else if (coords(v, 2, c)) {
        s.insideX = c[0], s.insideY = 0, s.insideZ = c[1], s.insideYGiven = false;
    } else {
        return bad(msg, "--inside wants x,z or x,y,z\n");
    }
    s.insideGiven = true;
    return true;
}

bool setCentre(AppState& s, std::string_view, const std::string& v, std::string& msg)
{
    int64_t c[3];
    // As with --inside, the three-number form is tried first; the two-number form sets y to 0, and
    // there is no flag to say that y was left out.
    if (coords(v, 3, c))
        s.centreX = c[0], s.centreY = c[1], s.centreZ = c[2];
    else if (coords(v, 2, c))
        s.centreX = c[0], s.centreY = 0, s.centreZ = c[1];
    else
        return bad(msg, "--centre wants x,z or x,y,z\n");
    s.centreGiven = true;
    return true;
}

bool setTime(AppState& s, std::string_view, const std::string& v, std::string& msg)
{
    int64_t hm[2];
    size_t colon = v.find(':');
    // The colon is replaced by a comma so that coords can read both parts: "07:30" becomes
    // "07,30", which gives 7 and 30. "7:5" is accepted as 7:05, while "24:00" and "12:60" are
    // rejected.
    if (colon == std::string::npos || !coords(v.substr(0, colon) + "," + v.substr(colon + 1), 2, hm) || hm[0] < 0 ||
        hm[0] > 23 || hm[1] < 0 || hm[1] > 59)
        return bad(msg, "--time wants HH:MM\n");
    s.timeGiven = true;
    s.timeHour = int32_t(hm[0]);
    s.timeMinute = int32_t(hm[1]);
    return true;
}

bool setLightBase(AppState& s, std::string_view, const std::string& v, std::string& msg)
{
    // "game" is taken as another name for "white", and both give the value 2.
    if (v == "clock")
        s.lightBase = 0;
    else if (v == "map")
        s.lightBase = 1;
    else if (v == "white" || v == "game")
        s.lightBase = 2;
    else
        return bad(msg, "--light-base wants clock, map or white\n");
    return true;
}

bool setShotEvery(AppState& s, std::string_view, const std::string& v, std::string& msg)
{
    size_t colon = v.find(':');
    if (colon == std::string::npos)
        return bad(msg, "--shot-every wants T:<prefix>\n");
    // The part before the colon goes through number, so a non-numeric period such as "x:shot"
    // gives 0. The prefix is taken as written and may be empty.
    s.shotEvery = number(v.substr(0, colon));
    s.shotEveryPrefix = v.substr(colon + 1);
    return true;
}

bool setVolumes(AppState& s, std::string_view, const std::string& v, std::string&)
{
    static const int32_t defaults[4] = {100, 60, 100, 100};
    size_t start = 0;
    // Each of the four slots starts at its default and is replaced only by a field that holds a
    // number. For example, "80,,50" traces to 80, then 60 (the empty field), then 50, then 100 (no
    // field left). Setting start past the end marks the text as used up, and that check must come
    // before substr, which throws when its start lies beyond the size.
    for (int i = 0; i < 4; i++) {
        s.volumes[i] = defaults[i];
        if (start > v.size())
            continue;
        size_t comma = v.find(',', start);
        std::string field = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int64_t n;
        if (coords(field, 1, &n))
            s.volumes[i] = int32_t(n);
        start = comma == std::string::npos ? v.size() + 1 : comma + 1;
    }
    // The flag is set even when no field held a number.
    s.audioVolumesGiven = true;
    return true;
}

bool setSquad(AppState& s, std::string_view, const std::string& v, std::string&)
{
    // Clearing first means a repeated --squad replaces the earlier list. Empty items are dropped,
    // so "a,,b," gives the list a, b.
    s.squad.clear();
    size_t start = 0;
    while (start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            s.squad.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// Per-frame events are stored as N:<verb>:<args>.
std::string normaliseEvent(std::string_view verb, const std::string& v)
{
    // Puts the verb after the frame number, so "12:3" with the verb "attack" becomes
    // "12:attack:3". Callers make sure a colon is present before calling this.
    size_t colon = v.find(':');
    return v.substr(0, colon) + ":" + std::string(verb) + ":" + v.substr(colon + 1);
}

bool addMouseEvent(AppState& s, std::string_view name, const std::string& v, std::string&)
{
    // An argument without ":" is kept as it is; it can never fire.
    s.mouseEvents.push_back(v.find(':') == std::string::npos ? v : normaliseEvent(name.substr(2), v));
    return true;
}

bool addGameEvent(AppState& s, std::string_view name, const std::string& v, std::string& msg)
{
    if (v.find(':') == std::string::npos) {
        msg = std::string(name) + " wants N:<arg>\n";
        return false;
    }
    // "--seed-at" is stored under the verb "seed", and every other name loses its "--". For
    // example, "--move" with "30:100,200" becomes "30:move:100,200".
    s.gameEvents.push_back(normaliseEvent(name == "--seed-at" ? "seed" : name.substr(2), v));
    return true;
}

bool addInterfaceEvent(AppState& s, std::string_view name, const std::string& v, std::string& msg)
{
    if (v.find(':') == std::string::npos) {
        msg = std::string(name) + " wants N:<arg>\n";
        return false;
    }
    // Cutting five characters removes "--ui-", so "--ui-click" with "5:10,20" becomes
    // "5:click:10,20".
    s.interfaceEvents.push_back(normaliseEvent(name.substr(5), v));
    return true;
}

bool addVehicleEvent(AppState& s, std::string_view, const std::string& v, std::string& msg)
{
    if (v.find(':') == std::string::npos)
        return bad(msg, "--vehicle wants N:<verb>:<args>\n");
    // The argument already has the form N:verb:args, so it goes into the game events unchanged;
    // only the first colon is checked.
    s.gameEvents.push_back(v);
    return true;
}

// These lambdas capture nothing, so each one converts to the Apply function pointer that the table
// holds.
#define FLAG(field) [](AppState& s, std::string_view, const std::string&, std::string&) { s.field = true; return true; }
#define TEXT(field) [](AppState& s, std::string_view, const std::string& v, std::string&) { s.field = v; return true; }
#define LIST(field)                                                                                                    \
    [](AppState& s, std::string_view, const std::string& v, std::string&) {                                           \
        s.field.push_back(v);                                                                                          \
        return true;                                                                                                   \
    }

// The order of this table sets the order of the usage text and of optionNames. findOption returns
// the first entry whose name matches exactly.
const Option kOptions[] = {
    {"--help", Kind::Flag, "", "this text", nullptr},
    {"-h", Kind::Flag, "", "this text", nullptr},
    // asset roots and resources (the first three share one usage line)
    {"--tiles", Kind::Value, "<d>", "", setRoot},
    {"--sprites", Kind::Value, "<d>", "", setRoot},
    {"--ents", Kind::Value, "<d>", "", setRoot},
    {"--assets", Kind::Value, "<core>", "the core folder: all asset roots and the archives", setRoot},
    {"--gui", Kind::Value, "<d>", "root of gui/ and locale/ (default: the ents root)", TEXT(guiRoot)},
    {"--archive", Kind::Value, "<file.mgt>", "one more archive over the core folder (repeatable)", LIST(archives)},
    {"--resources-verbose", Kind::Flag, "", "list every mount", FLAG(resourcesVerbose)},
    {"--save-dir", Kind::Value, "<d>", "save folder (default <assets>/user/save)", TEXT(saveDir)},
    // what to run
    {"--campaign", Kind::Flag, "", "start the campaign over the core folder", FLAG(campaign)},
    {"--campaign-dump", Kind::Flag, "", "print the campaign summary instead of running",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         // A summary dump still needs the campaign set-up, so campaign is set as well.
         s.campaign = s.campaignDump = true;
         return true;
     }},
    {"--headless", Kind::Flag, "", "no window; every frame is 33 ms", FLAG(headless)},
    {"--frames", Kind::Value, "N", "stop after N frames (implies --headless)",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         // A frame limit turns on headless mode, so each frame lasts 33 ms and the stop frame can
         // be reproduced. framesGiven stops --loot-dump from overriding this limit.
         s.frameLimit = number(v);
         s.headless = s.framesGiven = true;
         return true;
     }},
    {"--bench", Kind::Value, "N", "N frames with a moving camera (implies --headless)",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         // Like --frames, and it also turns on bench mode.
         s.frameLimit = number(v);
         s.bench = s.headless = s.framesGiven = true;
         return true;
     }},
    {"--no-ui", Kind::Flag, "", "no interface",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.interfaceEnabled = false;
         return true;
     }},
    {"--no-sound", Kind::Flag, "", "no audio",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.soundEnabled = false;
         return true;
     }},
    {"--no-script", Kind::Flag, "", "mission triggers off",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.scriptEnabled = false;
         return true;
     }},
    {"--no-ai", Kind::Flag, "", "AI off",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.aiEnabled = false;
         return true;
     }},
    {"--no-interp", Kind::Flag, "", "draw entities at their step positions",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.interpolate = false;
         return true;
     }},
    // game set-up
    {"--squad", Kind::Value, "e1,e2,..", "recruits placed at the spawn point", setSquad},
    {"--campaign-start", Kind::Flag, "", "campaign start set-up for a single mission", FLAG(campaignStart)},
    {"--issue", Kind::Flag, "", "quartermaster's first issue on",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.issue = 1;
         return true;
     }},
    {"--no-issue", Kind::Flag, "", "quartermaster's first issue off",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.issue = 0;
         return true;
     }},
    {"--run-mode", Kind::Value, "0|1|2", "walk, smart run or always run",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         // Out-of-range values are pinned rather than rejected, so "--run-mode 9" means 2.
         s.runMode = clampRunMode(number(v));
         s.runModeGiven = true;
         return true;
     }},
    {"--difficulty", Kind::Value, "easy|normal|hard|0..4|x", "difficulty (default normal)",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         s.difficulty = difficultyFactor(v);
         return true;
     }},
    {"--seed", Kind::Value, "S", "combat random seed",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         // number reads only the leading decimal digits, so "12abc" gives 12 and "abc" gives 0.
         s.seed = number(v);
         s.seedGiven = true;
         return true;
     }},
    // view
    {"--inside", Kind::Value, "x,z|x,y,z", "roof-fade reference point", setInside},
    {"--inside-k", Kind::Value, "K", "roof-fade radius scale",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         s.insideK = std::strtod(v.c_str(), nullptr);
         s.insideKGiven = true;
         return true;
     }},
    {"--time", Kind::Value, "HH:MM", "world clock", setTime},
    {"--lights", Kind::Value, "on|off", "map lights",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         // Any value other than "off" turns the lights on, including a misspelt one.
         s.lights = v != "off";
         return true;
     }},
    {"--light-base", Kind::Value, "clock|map|white", "lighting base", setLightBase},
    {"--markers", Kind::Flag, "", "draw markers", FLAG(markers)},
    {"--centre", Kind::Value, "x,z|x,y,z", "start the camera on that world point", setCentre},
    {"--center", Kind::Value, "x,z|x,y,z", "the same as --centre", setCentre},
    {"--size", Kind::Value, "w,h", "window size (default 1024,768)", setSize},
    {"--follow", Kind::Flag, "", "camera follows the lead", FLAG(follow)},
    {"--path", Kind::Flag, "", "draw paths", FLAG(showPath)},
    {"--hud", Kind::Flag, "", "debug HUD", FLAG(hud)},
    // output files
    {"--screenshot", Kind::Value, "<p.png>", "screenshot of the last frame", TEXT(screenshotPath)},
    {"--shot-at", Kind::Value, "N:<p.png>", "screenshot at frame N (repeatable)", LIST(shotAt)},
    {"--shot-every", Kind::Value, "T:<prefix>", "screenshot every T ticks", setShotEvery},
    {"--nav-png", Kind::Value, "<p.png>", "navigation grid as a picture", TEXT(navPng)},
    {"--manifest", Kind::Value, "<file>", "list the files read at start-up and stop", TEXT(manifestPath)},
    {"--resource-manifest", Kind::Value, "<file>", "list the archive members used", TEXT(resourceManifest)},
    {"--sprite-manifest", Kind::Value, "<file>", "list the sprite sequences used", TEXT(spriteManifest)},
    {"--audio-dump", Kind::Value, "<file.wav>", "mix offline into a WAV file", TEXT(audioDump)},
    {"--image-dump", Kind::Value, "<name[:out.png]>", "describe a picture, write it as PNG (repeatable)",
     LIST(imageDumps)},
    // traces
    {"--fps", Kind::Flag, "", "frames per second", FLAG(fps)},
    {"--trace", Kind::Flag, "", "animation trace at screenshots", FLAG(trace)},
    {"--trace-screen", Kind::Value, "i[,j...]", "screen anchors of these entities", TEXT(traceScreenText)},
    {"--trace-every", Kind::Value, "N", "movement trace every N frames",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         // A period also turns on the movement trace.
         s.traceEvery = number(v);
         s.traceMove = true;
         return true;
     }},
    {"--trace-move", Kind::Flag, "", "movement trace at screenshots", FLAG(traceMove)},
    {"--trace-combat", Kind::Flag, "", "combat trace",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         s.traceCombat = true;
         // Sets a period of 1 only when none is set yet, so --trace-every N keeps N whichever
         // order the two options come in.
         if (s.traceEvery == 0)
             s.traceEvery = 1;
         return true;
     }},
    {"--trace-ai", Kind::Flag, "", "AI trace", FLAG(traceAi)},
    {"--trace-detect", Kind::Flag, "", "detection log", FLAG(traceDetect)},
    {"--script-log", Kind::Flag, "", "trigger engine log", FLAG(scriptLog)},
    {"--audio-log", Kind::Flag, "", "audio log", FLAG(audioLog)},
    {"--audio-volumes", Kind::Value, "m,mu,sfx,sp", "the four volumes", setVolumes},
    // dumps and listings
    {"--triggers", Kind::Flag, "", "print the mission script", FLAG(triggers)},
    {"--ai-dump", Kind::Flag, "", "print the AI", FLAG(aiDump)},
    {"--entities", Kind::Flag, "", "print the entities", FLAG(entities)},
    {"--stats", Kind::Flag, "", "with --entities: statistics too", FLAG(stats)},
    {"--entity-dump", Kind::OptionalValue, "[filter]", "print the entity-file slots",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         // The filter is optional, so "--entity-dump m.mis" takes the mission file as the filter
         // and not as the mission path.
         s.entityDump = true;
         s.entityDumpFilter = v;
         return true;
     }},
    {"--loot-dump", Kind::Flag, "", "print containers, corpses and packs at the end",
     [](AppState& s, std::string_view, const std::string&, std::string&) {
         // Implies headless mode; parseCommandLine also sets a limit of one frame unless --frames
         // or --bench gave one.
         s.lootDump = s.headless = true;
         return true;
     }},
    {"--weapon-dump", Kind::OptionalValue, "[filter]", "print the weapon entity files",
     [](AppState& s, std::string_view, const std::string& v, std::string&) {
         s.weaponDump = true;
         s.weaponDumpFilter = v;
         return true;
     }},
    {"--ent-props", Kind::Value, "<file.ent>", "print an entity file's properties (repeatable)", LIST(entProps)},
    {"--hitcalc", Kind::Value, "a,t,weapon,gap[,mode]", "print a hit chance (repeatable)", LIST(hitcalc)},
    {"--vehicle-census", Kind::Flag, "", "print the vehicles of every mission", FLAG(vehicleCensus)},
    {"--farthest", Kind::Flag, "", "farthest reachable cell from the spawn point", FLAG(farthest)},
    {"--rand-move", Kind::Value, "player|all", "random moves for AI controllers (repeatable)", LIST(randMove)},
    // per-frame events
    {"--click", Kind::Value, "N:x,y[,shift][,ctrl][,right]", "click at frame N", addMouseEvent},
    {"--band", Kind::Value, "N:x0,y0,x1,y1", "band selection at frame N", addMouseEvent},
    {"--scroll", Kind::Value, "N:dx,dy", "scroll the camera at frame N", addMouseEvent},
    {"--attack", Kind::Value, "N:i", "the lead attacks entity i", addGameEvent},
    {"--mode", Kind::Value, "N:<mode>", "the lead's weapon mode", addGameEvent},
    {"--turnbased", Kind::Value, "N:on|off", "turn-based play on or off", addGameEvent},
    {"--endturn", Kind::Value, "N:1", "end the active turn", addGameEvent},
    {"--seed-at", Kind::Value, "N:S", "reseed the combat random generator", addGameEvent},
    {"--place", Kind::Value, "N:i,x,z", "put entity i at world x,z", addGameEvent},
    {"--hittest", Kind::Value, "N:target,count", "roll attacks of the lead", addGameEvent},
    {"--use", Kind::Value, "N:i", "the lead uses entity i", addGameEvent},
    {"--loot-take", Kind::Value, "N:row", "take a loot row", addGameEvent},
    {"--loot-put", Kind::Value, "N:row", "put a row back", addGameEvent},
    {"--loot-all", Kind::Value, "N:1", "take all loot", addGameEvent},
    {"--loot-close", Kind::Value, "N:1", "close the loot window", addGameEvent},
    {"--talk", Kind::Value, "N:i", "talk to entity i", addGameEvent},
    {"--skill", Kind::Value, "N:name[,i]", "use a skill", addGameEvent},
    {"--give", Kind::Value, "N:i,path[,count]", "put items into i's pack", addGameEvent},
    {"--hurt", Kind::Value, "N:i[,hp]", "set i's hit points", addGameEvent},
    {"--cursor", Kind::Value, "N:i|N:x,y", "name the cursor there", addGameEvent},
    {"--kill", Kind::Value, "N:tag", "kill the tagged unit", addGameEvent},
    {"--speech", Kind::Value, "N:tag=node", "force a speech node", addGameEvent},
    {"--setvar", Kind::Value, "N:name=value", "set a mission variable", addGameEvent},
    {"--teleport", Kind::Value, "N:tag,x,z", "put the tagged unit at world x,z", addGameEvent},
    {"--sentry", Kind::Value, "N:i,off|scout|on", "sentry mode of entity i", addGameEvent},
    {"--posture-at", Kind::Value, "N:i,Stand|Crouch|Prone", "stance of entity i", addGameEvent},
    {"--select", Kind::Value, "N:i", "select entity i only", addGameEvent},
    {"--move", Kind::Value, "N:x,z", "the lead walks to world x,z", addGameEvent},
    {"--run", Kind::Value, "N:x,z", "the lead runs to world x,z", addGameEvent},
    {"--posture", Kind::Value, "N:Stand|Crouch|Prone", "stance of the lead", addGameEvent},
    {"--vehicle", Kind::Value, "N:<verb>:<args>", "mount, dismount, drive or fire", addVehicleEvent},
    {"--ui-screen", Kind::Value, "N:<screen>", "open an interface screen", addInterfaceEvent},
    {"--ui-click", Kind::Value, "N:x,y", "interface click", addInterfaceEvent},
    {"--ui-hover", Kind::Value, "N:x,y", "interface pointer move", addInterfaceEvent},
    {"--ui-drag", Kind::Value, "N:x0,y0,x1,y1", "item drag", addInterfaceEvent},
    {"--ui-action", Kind::Value, "N:<action>", "interface action", addInterfaceEvent},
    {"--ui-press", Kind::Value, "N:x,y", "interface press", addInterfaceEvent},
    {"--ui-release", Kind::Value, "N:x,y", "interface release", addInterfaceEvent},
    {"--cam", Kind::Value, "N:<args>", "campaign event at frame N", LIST(campaignEvents)},
};

#undef FLAG
#undef TEXT
#undef LIST

const Option* findOption(const std::string& name)
{
    // The search is a linear scan over the whole table, comparing names exactly, so "-h" and
    // "--help" are separate rows and "--centre" and "--center" share one handler.
    for (const Option& o : kOptions)
        if (name == o.name)
            return &o;
    return nullptr;
}

} // namespace

std::vector<std::string> optionNames()
{
    // Lists every table name, including both help names and the three asset-root names, in table
    // order.
    std::vector<std::string> names;
    for (const Option& o : kOptions)
        names.push_back(o.name);
    return names;
}

OptionArgument optionArgument(const std::string& name)
{
    const Option* o = findOption(name);
    // Unknown names answer None, just as flags do.
    if (!o || o->kind == Kind::Flag)
        return OptionArgument::None;
    return o->kind == Kind::Value ? OptionArgument::Required : OptionArgument::Optional;
}

std::string usageText()
{
    // --sprites and --ents are skipped, and --tiles prints one combined line for all three. The
    // other rows print name, form and words, with no extra space when the form is empty, as in "
    // --hud   debug HUD". snprintf cuts off any row longer than 255 characters.
    std::string text = "usage: kestrune <file.mis> [options]\n"
                       "       kestrune --campaign [--assets <core>] [--save-dir <d>] [options]\n"
                       "       kestrune            with nothing else: find the game (or ask for\n"
                       "                          it) and start the campaign, as a double-click does\n";
    char line[256];
    for (const Option& o : kOptions) {
        std::string_view name = o.name;
        if (name == "--sprites" || name == "--ents")
            continue;
        if (name == "--tiles")
            std::snprintf(line, sizeof line, "  --tiles <d> --sprites <d> --ents <d>   asset roots (default %s)\n", "core");
        else
            std::snprintf(line, sizeof line, "  %s%s%s   %s\n", o.name, *o.form ? " " : "", o.form, o.words);
        text += line;
    }
    return text;
}

bool namesARunMode(const AppState& s)
{
    // True when the state names something to run or dump: a mission file, the campaign or its
    // dump, the vehicle census, or an image, weapon or entity-property dump.
    return !s.missionPath.empty() || s.campaign || s.campaignDump || s.vehicleCensus || !s.imageDumps.empty() ||
           s.weaponDump || !s.entProps.empty();
}

ParseResult parseCommandLine(const std::vector<std::string>& args)
{
    ParseResult r;
    // Each stop returns a copy of the result with proceed cleared, so the state parsed up to that
    // point goes back with the exit code and message.
    auto stop = [&r](int code, std::string message) {
        r.proceed = false;
        r.exitCode = code;
        r.message = std::move(message);
        return r;
    };
    // The loop starts at 1 because args[0] is the program name.
    for (size_t i = 1; i < args.size(); i++) {
        const std::string& arg = args[i];
        const Option* o = findOption(arg);
        if (!o) {
            // Only a "--" prefix marks an unknown option, so "-x" or any other word becomes the
            // mission path, and a later word replaces an earlier one.
            if (arg.compare(0, 2, "--") == 0)
                return stop(2, "unknown option " + arg + "\n");
            r.state.missionPath = arg;
            continue;
        }
        // Help stops the parse at once with exit code 0, and any words after it are not read.
        if (o->apply == nullptr)
            return stop(0, usageText());
        std::string value;
        if (o->kind == Kind::Value) {
            // A required argument is taken even when it looks like an option.
            if (i + 1 >= args.size())
                return stop(2, arg + " needs an argument\n");
            value = args[++i];
        } else if (o->kind == Kind::OptionalValue && i + 1 < args.size() && args[i + 1].compare(0, 1, "-") != 0) {
            value = args[++i];
        }
        std::string message;
        if (!o->apply(r.state, o->name, value, message))
            return stop(2, message);
    }
    // This check runs after the loop, so --loot-dump gets its one-frame limit whatever order it
    // has relative to other options, unless --frames or --bench set a limit.
    if (r.state.lootDump && !r.state.framesGiven)
        r.state.frameLimit = 1;
    return r;
}
