#include "demo_sprites.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/sprite_writer.h"
#include "kit/zar_writer.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Pictures are drawn round the anchor (a figure's feet, a thing's base
// centre) on one canvas roomy enough for every pose; each layer is then cut
// down to the pixels it really covers, so the rects stay honest.
constexpr int kLeft = -28, kTop = -60, kWidth = 56, kHeight = 76;

struct Cell {
  uint8_t layer = 0, index = 0, alpha = 0;
};

struct Canvas {
  std::vector<Cell> cells = std::vector<Cell>(static_cast<size_t>(kWidth) * kHeight);

  static bool inside(int x, int y) { return x >= kLeft && y >= kTop && x < kLeft + kWidth && y < kTop + kHeight; }
  static size_t offset(int x, int y) { return static_cast<size_t>(y - kTop) * kWidth + static_cast<size_t>(x - kLeft); }
  Cell get(int x, int y) const { return inside(x, y) ? cells[offset(x, y)] : Cell{}; }
  void put(int x, int y, uint8_t layer, uint8_t index, uint8_t alpha = 255) {
    if (inside(x, y)) cells[offset(x, y)] = {layer, index, alpha};
  }
};

int px(float v) { return static_cast<int>(std::lround(v)); }

// A limb or strap: a run of `width` pixels across, following the line.
void stroke(Canvas& c, float x0, float y0, float x1, float y1, int width, uint8_t layer, uint8_t index) {
  const int steps = std::max(1, 2 * px(std::max(std::abs(x1 - x0), std::abs(y1 - y0))));
  for (int s = 0; s <= steps; s++) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    const int x = px(x0 + (x1 - x0) * t) - (width - 1) / 2, y = px(y0 + (y1 - y0) * t);
    for (int k = 0; k < width; k++) c.put(x + k, y, layer, index);
  }
}

// A half-transparent dark rim round everything solid keeps small figures
// readable on any floor. It may cover the ground shadow (layer 0's key
// colour) but no see-through detail of the figure itself.
void rim(Canvas& c, uint8_t index) {
  const Canvas before = c;
  auto solid = [&](int x, int y) { return before.get(x, y).alpha == 255; };
  for (int y = kTop; y < kTop + kHeight; y++)
    for (int x = kLeft; x < kLeft + kWidth; x++) {
      const Cell under = before.get(x, y);
      if (under.alpha != 0 && (under.layer != 0 || under.index != 0 || under.alpha == 255)) continue;
      if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)) c.put(x, y, 0, index, 110);
    }
}

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // x1, y1 one past the last pixel
  bool empty() const { return x0 > x1; }
  void add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
  }
};

// Stores the canvas as (frame, direction) of the collection: one palette-less
// ZAR per layer that has pixels, drawn with the layer's palette. The view
// places a frame's top left corner at the anchor plus the rect's first
// corner and each layer at its offset from there, so offsets count from the
// rect, which is what all layers cover together.
void addFrame(kit::SpriteCollectionSpec& col, const Canvas& canvas, int frame, int direction) {
  std::array<Box, 4> layers;
  Box all;
  for (int y = kTop; y < kTop + kHeight; y++)
    for (int x = kLeft; x < kLeft + kWidth; x++) {
      const Cell cell = canvas.get(x, y);
      if (cell.alpha == 0) continue;
      layers[cell.layer].add(x, y);
      all.add(x, y);
    }
  if (all.empty()) throw std::runtime_error(col.name + ": nothing drawn");
  col.rects.resize(static_cast<size_t>(col.frames) * col.directions);
  col.rects[static_cast<size_t>(frame) * col.directions + static_cast<size_t>(direction)] = {
      {all.x0, all.y0, all.x1, all.y1}};
  for (int layer = 0; layer < 4; layer++) {
    const Box& b = layers[static_cast<size_t>(layer)];
    if (b.empty()) continue;
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    std::vector<kit::ZarPixel> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const Cell cell = canvas.get(b.x0 + x, b.y0 + y);
        if (cell.alpha != 0 && cell.layer == layer) pixels[static_cast<size_t>(y) * w + x] = {cell.index, cell.alpha};
      }
    kit::ZarFile zar;
    zar.width = static_cast<uint32_t>(w);
    zar.height = static_cast<uint32_t>(h);
    zar.payload = kit::zarPayloadFromPicture(zar.width, zar.height, pixels, 0);
    col.images.push_back({.frame = frame, .direction = direction, .layer = layer, .x = b.x0 - all.x0,
                          .y = b.y0 - all.y0, .zar = kit::zarBytes(zar)});
  }
}

