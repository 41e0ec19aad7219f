/*
 * Loads a mission into a World in a fixed order, each step reading fields the earlier ones set.
 * readMissionData reads and inflates the file, reads the map layout and locates the entity file;
 * loadMissionTiles builds directories and loads tile prototypes from that layout;
 * placeMissionTiles places them and starts the summary; readMissionScript appends the script
 * clause. Only an unreadable file, a failed inflate or a bad map layout stops loadMission.
 */
#include "data/mission.h"

#include <cstdlib>

#include "common/bytereader.h"
#include "common/resources.h"
#include "common/strformat.h"

void locateEntityFile(World& w)
{
    // Cleared first so that every early return leaves the world without an entity file, with the
    // reason in entityFileError.
    w.hasEntityFile = false;
    int64_t at = findBlock(w.blob, "<entity_file>", 0);
    if (at < 0) {
        w.entityFileError = "no <entity_file> section";
        return;
    }
    ByteReader r(w.blob);
    r.seek(uint64_t(at));
    EntityFile f;
    // On failure the partly read file is dropped, so the world never holds half an entity file.
    if (!readEntityFile(r, f, w.entityFileError))
        return;
    w.entityFile = std::move(f);
    w.hasEntityFile = true;
    w.entityFileError.clear();
    // The blob is kept split three ways: the bytes before the section, the section itself from
    // start to end, and the bytes after it.
    w.entityFileStart = uint64_t(at);
    w.entityFileEnd = r.tell();
    w.beforeEntityFile.assign(w.blob.begin(), w.blob.begin() + int64_t(at));
    w.afterEntityFile.assign(w.blob.begin() + int64_t(r.tell()), w.blob.end());
}

bool readMissionData(World& w, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                     std::string& err)
{
    w.missionPath = path;
    w.options = options;
    std::vector<uint8_t> file;
    // The map layout is required. The entity file is not, so it is located afterwards and cannot
    // make this return false.
    if (!index.readFile(path, file, err) || !inflateWorld(file, w.blob, err) || !readMapLayout(w.blob, w.layout, err))
        return false;
    locateEntityFile(w);
    return true;
}

void loadMissionTiles(World& w, ResourceIndex& index)
{
    w.tileDirectory = buildAssetDirectory(index, w.options.tilesRoot, "tiles/", ".til");
    // Reset so that templates cached for an earlier mission do not carry over.
    w.templates = EntityTemplates{};
    indexEntityFiles(w.templates, index, w.options.entsRoot);
    // Animated tiles load only when the environment variable is set, whatever its value.
    w.prototypes = loadTilePrototypes(w.layout, w.tileDirectory, index, w.prototypeCounts,
                                      std::getenv("KESTRUNE_ANIM_TILES") != nullptr);
}

RoofRule missionRoofRule(const World& w)
{
    const MissionOptions& o = w.options;
    RoofRule roof{o.insideGiven, o.insideX, o.insideY, o.insideZ, o.insideK};
    // The missing y is taken from the layout at the point's x and z, so the layout must already be
    // read.
    if (roof.active && !o.insideYGiven)
        roof.y = insidePointY(w.layout, roof.x, roof.z);
    return roof;
}

void placeMissionTiles(World& w)
{
    ScreenBounds bounds;
    // The summary is assigned here, not appended, so this must run before readMissionScript adds
    // to it.
    w.placed = placeTiles(w.layout, w.prototypes, missionRoofRule(w), bounds, w.placeCounts);
    w.screenAny = bounds.any;
    w.screenMinX = bounds.minX, w.screenMinY = bounds.minY, w.screenMaxX = bounds.maxX, w.screenMaxY = bounds.maxY;
    const PrototypeCounts& pc = w.prototypeCounts;
    w.summary = strformat("tiles %zu/%zu protos (%zu animated), %zu placed (%zu invisible, %zu roof)", pc.loaded,
                          pc.loaded + pc.failed, pc.animated, w.placeCounts.placed, w.placeCounts.invisible,
                          w.placeCounts.roof);
}

void readMissionScript(World& w)
{
    w.script = MissionScriptWorld{};
    w.script.path = w.missionPath;
    std::string why;
    // A script that fails to read does not fail the mission; the reason goes into the summary
    // instead.
    w.scriptLoaded = readScriptWorld(w.blob, w.script, why);
    w.summary += w.scriptLoaded ? "; " + w.script.summary : "; script: " + why;
}

bool loadMission(World& w, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                 std::string& err)
{
    if (!readMissionData(w, index, path, options, err))
        return false;
    loadMissionTiles(w, index);
    placeMissionTiles(w);
    readMissionScript(w);
    w.missionLoaded = true;
    return true;
}
