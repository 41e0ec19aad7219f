#include "demo.h"

#include "kit/bytes.h"
#include "kit/tree.h"
#include "kit/zip_writer.h"

namespace {

constexpr const char* kReadme =
    "Kestrune demo core\n"
    "==================\n"
    "\n"
    "This is the kestrune demo core: a small, free data set made entirely by\n"
    "the project's own tools. It lets the kestrune engine start, run and be\n"
    "tested without the commercial game data. It holds no material from any\n"
    "commercial game.\n"
    "\n"
    "To play with the full game, point kestrune at a core folder from your own\n"
    "copy of the original game instead.\n";

constexpr const char* kLicence =
    "Kestrune demo core licence\n"
    "\n"
    "The files of the kestrune demo core are free data. Anyone may use, copy,\n"
    "modify and redistribute them, in whole or in part, for any purpose, with\n"
    "or without changes, without fee and without asking.\n"
    "\n"
    "The demo core is provided as is, without warranty of any kind, express or\n"
    "implied. In no event shall its authors be liable for any claim, damages\n"
    "or other liability arising from its use.\n";

// Options the engine reads at start-up; values a fresh install would have.
constexpr const char* kConfig =
    "{game.runMode}{1}\n"
    "{game.formationMode}{0}\n"
    "{sound.masterVolume}{100}\n"
    "{sound.musicVolume}{60}\n"
    "{sound.sfxVolume}{100}\n"
    "{sound.speechVolume}{100}\n";

// The readme is deflated and the licence stored so the demo archive exercises
// both methods a reader must support.
kit::TreeEntry demoArchive() {
  kit::ZipWriter zip;
  zip.addDeflated("readme.txt", kit::bytesOf(kReadme));
  zip.addStored("licence.txt", kit::bytesOf(kLicence));
  return {.path = "demo.mgt", .data = zip.bytes()};
}

kit::TreeEntry demoConfig() { return {.path = "mgt.cfg", .data = kit::bytesOf(kConfig)}; }

}  // namespace

bool writeDemoCore(const std::string& core, std::string* err) {
  // One maker per file; new demo content adds its maker here.
  for (auto make : {demoArchive, demoConfig}) {
    const kit::TreeEntry file = make();
    if (!kit::writeTree(core, {file})) {
      if (err) *err = "cannot write " + core + "/" + file.path;
      return false;
    }
  }
  return true;
}