// The layers follow the entity's colour remaps: base, hair, skin, team. Index
// 0 of each layer is the key colour; only the ground shadow uses it, as
// alpha-only runs.
enum Layer : uint8_t { kBase, kHair, kSkin, kTeam };
enum BaseColour : uint8_t {
  kShadow, kTunic, kTunicDark, kTunicLight, kTrousers, kTrousersDark, kBoot, kBootLight, kBelt, kBuckle, kRim, kPack
};
enum HairColour : uint8_t { kHairDark = 1, kHairMid, kHairLight };
enum SkinColour : uint8_t { kSkinLit = 1, kSkinShade, kSkinDark, kEye, kMouth };
enum TeamColour : uint8_t { kTeamLight = 1, kTeamMid, kTeamShade, kTeamDark, kTeamEmblem };

// The team layer is grey so that the team tint alone decides its colour.
std::array<std::vector<uint32_t>, 4> humanPalettes() {
  return {{
      {0x00100C08, 0x00586A3A, 0x00404E2A, 0x00728652, 0x004A3E30, 0x00362C22, 0x002A2018, 0x00463628, 0x00604028,
       0x00C0A860, 0x00181410, 0x00705030},
      {0x00000000, 0x00301C10, 0x00583820, 0x00805430},
      {0x00000000, 0x00E4B494, 0x00C49474, 0x00A07858, 0x00201810, 0x00904838},
      {0x00000000, 0x00F0F0F0, 0x00C8C8C8, 0x00A0A0A0, 0x00787878, 0x00383838},
  }};
}

struct Pose {
  int direction = 0;   // 0 faces +z; each next one 45 degrees further towards +x
  float phase = 0;     // through the gait cycle, radians
  float stride = 0;    // 0 standing, 1 walking, more running
  int breath = 0;      // pixels the chest rises
  bool heelsTogether = false;
};

