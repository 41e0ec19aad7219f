/*
 * Builds world data with the kit writers and checks the mission reader against it: inflateWorld
 * unpacks the compressed <world> container, readScriptWorld turns the script blocks into a
 * MissionScriptWorld, dumpMissionScript lists that world as text, and loadMission reads a whole
 * .mis file from disk, including its embedded entity file. demoBlob is the shared fixture, and
 * readScript wraps the reader while checking its success flag against the expected outcome. In the
 * damage cases a broken zone, sound or player pairing shortens only its own list, while a broken
 * trigger fails the whole read with a message naming that trigger.
 */
#include <gtest/gtest.h>

#include "common/resources.h"
#include "data/mission.h"
#include "data/missionworld.h"
#include "kit/bytes.h"
#include "kit/esh.h"
#include "kit/world.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills a trigger spec from its parts; the version decides whether a repeating byte is written and
// read, as the version 1 case further down shows. The skipped field gets fixed text that none of
// the expectations look for, so its content does not matter.
kit::TriggerSpec trigger(std::string name, uint32_t version, float delay, uint8_t repeating,
                         std::vector<kit::ScriptObjectSpec> conditions, std::vector<kit::ScriptObjectSpec> actions)
{
    kit::TriggerSpec t;
    t.name = std::move(name);
    t.version = version;
    t.delay = delay;
    t.repeating = repeating;
    t.skipped = "skipped text";
    t.conditions = std::move(conditions);
    t.actions = std::move(actions);
    return t;
}

// The three properties come out under "DO" in this order in the listing, Variable and Value quoted
// and blocking as true, and the reader sets the action's blocking flag, which the block test
// checks on the second trigger.
kit::ScriptObjectSpec setVariable(const char* name, const char* value)
{
    return {"Set Variable", kit::Esh().text("Variable", name).text("Value", value).boolean("blocking", true)};
}

