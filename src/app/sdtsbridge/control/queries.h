// What the control file says about a thing. Statements that are not active are never found, and
// names of items, tags and labels are compared without regard to case. Null means nothing is said.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/control/control_file.h"

namespace zor::sdts {

enum class Catalog;

// ---- Among some statements: those of a block, or a section's global ones ----

/// A block's statements; none for null.
[[nodiscard]] std::span<const Statement> statements_of(const Block* block);

/// The first, the last, and all with that code.
[[nodiscard]] const Statement* ccf_next_stmt(StatementCode code, std::span<const Statement> among);
[[nodiscard]] const Statement* ccf_prev_stmt(StatementCode code, std::span<const Statement> among);
[[nodiscard]] std::vector<const Statement*> all_statements(StatementCode code,
                                                           std::span<const Statement> among);

/// The first whose first two arguments are exactly these.
[[nodiscard]] const Statement* ccf_find_stmt2(StatementCode code, std::string_view first,
                                              std::string_view second,
                                              std::span<const Statement> among);

// ---- The EXPORT section ----

/// The first block of that kind, ignored or not, that has no class name or has `class_name`.
/// Without a `class_name`, any.
[[nodiscard]] const Block* ccf_find_block(const ConvCtrl& control, FeatureClass kind,
                                          std::optional<std::string_view> class_name = {});

/// Whether that block says IGNORE.
[[nodiscard]] bool class_ignored(const ConvCtrl& control, FeatureClass kind,
                                 std::optional<std::string_view> class_name = {});

/// The blocks of that kind that are not ignored; with a `class_name`, those that match it.
[[nodiscard]] std::vector<const Block*> scan_attr_secondary_match(const ConvCtrl& control,
                                                                  FeatureClass kind,
                                                                  std::string_view class_name = {});

/// The global statements that fit. Title, Version, CreationDate and ConformanceLvl are for the
/// transfer or for the master data dictionary; Comment and AddRecord are for `module` (empty: any).
[[nodiscard]] std::vector<const Statement*> ccf_global_stmts(const ConvCtrl& control,
                                                             StatementCode code,
                                                             std::string_view module = {},
                                                             Catalog catalog = {});
/// The first of them.
[[nodiscard]] const Statement* ccf_global_stmt(const ConvCtrl& control, StatementCode code,
                                               std::string_view module = {}, Catalog catalog = {});

/// Whether an IgnoreItem of `block` (which may be null) or a global one names the item.
[[nodiscard]] bool ccf_item_ignored(const ConvCtrl& control, const Block* block,
                                    std::string_view item);

/// The block's ItemBecomes for the item, else the first global one: that one even when it is not
/// active, so that it hides those behind it.
[[nodiscard]] const Statement* ccf_find_itmbecome(const ConvCtrl& control, const Block* block,
                                                  std::string_view item);

[[nodiscard]] const Statement* ccf_find_setlabel(std::span<const Statement> among,
                                                 std::string_view module, std::string_view tag,
                                                 std::string_view label);

// ---- The global statements of the IMPORT section ----

[[nodiscard]] bool ccf_ignorelabel(const ConvCtrl& control, std::string_view tag,
                                   std::string_view label);
[[nodiscard]] const Statement* ccf_find_labelbecomes(const ConvCtrl& control, std::string_view tag,
                                                     std::string_view label);

}  // namespace zor::sdts
