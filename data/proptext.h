#pragma once
// The diagnostic texts of property records: the --ent-props listing, the
// --entity-dump listing and the text of a script object in the --triggers
// listing.
#include <string>

#include "data/entityfile.h"
#include "data/properties.h"

// "PROP <prefix><name> = <value>" lines for every record, nested blocks
// opened up to 64 levels deep (deeper ones print their <nested N> line only).
std::string propertyLines(const PropertySet& set);

// The --entity-dump listing; `filter` empty lists every slot.
std::string entityFileDump(const EntityFile& f, const std::string& filter);

// The object's name, then "\n" + nine blanks + "name = value" per property
// except "esbin".
std::string scriptObjectText(const std::string& name, const PropertySet& set);