Canvas human(const Pose& p) {
  Canvas c;
  // Where the figure faces on screen: its world direction projected, split
  // into a part to the right (fx) and a part towards the viewer (ty).
  const float a = static_cast<float>(p.direction) * kPi / 4;
  const float fx = (std::sin(a) - std::cos(a)) / std::numbers::sqrt2_v<float>;
  const float ty = -(std::sin(a) + std::cos(a)) / std::numbers::sqrt2_v<float>;
  const float side = std::abs(fx), front = std::sqrt(std::max(0.0f, 1 - side * side));
  const int facing = fx > 0.1f ? 1 : fx < -0.1f ? -1 : 0;
  // The body is highest while the legs pass each other and leans into a run.
  const int rise = px((1 - std::abs(std::sin(p.phase))) * p.stride);
  const float lean = fx * std::max(0.0f, p.stride - 1) * 3;
  const int hipY = -19 - rise, shoulderY = -34 - rise - p.breath, headY = shoulderY - 6;
  // A torso 10 pixels across and 5 deep, seen from this side.
  const int halfWidth = px(std::sqrt(25 * front * front + 6.25f * side * side));

  for (int y = -4; y <= 2; y++)
    for (int x = -9; x <= 9; x++) {
      const float d = static_cast<float>(x * x) / 81 + static_cast<float>((y + 1) * (y + 1)) / 9;
      if (d <= 1) c.put(x, y, kBase, kShadow, d > 0.55f ? 40 : 80);
    }

  struct Leg {
    float hipX, footX, footY, depth;
  };
  std::array<Leg, 2> legs;
  for (int i = 0; i < 2; i++) {
    const float phase = p.phase + static_cast<float>(i) * kPi;
    const float forward = std::sin(phase) * p.stride;
    const float lift = std::max(0.0f, std::cos(phase)) * 2 * p.stride;
    const float spread = (p.heelsTogether ? 1.2f : 2.2f) * front + 0.5f * side;
    const float hipX = i ? spread : -spread;
    legs[static_cast<size_t>(i)] = {hipX, hipX + fx * forward * 5, -1 - lift + ty * forward * 1.5f,
                                    ty * forward + 0.01f * static_cast<float>(i)};
  }
  if (legs[0].depth > legs[1].depth) std::swap(legs[0], legs[1]);
  for (size_t i = 0; i < 2; i++) {
    const Leg& leg = legs[i];
    stroke(c, leg.hipX, static_cast<float>(hipY + 1), leg.footX, leg.footY - 2, 3, kBase,
           i == 0 ? kTrousersDark : kTrousers);
    const int bx = px(leg.footX), by = px(leg.footY);
    for (int y = by - 2; y <= by; y++)
      for (int x = bx - 1; x <= bx + 1; x++) c.put(x, y, kBase, y == by - 2 ? kBootLight : kBoot);
    if (facing) c.put(bx + 2 * facing, by, kBase, kBoot);
  }

  auto arm = [&](int i) {
    const float forward = -std::sin(p.phase + static_cast<float>(i) * kPi) * p.stride;
    const float shoulderX = lean + (i ? 1.0f : -1.0f) * 6 * front;
    const float handX = shoulderX + fx * forward * 4 + (i ? 0.5f : -0.5f) * front;
    const float handY = static_cast<float>(shoulderY + 12) - std::abs(forward) * 1.5f + ty * forward * 1.5f -
                        (p.stride > 1.2f ? 3.0f : 0.0f);
    stroke(c, shoulderX, static_cast<float>(shoulderY + 1), handX, handY - 2, 2, kBase, i ? kTunicDark : kTunicLight);
    const int hx = px(handX), hy = px(handY);
    for (int y = hy - 1; y <= hy; y++)
      for (int x = hx; x <= hx + 1; x++) c.put(x, y, kSkin, i ? kSkinShade : kSkinLit);
  };
  // Seen from the side one arm swings behind the body.
  const int farArm = fx > 0 ? 0 : 1;
  const bool profile = side > 0.8f;
  if (profile) arm(farArm);

  for (int y = shoulderY; y <= hipY; y++) {
    const float t = static_cast<float>(y - shoulderY) / static_cast<float>(hipY - shoulderY);
    const int cx = px(lean * (1 - t)), hw = halfWidth - (t > 0.6f ? 1 : 0);
    for (int x = -hw; x <= hw; x++)
      c.put(cx + x, y, kBase, 2 * x < -hw ? kTunicLight : 2 * x > hw ? kTunicDark : kTunic);
  }
  for (int y = hipY + 1; y <= hipY + 3; y++)
    for (int x = -halfWidth; x <= halfWidth; x++) c.put(x, y, kBase, y == hipY + 3 ? kTunicDark : kTunic);
  for (int x = -halfWidth + 1; x < halfWidth; x++) c.put(x, hipY - 1, kBase, kBelt);

  // The team's colours: a tabard down the middle and a band over the
  // shoulders, with a frayed, see-through hem.
  const int tx = px(lean * 0.5f + fx * 1.5f);
  const int tabard = profile ? 1 : 2;
  for (int y = shoulderY + 2; y <= hipY - 3; y++)
    for (int x = -tabard; x <= tabard; x++)
      c.put(tx + x, y, kTeam, x == -tabard ? kTeamLight : x == tabard ? kTeamShade : kTeamMid);
  for (int x = -tabard; x <= tabard; x++) c.put(tx + x, hipY - 2, kTeam, kTeamDark, 160);
  if (ty > 0) {
    c.put(tx, shoulderY + 5, kTeam, kTeamEmblem);
    c.put(tx, shoulderY + 6, kTeam, kTeamEmblem);
  }
  if (ty > -0.3f) c.put(px(fx * static_cast<float>(halfWidth) * 0.7f), hipY - 1, kBase, kBuckle);
  for (int x = -halfWidth; x <= halfWidth; x++) {
    c.put(px(lean) + x, shoulderY, kTeam, kTeamLight);
    c.put(px(lean) + x, shoulderY + 1, kTeam, kTeamMid);
  }
  if (ty < -0.3f)  // a pack on the back hides part of the tabard
    for (int y = shoulderY + 3; y <= shoulderY + 10; y++)
      for (int x = -3; x <= 3; x++) c.put(px(lean) + x, y, kBase, y == shoulderY + 3 || x == 3 ? kBelt : kPack);

  if (profile) {
    arm(1 - farArm);
  } else {
    arm(0);
    arm(1);
  }

  const int hx = px(lean + fx);
  for (int x = hx - 1; x <= hx + 1; x++) c.put(x, shoulderY - 1, kSkin, kSkinShade);
  // The face turns with the figure; from behind only hair shows.
  const float faceX = fx * (2.2f + std::max(0.0f, -ty) * 2);
  const float faceHalf = ty < -0.9f ? -1.0f : 1.0f + 1.1f * (ty + 1);
  for (int dy = -4; dy <= 4; dy++)
    for (int dx = -4; dx <= 4; dx++) {
      if (dx * dx + dy * dy > 19) continue;
      const float along = static_cast<float>(dx) - faceX;
      if (dy >= -1 && std::abs(along) <= faceHalf) {
        const uint8_t shade = dy == 4 ? kSkinDark : along > faceHalf - 1 ? kSkinShade : kSkinLit;
        c.put(hx + dx, headY + dy, kSkin, shade);
      } else {
        c.put(hx + dx, headY + dy, kHair, dx + dy < -4 ? kHairLight : dx + dy > 2 ? kHairDark : kHairMid);
      }
    }
  if (ty > -0.5f)
    for (float s : {-1.0f, 1.0f}) c.put(hx + px(faceX + s * 1.4f * front), headY, kSkin, kEye);
  if (ty > 0.3f) c.put(hx + px(faceX), headY + 2, kSkin, kMouth);
  if (profile) c.put(hx + 5 * facing, headY + 1, kSkin, kSkinLit);

  rim(c, kRim);
  return c;
}

