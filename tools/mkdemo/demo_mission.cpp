/*
 * Makes the demo entity templates and the demo mission file, each maker returning a path with its
 * bytes. Humans share one builder that nests the statistics and a Human trait. demoMission puts
 * the map, an entity placement file, a zone, three player blocks each followed by its pinfo, two
 * teams, an alignment matrix and a trigger script into one world file. The placement slots name
 * template paths made by the makers here, so those paths must agree.
 */
#include "demo_mission.h"

#include "demo_tiles.h"
#include "kit/esh.h"
#include "kit/world.h"

namespace {

struct Stats {
  int strength, perception, endurance, charisma, intelligence, agility, luck;
};

// Puts the seven statistics under "Stats" and a true "Human" flag under "OTraits".
kit::Esh attributes(const Stats& s) {
  kit::Esh stats;
  stats.integer("strength", s.strength)
      .integer("perception", s.perception)
      .integer("endurance", s.endurance)
      .integer("charisma", s.charisma)
      .integer("intelligence", s.intelligence)
      .integer("agility", s.agility)
      .integer("luck", s.luck);
  kit::Esh traits;
  traits.boolean("Human", true);
  kit::Esh attrs;
  attrs.nested("Stats", stats).nested("OTraits", traits);
  return attrs;
}

// A recruitable human: the two demo recruits differ in name and statistics.
kit::TreeEntry human(const std::string& path, const std::string& name, const std::string& internal,
                     const Stats& stats) {
  kit::Esh props;
  props.text("Display Name", name)
      .text("Internal Name", internal)
      .text("Sprite", "sprites/demo/human.spr")
      .text("Race Type", "Human")
      .nested("Attributes", attributes(stats))
      .remap("Team", 0x00404080, 0x00202040, 0x00606090, 0, 0);
  return {.path = path, .data = kit::entFile("Actor", props)};
}

// Leaves out EntPath when the path is empty, as for the spawn point and waypoint slots, which name
// no template.
kit::Esh slot(const std::string& entPath, float x, float y, float z) {
  kit::Esh props;
  if (!entPath.empty()) props.text("EntPath", entPath);
  props.frame("frame", x, y, z);
  return props;
}

kit::Blob demoEntityFile() {
  kit::EntityFileSpec spec;
  spec.version = 3;
  spec.classes = {"SpawnPoint", "Light", "Actor", "Container", "WayPoint"};
  // The class argument indexes spec.classes: 0 is SpawnPoint, 1 Light, 2 Actor, 3 Container and 4
  // WayPoint.
  auto live = [](uint16_t n, uint16_t cls, kit::Esh props) { return kit::SlotSpec{n, 0, cls, std::move(props)}; };
  // Slot 5 has class value 65535 and no properties, not an index into classes.
  spec.slots = {
      live(1, 0, slot("", 16, 0, 16).integer("Player Index", 1)),
      live(2, 1, slot("entities/demo/lamp.ent", 14, 2.5f, 14)),
      live(3, 1, slot("entities/demo/torch.ent", 20, 1.5f, 8)),
      live(4, 2, slot("entities/recruits/ash.ent", 15, 0, 14).integer("Player Index", 1)),
      {5, 0, 65535, {}},
      live(6, 2, slot("entities/demo/raider.ent", 24, 0, 24).integer("Player Index", 2).integer("animationRotation", 4)),
      live(7, 3, slot("entities/demo/crate.ent", 13, 0, 18)),
      live(8, 4, slot("", 24, 0, 8)),
  };
  return kit::entityFileBytes(spec);
}

kit::ScriptObjectSpec setVariable(const std::string& name, const std::string& value) {
  return {"Set Variable", kit::Esh().text("Variable", name).text("Value", value)};
}

// Intro checks an "Always" condition after a delay of 1 and sets intro to seen. Greeting repeats,
// waiting on the speech node "hello" with a delay of 0.5, and sets greeted to yes.
kit::Blob demoScript() {
  kit::TriggerSpec intro;
  intro.version = 2;
  intro.name = "Intro";
  intro.delay = 1;
  intro.conditions = {{"Always", {}}};
  intro.actions = {setVariable("intro", "seen")};
  kit::TriggerSpec greeting;
  greeting.version = 3;
  greeting.name = "Greeting";
  greeting.delay = 0.5f;
  greeting.repeating = 1;
  greeting.conditions = {{"Speech Occured", kit::Esh().text("Node", "hello")}};
  greeting.actions = {setVariable("greeted", "yes")};
  return kit::triggerManagerBlock({intro, greeting});
}

}  // namespace

// The statistics follow the field order of Stats, from strength to luck.
kit::TreeEntry demoAsh() { return human("entities/recruits/ash.ent", "Ash", "ash", {6, 5, 5, 4, 5, 6, 5}); }

kit::TreeEntry demoWren() { return human("entities/recruits/wren.ent", "Wren", "wren", {5, 6, 5, 5, 6, 5, 5}); }

kit::TreeEntry demoRaider() { return human("entities/demo/raider.ent", "Raider", "raider", {5, 5, 5, 5, 5, 5, 5}); }

kit::TreeEntry demoCrate() {
  return {.path = "entities/demo/crate.ent",
          .data = kit::entFile("Container", kit::Esh().text("Sprite", "sprites/demo/crate.spr"))};
}

kit::TreeEntry demoLamp() {
  kit::Esh props;
  props.text("Display Name", "Lamp").boolean("On", true).real("Radius (meters)", 4.0f).vector3("Color1", 1, 0.85f, 0.6f);
  return {.path = "entities/demo/lamp.ent", .data = kit::entFile("Light", props)};
}

kit::TreeEntry demoTorch() {
  kit::Esh props;
  props.real("Radius (meters)", 3.0f)
      .vector3("Color1", 1, 0.6f, 0.3f)
      .text("Intensity string (a-z)", "abcdcb")
      .integer("Rate of change (ms)", 100);
  return {.path = "entities/demo/torch.ent", .data = kit::entFile("Light", props)};
}

// Two teams hostile to each other; player 0 stays neutral to everyone, so the
// squad is player 1 and the raiders player 2.
kit::TreeEntry demoMission() {
  // Only the two entries between indices 0 and 1 are set, to -1; every other pair stays 0.
  int8_t matrix[9][9] = {};
  matrix[0][1] = matrix[1][0] = -1;
  kit::WorldBlob blob;
  // Each player block is directly followed by its pinfo block.
  blob.add(demoMap())
      .add(demoEntityFile())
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
      .add(demoScript());
  return {.path = "campaigns/missions/core/demo01.mis", .data = kit::worldFile(blob.data)};
}
