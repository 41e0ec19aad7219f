#include "data/mission.h"

#include "common/bytereader.h"
#include "common/resources.h"

void locateEntityFile(World& w)
{
    w.hasEntityFile = false;
    int64_t at = findBlock(w.blob, "<entity_file>", 0);
    if (at < 0) {
        w.entityFileError = "no <entity_file> section";
        return;
    }
    ByteReader r(w.blob);
    r.seek(uint64_t(at));
    EntityFile f;
    if (!readEntityFile(r, f, w.entityFileError))
        return;
    w.entityFile = std::move(f);
    w.hasEntityFile = true;
    w.entityFileError.clear();
    w.entityFileStart = uint64_t(at);
    w.entityFileEnd = r.tell();
    w.beforeEntityFile.assign(w.blob.begin(), w.blob.begin() + int64_t(at));
    w.afterEntityFile.assign(w.blob.begin() + int64_t(r.tell()), w.blob.end());
}

bool loadMission(World& w, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                 std::string& err)
{
    w.missionPath = path;
    w.options = options;
    std::vector<uint8_t> file;
    if (!index.readFile(path, file, err) || !inflateWorld(file, w.blob, err))
        return false;
    // The map layout is read from the same data here once tile files load.
    locateEntityFile(w);
    indexEntityFiles(w.templates, index, options.entsRoot);

    w.script = MissionScriptWorld{};
    w.script.path = path;
    std::string why;
    w.scriptLoaded = readScriptWorld(w.blob, w.script, why);
    w.summary += w.scriptLoaded ? "; " + w.script.summary : "; script: " + why;
    w.missionLoaded = true;
    return true;
}
