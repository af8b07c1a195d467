// One value on its way between an item of a table and a subfield of a module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "platform/iso8211/record.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/record.h"
#include "support/status.h"

namespace zor::sdts {

// ---- Into a subfield. Each appends the value's bytes, without a separator, to `out`. ----

/// Cut or padded to a fixed width: on the right under format A, else on the left. Terminator bytes
/// become blanks.
void append_text(const LabelDefinition& label, std::string_view text, std::string& out);
/// Fails, with a message, when the number does not fit.
Status append_integer(const LabelDefinition& label, std::int64_t number, std::string& out);
/// The same, once as many decimals as need be have been dropped.
Status append_real(const LabelDefinition& label, double number, int decimals, std::string& out);

/// The value that the entry's item has in `row`. The entry must have an item.
Status itm2lab_cpy2(const Record& row, const XrefEntry& entry, std::string& out);
/// Blanks, or binary zeros, for a subfield without an item.
void itm2lab_bin(const LabelDefinition& label, std::string& out);

// ---- Into an item ----

/// Stores a subfield in `item`, which is called `item_name`. A value that the item cannot hold is
/// reported and is no failure; a format that SDTS does not have is.
Status lab2itm_cpy(const iso8211::Subfield& subfield, const ItemDescriptor& item,
                   std::string_view item_name, Record& row);

}  // namespace zor::sdts
