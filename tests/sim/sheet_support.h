#pragma once
// Sheets made from kit attribute records, and a full text of a sheet so that
// two sheets compare field by field with a readable difference.
#include <string>

#include "data/properties.h"
#include "kit/character_writer.h"
#include "sim/sheet.h"

namespace sheet_support {

// The record as the engine reads it; a record kit cannot have made fails the test.
PropertySet parse(const kit::Esh& esh);

// readAttributes in set mode on a fresh sheet.
CharacterSheet read(const kit::Esh& record);

// The named records of the character `spec` describes, read and derived.
CharacterSheet derived(const kit::CharacterSpec& spec);

// Every field as "key=value" lines, in declaration order.
std::string describe(const CharacterSheet& s);

// The stored int of a sheet by its data key; a key the test does not know fails it.
int32_t& valueByKey(CharacterSheet& s, const std::string& key);

} // namespace sheet_support
