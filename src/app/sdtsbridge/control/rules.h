// What the statements ItemBecomes, LabelBecomes and AddItem make of a definition. A request that
// cannot be met is reported; so is one that had to be adjusted.
#pragma once

#include <optional>
#include <string>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/tables/definitions.h"
#include "platform/vkfeat/tables/item.h"
#include "support/status.h"

namespace zor::sdts {

/// What an ItemBecomes tells the data dictionary.
struct ItemTexts {
  std::string unit = {};
  std::string definition = {};
};

/// Applies an active ItemBecomes to `label`, the default label of `item`, whose tag stays. When the
/// format is refused, the label keeps its format and width.
ItemTexts itmbecome2labdef(const Statement& statement, const ItemDefinition& item,
                           LabelDefinition& label);

/// The width that a subfield of `format` gets for that item; nothing when it cannot hold it.
[[nodiscard]] std::optional<int> chk_itmbecome2labdef(const ItemDefinition& item, char format,
                                                      int width);

/// The item for a subfield: by `label_becomes` when that is not null, else by the default rule.
[[nodiscard]] std::optional<ItemDefinition> labdef2itmdef_ccf(const LabelDefinition& label,
                                                              int measured_width, NameMode mode,
                                                              const Statement* label_becomes);

/// The item that a LabelBecomes asks for; when its type is refused, the default one under the new
/// name.
[[nodiscard]] std::optional<ItemDefinition> labecome2itmdef(const LabelDefinition& label,
                                                            const Statement& statement,
                                                            int measured_width);

/// `item` with the widths and decimals that its type allows; nothing when it cannot hold `label`.
[[nodiscard]] std::optional<ItemDefinition> chk_labecome2itmdef(const LabelDefinition& label,
                                                                ItemDefinition item);

/// The item that an AddItem asks for.
[[nodiscard]] std::optional<ItemDefinition> additm2itmrec(const Statement& statement);

}  // namespace zor::sdts
