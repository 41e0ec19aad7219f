#pragma once
// PropertySet: the "<esh>" record of named, typed properties that entity
// templates, placed entities, mission script objects, campaign files and
// saves all share. Payloads are kept exactly as stored, so a set read and
// written again gives the same bytes; typed access checks type and size.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteReader;

struct Property {
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> payload;
    bool wideName = false; // the name was stored as UTF-16; written back the same way
};

struct PropertySet {
    uint32_t version = 0;
    std::vector<Property> records; // file order; duplicates kept, lookups take the first
};

struct ColourRemap {
    uint32_t words[5] = {0, 0, 0, 0, 0};
};

struct Frame {
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // row by row
    float position[3] = {0, 0, 0};                      // metres: x, y, z
};

// Types whose payload is one flagged string.
bool isTextType(uint32_t type);

// Reads one "<esh>" block at the reader's position; on success the reader
// stands just after the last payload. Messages: "truncated <esh> token",
// "expected <esh>, got <tag>", "truncated <esh> record count", "implausible
// <esh> record count", "truncated <esh> record header", "oversized <esh>
// payload for '<name>'", "truncated <esh> payload for '<name>'".
bool readPropertySet(ByteReader& r, PropertySet& set, std::string& err);
void writePropertySet(const PropertySet& set, std::vector<uint8_t>& out);

// The first record named exactly `name`; failing that, the first whose name
// matches ignoring ASCII case. Null when none.
const Property* findProperty(const PropertySet& set, std::string_view name);
Property* findProperty(PropertySet& set, std::string_view name);

// Each getter leaves `out` untouched and returns false when the record is
// missing or has another type or payload size.
bool getBool(const PropertySet& set, std::string_view name, bool& out);
bool getFloat(const PropertySet& set, std::string_view name, float& out);
bool getInt(const PropertySet& set, std::string_view name, int32_t& out);
bool getVector(const PropertySet& set, std::string_view name, uint32_t (&out)[3]);
bool getColourRemap(const PropertySet& set, std::string_view name, ColourRemap& out);
bool getFrame(const PropertySet& set, std::string_view name, Frame& out);
bool getNested(const PropertySet& set, std::string_view name, PropertySet& out);
bool getString(const PropertySet& set, std::string_view name, std::string& out);

// The same rules applied to one record.
bool nestedOf(const Property& p, PropertySet& out);
bool textOf(const Property& p, std::string& out);

// Setters for saving a world. setFloat and setInt overwrite a record of the
// right type and size and return whether they did; the ...OrAdd forms append
// a zeroed record first when the name is missing.
bool setFloat(PropertySet& set, std::string_view name, float v);
bool setInt(PropertySet& set, std::string_view name, int32_t v);
void setIntOrAdd(PropertySet& set, std::string_view name, int32_t v);
void setFrameOrAdd(PropertySet& set, std::string_view name, const Frame& f);
void setString(PropertySet& set, std::string_view name, std::string_view text, uint32_t type);
bool setNested(PropertySet& set, std::string_view name, const PropertySet& nested);

// A float from a file that becomes a game value: NaN and infinities are 0.
float finiteOrZero(float v);