template <class PoseOf>
kit::SpriteCollectionSpec humanCollection(const std::string& name, int frames, unsigned blockVersion, PoseOf poseOf) {
  kit::SpriteCollectionSpec col;
  col.name = name;
  col.frames = frames;
  col.directions = 8;
  col.blockVersion = blockVersion;
  col.palettes = humanPalettes();
  for (int f = 0; f < frames; f++)
    for (int d = 0; d < 8; d++) addFrame(col, human(poseOf(f, d)), f, d);
  return col;
}

constexpr uint16_t kDelay = 0xFFFD, kLoop = 0xFFFC;

// Sets the frame delay, shows frames 0..n-1, starts again; `step` gives the
// metres walked while each frame shows.
template <class Step>
kit::SpriteSequenceSpec cycle(const std::string& name, int16_t collection, uint16_t delayMs, int frames, Step step) {
  kit::SpriteSequenceSpec q{.name = name, .words = {kDelay, delayMs}, .steps = {0, 0}, .collection = collection};
  for (int f = 0; f < frames; f++) {
    q.words.push_back(static_cast<uint16_t>(f));
    q.steps.push_back(step(f));
  }
  q.words.push_back(kLoop);
  q.steps.push_back(0);
  return q;
}

}  // namespace

kit::TreeEntry demoHumanSprite() {
  kit::SpriteSpec s;
  s.headA = {{4, 12, 4}};  // the footprint in world units: a metre square, the usual height for figures
  s.headInts = {{0, 0}};   // rects are already relative to the feet
  s.headB = {{0, 0, 0}};
  auto still = [](int) { return 0.0f; };
  s.sequences = {
      cycle("default", 0, 600, 2, still),
      {.name = "stand", .words = {0, kLoop}, .steps = {0, 0}, .collection = 1},
      // Longer steps while the legs pass each other than at full stretch.
      cycle("walk", 2, 70, 8, [](int f) { return f % 4 == 2 ? 0.09f : 0.11f; }),
      cycle("run", 3, 60, 6, [](int f) { return f % 3 == 1 ? 0.22f : 0.26f; }),
  };
  const float tau = 2 * kPi;
  s.collections = {
      humanCollection("human_default", 2, 1, [](int f, int d) { return Pose{.direction = d, .breath = f}; }),
      humanCollection("human_stand", 1, 1,
                      [](int, int d) { return Pose{.direction = d, .heelsTogether = true}; }),
      humanCollection("human_walk", 8, 2,
                      [&](int f, int d) {
                        return Pose{.direction = d, .phase = tau * static_cast<float>(f) / 8, .stride = 1};
                      }),
      humanCollection("human_run", 6, 2,
                      [&](int f, int d) {
                        return Pose{.direction = d, .phase = tau * static_cast<float>(f) / 6, .stride = 1.6f};
                      }),
  };
  return {.path = "sprites/demo/human.spr", .data = kit::spriteBytes(s)};
}

