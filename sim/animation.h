#pragma once
// Playing sprite sequences on entities. Sequence names are looked up without
// regard to ASCII case; a sequence plays only when its collection loads and
// has frames.
#include <cstdint>
#include <string>
#include <vector>

struct Entity;
struct Sequence;

// The sequence's words as the flat list the frame program runs over: each
// operation followed by its argument words (as many as the file held).
std::vector<int16_t> flatProgram(const Sequence& q);

// Whether the program shows more than one frame.
bool showsSeveralFrames(const Sequence& q);

// Starts `name` on the entity: index, name, collection, direction count (the
// direction falls back to 0 when out of range), frame position -1, delay 66
// ms; the current frame becomes -1 when the collection changed. False, with
// nothing changed, when the sprite has no such playable sequence.
bool playSequence(Entity& e, const std::string& name);

// Puts the entity on the last frame word of its current sequence, as a dead
// actor keeps showing; false when the sequence shows no frame.
bool holdLastFrame(Entity& e);
