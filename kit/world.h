#pragma once
// Mission world data: the script-world blocks, the "<world>" container and a
// blob builder that lays blocks out one after another.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/esh.h"

namespace kit {

using Blob = std::vector<uint8_t>;

Blob zoneBlock(const std::string& name, float x0, float y0, float z0, float x1, float y1, float z1,
               uint8_t flag = 0);
Blob playerBlock(const std::string& name, uint32_t side);
// 13 bytes the reader skips, then the team index.
Blob pinfoBlock(uint16_t team);
Blob teamBlock(const std::string& name, uint8_t flag = 0);
// The 81 alignment bytes (row-major 9 x 9) followed by the "<speechList>" header.
Blob alignmentAndSpeechList(const int8_t (&matrix)[9][9]);

struct SpeechSpec {
  std::string name{};
  std::vector<std::pair<std::string, std::string>> lines{};  // up to 6 (line, event); missing ones "None"
  uint8_t flag = 0;
  std::string extra{};
};
Blob speechNodeBlock(const SpeechSpec& s);

struct AmbientSpec {
  std::string name{};
  uint32_t id = 0;
  uint8_t randomOrder = 0;
  std::vector<std::string> files{};
  int64_t fileCount = -1;  // count word written instead of files.size()
  uint8_t positional = 0;
  float position[3] = {0, 0, 0};
  uint32_t nearDistance = 0, farDistance = 0, volume = 100;
  float volumeVariation = 0, reserved = 0;
  uint8_t continuous = 0;
  uint32_t minDelay = 0, maxDelay = 0, timeOfDay = 0;
  uint8_t timeOfDayMatch = 0;
  std::string zone = "none";
  std::vector<std::string> otherFiles{};
};
Blob ambientBlock(const AmbientSpec& a);
// The music block that follows the last ambient sound: a skipped word, the
// name, the list.
Blob musicBlock(const std::string& name, const std::vector<std::string>& list, int64_t countOverride = -1);

Blob mnobBlock(uint32_t a, uint32_t b, const std::string& text, uint32_t c, uint32_t d, uint32_t e);

struct ScriptObjectSpec {
  std::string name{};
  Esh props{};
};
struct TriggerSpec {
  std::string tag = "<Trigger>";
  uint32_t version = 3;
  std::string name{};
  float delay = 1, nextCheck = 0;
  uint8_t active = 1, repeating = 0;  // repeating written for version >= 2
  std::string skipped{};              // written for version 3
  std::vector<ScriptObjectSpec> actions{}, conditions{};
  int64_t actionCount = -1, conditionCount = -1;  // count words written instead of the true ones
};
Blob triggerManagerBlock(const std::vector<TriggerSpec>& triggers, int64_t countOverride = -1);

// "<mapManager>" v50 with no prototypes but the empty one and no regions.
Blob emptyMapManager();

// Blocks laid out one after another, with a few filler bytes between them
// as the game's own files have.
struct WorldBlob {
  Blob data{};
  WorldBlob& add(const Blob& block);
};

// The ".mis" container: "<world>" v`version`, the announced size (the blob's
// size unless overridden), the packed size, then the zlib stream.
Blob worldFile(const Blob& blob, uint32_t version = 70, int64_t announced = -1);

}  // namespace kit