namespace {

enum CrateColour : uint8_t {
  kTopA = 1, kTopB, kTopSeam, kLeftFace, kLeftSeam, kRightFace, kRightSeam, kFrameLit, kFrameDark, kNail, kCrateRim
};

// A one-metre crate, three quarters of a metre high, standing on the anchor:
// a slatted lid and two framed, braced sides towards the viewer.
Canvas crate() {
  Canvas c;
  constexpr int halfW = 22, halfH = 11, height = 20;  // a little inside the metre, so neighbours show a gap
  for (int y = -height - halfH; y <= halfH; y++)
    for (int x = -halfW; x <= halfW; x++) {
      const float u = static_cast<float>(std::abs(x)) / halfW;  // 0 at the front corner, 1 at a side one
      const float bottom = halfH * (1 - u), top = bottom - height;
      const float fy = static_cast<float>(y);
      if (fy > bottom) continue;
      if (fy >= top) {
        const bool left = x < 0;
        const float v = (bottom - fy) / height;  // 0 at the floor, 1 at the lid
        uint8_t colour = left ? kLeftFace : kRightFace;
        if (static_cast<int>(bottom - fy) % 5 == 4) colour = left ? kLeftSeam : kRightSeam;
        if (std::abs(u - v) < 0.09f) colour = left ? kFrameLit : kFrameDark;
        if (u < 0.1f || u > 0.9f || v < 0.12f || v > 0.88f) colour = left ? kFrameLit : kFrameDark;
        if ((u < 0.1f || u > 0.9f) && (v < 0.12f || v > 0.88f) && (x + y) % 2 == 0) colour = kNail;
        c.put(x, y, kBase, colour);
        continue;
      }
      const float dy = std::abs(fy + height) / halfH;
      if (u + dy > 1) continue;
      // Planks run along the world x axis; count across them along z.
      const float z = (-(fy + height) / 3 - static_cast<float>(x) / 6) / 2;
      const float plank = (z + 2) / 0.8f;
      uint8_t colour = static_cast<int>(plank) % 2 ? kTopA : kTopB;
      if (plank - std::floor(plank) < 0.15f) colour = kTopSeam;
      if (u + dy > 0.9f) colour = kFrameLit;
      c.put(x, y, kBase, colour);
    }
  rim(c, kCrateRim);
  return c;
}

}  // namespace

kit::TreeEntry demoCrateSprite() {
  kit::SpriteCollectionSpec col;
  col.name = "crate";
  col.frames = 1;
  col.directions = 1;
  col.palettes[kBase] = {0x00000000, 0x00BC945C, 0x00AC844E, 0x00806038, 0x00987044, 0x00705030,
                         0x00765634, 0x00563C22, 0x00C8A068, 0x005A3E22, 0x00A8A8B0, 0x00201408};
  addFrame(col, crate(), 0, 0);
  kit::SpriteSpec s;
  s.headA = {{4, 3, 4}};
  s.headInts = {{0, 0}};
  s.headB = {{0, 0, 0}};
  s.sequences = {{.name = "default", .words = {0}, .steps = {0}, .collection = 0}};
  s.collections = {col};
  return {.path = "sprites/demo/crate.spr", .data = kit::spriteBytes(s)};
}