// Joins two encoded blocks so one add call carries both and the music block starts right where the
// ambient sound ends, with nothing between them.
Bytes followedBy(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A small world with one of every script block; the music block follows the
// last ambient sound directly.
kit::WorldBlob demoBlob()
{
    // Only teams 0 and 1 exist, so only the top-left 2 by 2 corner reaches the listing; the rest
    // of the 9 by 9 table stays 0.
    int8_t matrix[9][9] = {};
    // Hostility is set in both cells, so the listing prints -1 in row 0 column 1 and in row 1
    // column 0.
    matrix[0][1] = matrix[1][0] = -1;
    kit::AmbientSpec wind;
    wind.name = "wind";
    wind.id = 7;
    wind.files = {"sound/wind1.wav", "sound/wind2.wav"};
    wind.zone = "House";
    kit::SpeechSpec hello;
    hello.name = "hello";
    hello.lines = {{"Hello there.", "NONE"}, {"Bye.", "bye"}};
    kit::WorldBlob blob;
    // Each player block is followed by its pinfo block, whose number becomes that player's team,
    // while the player block's own number becomes the side: Raiders end up side=1 team=1. The
    // zone's six numbers are its min and max corners, listed as [12.0 0.0 12.0] .. [20.0 3.0
    // 20.0]. The "Always" condition leaves Intro at event mask 1, while "Speech Occured" gives
    // Greeting mask 4 and the "(event-driven)" tag.
    blob.add(kit::emptyMapManager())
        .add(kit::zoneBlock("House", 12, 0, 12, 20, 3, 20))
        .add(kit::playerBlock("Neutral", 0))
        .add(kit::pinfoBlock(0))
        .add(kit::playerBlock("Squad", 0))
        .add(kit::pinfoBlock(0))
        .add(kit::playerBlock("Raiders", 1))
        .add(kit::pinfoBlock(1))
        .add(kit::teamBlock("Wardens"))
        .add(kit::teamBlock("Scavengers"))
        .add(kit::alignmentAndSpeechList(matrix))
        .add(kit::speechNodeBlock(hello))
        .add(followedBy(kit::ambientBlock(wind), kit::musicBlock("calm", {"music/a.mp3", "music/b.mp3"})))
        .add(kit::mnobBlock(1, 2, "Find the house", 3, 4, 5))
        .add(kit::triggerManagerBlock({
            trigger("Intro", 2, 1, 0, {{"Always", {}}}, {setVariable("intro", "seen")}),
            trigger("Greeting", 3, 0.5f, 1, {{"Speech Occured", kit::Esh().text("Node", "hello")}},
                    {setVariable("greeted", "yes")}),
        }));
    return blob;
}

MissionScriptWorld readScript(const Bytes& blob, std::string& err, bool expectOk = true)
{
    // The path is what the listing prints on its first line. The world is returned even when
    // reading fails, so callers can still look at err; the EXPECT only reports a mismatch with
    // expectOk and does not stop the test.
    MissionScriptWorld w;
    w.path = "demo01.mis";
    EXPECT_EQ(readScriptWorld(blob, w, err), expectOk) << err;
    return w;
}

// Each case must either inflate to exactly the demo blob or fail with its one message. The
// announced size in the header makes no difference: zero, 2^31-1 and a value with bit 31 set all
// inflate the same.
TEST(MissionWorld, InflatesTheContainer)
{
    Bytes blob = demoBlob().data;
    Bytes file = kit::worldFile(blob);
    // Dropping the last 10 bytes cuts the compressed stream itself, so the header still passes and
    // the failure comes from zlib.
    Bytes cut(file.begin(), file.end() - 10);
    Bytes wrongTag = file;
    // Overwriting bytes 1 and 2 keeps the tag's length but makes it something other than <world>.
    wrongTag[1] = 'W';
    wrongTag[2] = 'R';
    Bytes noWords;
    // Tag, version 70 and a single word with nothing after it; this is reported as a truncated
    // header rather than a stream error.
    kit::putTagVersion(noWords, "<world>", 70);
    kit::putU32(noWords, 5);
    struct Case {
        const char* what;
        Bytes file;
        // Limit on the inflated size: 256u << 20 is 268435456 bytes, far above the demo blob,
        // while the last case sets it one byte below the blob so the output cannot fit.
        uint64_t cap;
        std::string error;
    } cases[] = {
        {"sound", file, 256u << 20, ""},
        {"announcing nothing", kit::worldFile(blob, 70, 0), 256u << 20, ""},
        {"announcing 2^31-1", kit::worldFile(blob, 70, 0x7FFFFFFF), 256u << 20, ""},
        {"bit 31", kit::worldFile(blob, 70, 0x80000010), 256u << 20, ""},
        {"not a world", wrongTag, 256u << 20, "not a world file"},
        {"no words", noWords, 256u << 20, "truncated <world> header"},
        {"cut stream", cut, 256u << 20, "zlib inflate error"},
        {"over the cap", file, blob.size() - 1, "inflate output too large"},
    };
    for (const Case& c : cases) {
        Bytes out;
        std::string err;
        bool ok = inflateWorld(c.file, out, err, c.cap);
        EXPECT_EQ(ok, c.error.empty()) << c.what;
        EXPECT_EQ(err, c.error) << c.what;
        if (ok) {
            EXPECT_EQ(out, blob) << c.what;
            EXPECT_EQ(out.capacity(), blob.size()) << c.what; // the announced size did not stick
        }
    }
}

// The summary counts each list; three players come from three player blocks although only two
// teams exist.
TEST(MissionWorld, ReadsEveryScriptBlock)
{
    std::string err;
    MissionScriptWorld w = readScript(demoBlob().data, err);
    EXPECT_EQ(w.summary, "script: 2 triggers, 1 zones, 3 players, 2 teams, 1 speech nodes, 1 minimap objectives");
    ASSERT_EQ(w.zones.size(), 1u);
    EXPECT_EQ(w.zones[0].max[1], 3.0f);
    ASSERT_EQ(w.players.size(), 3u);
    EXPECT_EQ(w.players[2].team, 1);
    EXPECT_EQ(w.players[2].side, 1);
    int8_t v = 0;
    // alignmentAt reports through v and returns false for a row outside the 9 by 9 table, as row 9
    // is.
    EXPECT_TRUE(alignmentAt(w, 0, 1, v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(alignmentAt(w, 9, 0, v));
    ASSERT_EQ(w.speechNodes.size(), 1u);
    EXPECT_EQ(w.speechNodes[0].lines[0].line, "Hello there.");
    // The line written with event "NONE" reads back with an empty event, while "bye" is kept as
    // written.
    EXPECT_EQ(w.speechNodes[0].lines[0].event, "");
    EXPECT_EQ(w.speechNodes[0].lines[1].event, "bye");
    // Index 2 exists although only two lines were written, and its text is empty.
    EXPECT_EQ(w.speechNodes[0].lines[2].line, "");
    ASSERT_EQ(w.ambientSounds.size(), 1u);
    EXPECT_EQ(w.ambientSounds[0].files.size(), 2u);
    EXPECT_EQ(w.ambientSounds[0].zone, "House");
    EXPECT_EQ(w.musicName, "calm");
    EXPECT_EQ(w.musicList, (std::vector<std::string>{"music/a.mp3", "music/b.mp3"}));
    ASSERT_EQ(w.objectives.size(), 1u);
    // e holds the last of the six mnob numbers, 5.
    EXPECT_EQ(w.objectives[0].e, 5u);
    ASSERT_EQ(w.triggers.size(), 2u);
    EXPECT_EQ(w.triggers[0].eventMask, 1u);
    EXPECT_EQ(w.triggers[1].eventMask, 4u);
    EXPECT_TRUE(w.triggers[1].repeating);
    EXPECT_TRUE(w.triggers[1].actions[0].blocking);
    // findZone returns a pointer into w.zones itself.
    EXPECT_EQ(findZone(w, "House"), &w.zones[0]);
}

// The expected text fixes the whole layout: team and player indexes, the 2 by 2 corner of the
// matrix with team names, player names padded to a column, zone corners with one decimal,
// two-digit trigger numbers, delays as 1s and 0.5s, and "(event-driven)" only on the trigger whose
// condition is an event.
TEST(MissionWorld, Listing)
{
    std::string err;
    MissionScriptWorld w = readScript(demoBlob().data, err);
    EXPECT_EQ(dumpMissionScript(w), "demo01.mis\n"
                                    "\nteams:\n"
                                    "  0 Wardens\n"
                                    "  1 Scavengers\n"
                                    "alignment matrix (row = actor's team, column = the other; <0 hostile):\n"
                                    "        0   1\n"
                                    "  0:    0  -1   Wardens\n"
                                    "  1:   -1   0   Scavengers\n"
                                    "\nplayers:\n"
                                    "   0 Neutral                      side=0 team=0 (Wardens)\n"
                                    "   1 Squad                        side=0 team=0 (Wardens)\n"
                                    "   2 Raiders                      side=1 team=1 (Scavengers)\n"
                                    "\nzones:\n"
                                    "  House            [12.0 0.0 12.0] .. [20.0 3.0 20.0]\n"
                                    "\ntriggers:\n"
                                    "\n[00] \"Intro\"  delay=1s one-shot\n"
                                    "    IF   Always\n"
                                    "    DO   Set Variable\n"
                                    "         Variable = \"intro\"\n"
                                    "         Value = \"seen\"\n"
                                    "         blocking = true\n"
                                    "\n[01] \"Greeting\"  delay=0.5s repeating  (event-driven)\n"
                                    "    IF   Speech Occured\n"
                                    "         Node = \"hello\"\n"
                                    "    DO   Set Variable\n"
                                    "         Variable = \"greeted\"\n"
                                    "         Value = \"yes\"\n"
                                    "         blocking = true\n");
}

TEST(MissionWorld, DamagedBlocksShortenTheirLists)
{
    // Players and their team words are paired in step: an early "<PInfoH>"
    // does not belong to the first player, who keeps team 0.
    kit::WorldBlob pairing;
    // Blocks run pinfo 5, a, b, pinfo 6, c: pinfo 5 comes before any player and is dropped, pinfo
    // 6 goes to b, the player just before it, and a and c keep 0.
    pairing.add(kit::pinfoBlock(5)).add(kit::playerBlock("a", 0)).add(kit::playerBlock("b", 0));
    pairing.add(kit::pinfoBlock(6)).add(kit::playerBlock("c", 0));
    std::string err;
    MissionScriptWorld w = readScript(pairing.data, err);
    ASSERT_EQ(w.players.size(), 3u);
    EXPECT_EQ((std::vector<int32_t>{w.players[0].team, w.players[1].team, w.players[2].team}),
              (std::vector<int32_t>{0, 6, 0}));

    // The matrix needs 81 bytes before "<speechList>".
    kit::WorldBlob early;
    // 40 filler bytes are fewer than the 81 a 9 by 9 matrix needs, so the matrix is not read and
    // every entry stays 0.
    early.data.assign(40, 0x11);
    kit::putTagVersion(early.data, "<speechList>", 1);
    early.data.push_back(0);
    w = readScript(early.data, err);
    // v starts at 1, so the check shows alignmentAt wrote 0 into it rather than leaving it alone.
    int8_t v = 1;
    alignmentAt(w, 0, 0, v);
    EXPECT_EQ(v, 0);

    // An ambient sound announcing 257 files is dropped with every later one,
    // and no music is read without a sound.
    kit::AmbientSpec ok, tooMany;
    ok.name = "ok";
    tooMany.name = "bad";
    // The third sound is well formed, yet only the first is kept because reading stops at the
    // second.
    tooMany.fileCount = 257;
    kit::WorldBlob sounds;
    sounds.add(kit::ambientBlock(ok)).add(kit::ambientBlock(tooMany)).add(kit::ambientBlock(ok));
    w = readScript(sounds.data, err);
    EXPECT_EQ(w.ambientSounds.size(), 1u);
    kit::WorldBlob noSound;
    // A music block with no ambient sound before it leaves musicName empty.
    noSound.add(kit::musicBlock("calm", {}));
    w = readScript(noSound.data, err);
    EXPECT_EQ(w.musicName, "");

    // A cut zone ends the list; the zones before it stay.
    Bytes zones = kit::WorldBlob().add(kit::zoneBlock("a", 0, 0, 0, 1, 1, 1)).data;
    Bytes cutZone = kit::zoneBlock("b", 0, 0, 0, 1, 1, 1);
    // The second zone loses its last 6 bytes and a single zero byte follows, so its data ends
    // early.
    zones.insert(zones.end(), cutZone.begin(), cutZone.end() - 6);
    zones.push_back(0);
    w = readScript(zones, err);
    EXPECT_EQ(w.zones.size(), 1u);
}

// Each case fails the whole read. A message names the trigger by its quoted name once that is
// read, and by index when the tag itself is wrong, as trigger 1 shows. A trigger count of 100001,
// or 10001 actions or conditions, is rejected as a count before any entry is read.
TEST(MissionWorld, TriggerErrorsFailTheScript)
{
    kit::TriggerSpec v1 = trigger("Old", 1, 2, 1, {}, {});
    kit::TriggerSpec wrongTag = trigger("x", 2, 1, 0, {}, {});
    wrongTag.tag = "<Trigga>";
    kit::TriggerSpec manyActions = trigger("Busy", 2, 1, 0, {}, {});
    manyActions.actionCount = 10001;
    kit::TriggerSpec manyConditions = trigger("Picky", 2, 1, 0, {}, {});
    manyConditions.conditionCount = 10001;
    // The condition's property block claims 3 records but holds none, so the message names
    // condition 0 and the missing record header.
    kit::TriggerSpec badObject = trigger("Broken", 2, 1, 0, {{"Cond", kit::Esh()}}, {});
    badObject.conditions[0].props.countOverride = 3;
    kit::TriggerSpec cutName = trigger("Cut", 2, 1, 0, {}, {});
    cutName.actionCount = 1;
    struct Case {
        const char* what;
        Bytes blob;
        std::string error;
    } cases[] = {
        {"implausible", kit::WorldBlob().add(kit::triggerManagerBlock({}, 100001)).data, "implausible trigger count"},
        {"tag", kit::WorldBlob().add(kit::triggerManagerBlock({v1, wrongTag})).data,
         "trigger 1: expected <Trigger>, got '<Trigga>'"},
        {"actions", kit::WorldBlob().add(kit::triggerManagerBlock({manyActions})).data,
         "trigger 'Busy': bad action count"},
        {"conditions", kit::WorldBlob().add(kit::triggerManagerBlock({manyConditions})).data,
         "trigger 'Picky': bad condition count"},
        {"object", kit::WorldBlob().add(kit::triggerManagerBlock({badObject})).data,
         "trigger 'Broken' condition 0: truncated <esh> record header"},
    };
    for (const Case& c : cases) {
        std::string err;
        readScript(c.blob, err, false);
        EXPECT_EQ(err, c.error) << c.what;
    }
    // A trigger with version 1 has no repeating byte.
    std::string err;
    // v1 was written with repeating set to 1, yet a version 1 trigger has no repeating byte, so
    // the flag reads false; with no conditions the mask stays 1.
    MissionScriptWorld w = readScript(kit::WorldBlob().add(kit::triggerManagerBlock({v1})).data, err);
    ASSERT_EQ(w.triggers.size(), 1u);
    EXPECT_FALSE(w.triggers[0].repeating);
    EXPECT_EQ(w.triggers[0].eventMask, 1u);
    // A condition named like an event in another case does not make the trigger event-driven.
    kit::TriggerSpec lower = trigger("L", 2, 1, 0, {{"speech occured", {}}}, {});
    w = readScript(kit::WorldBlob().add(kit::triggerManagerBlock({lower})).data, err);
    EXPECT_EQ(w.triggers[0].eventMask, 1u);
}

// The inner entity file sits inside the payload of a type 99 record in an earlier block. The
// loader takes the first place the entity-file data appears, so Inner's classes are read and
// Actor's file is not.
TEST(MissionWorld, EntityFileIsTheFirstTagFound)
{
    kit::EntityFileSpec inner;
    inner.slots = {{0, 0, 0, kit::Esh()}};
    inner.classes = {"Inner"};
    kit::EntityFileSpec real;
    real.classes = {"Actor"};
    real.slots = {{0, 0, 0, kit::Esh().text("EntPath", "a.ent")}};
    // The tag also stands inside an earlier block's payload; that one is read.
    Bytes hidden = kit::Esh().raw("blob", 99, kit::entityFileBytes(inner)).bytes();
    kit::WorldBlob blob;
    blob.add(kit::emptyMapManager()).add(hidden).add(kit::entityFileBytes(real));
    testing_support::TempDir t;
    ASSERT_TRUE(testing_support::writeBytes(t / "m.mis", std::string(reinterpret_cast<const char*>(kit::worldFile(blob.data).data()),
                                                                   kit::worldFile(blob.data).size())));
    ResourceIndex index;
    World w;
    std::string err;
    ASSERT_TRUE(loadMission(w, index, t / "m.mis", MissionOptions{}, err)) << err;
    ASSERT_TRUE(w.hasEntityFile) << w.entityFileError;
    EXPECT_EQ(w.entityFile.classes, (std::vector<std::string>{"Inner"}));
    // The blob splits into the bytes before the entity file, the entity file's own span and the
    // bytes after it, and the three lengths add up to the whole blob.
    EXPECT_EQ(w.beforeEntityFile.size(), w.entityFileStart);
    EXPECT_EQ(w.beforeEntityFile.size() + (w.entityFileEnd - w.entityFileStart) + w.afterEntityFile.size(),
              blob.data.size());
    // The map manager is empty and there are no script blocks, so every count in the summary is 0.
    EXPECT_EQ(w.summary, "tiles 0/0 protos (0 animated), 0 placed (0 invisible, 0 roof); script: 0 triggers, 0 zones, 0 players, 0 teams, 0 speech nodes, 0 minimap objectives");

    // A file holding only "<wrld>" fails with the same message as the wrong-tag inflate case.
    ASSERT_TRUE(testing_support::writeBytes(t / "bad.mis", "<wrld>"));
    World bad;
    EXPECT_FALSE(loadMission(bad, index, t / "bad.mis", MissionOptions{}, err));
    EXPECT_EQ(err, "not a world file");
}

} // namespace
