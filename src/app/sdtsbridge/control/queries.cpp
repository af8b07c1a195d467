/*
 * Answers what a control file says about a class, an item or a label by searching the parsed
 * sections in file order. Callers usually find the block for a class first, then pass it or its
 * statements on to the item queries. `first_active` does most of the searching, with small
 * predicates that compare names or test whether a statement applies. The pointers and spans handed
 * out refer to the statements and blocks themselves, so the `ConvCtrl` must outlive them and its
 * vectors must not change meanwhile.
 */
#include "app/sdtsbridge/control/queries.h"

#include <algorithm>
#include <ranges>

#include "app/sdtsbridge/transfer/transfer.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

// Null when nothing fits. The result points at the element and not at the range object, so a
// temporary span or a reversed view may be passed.
template <class Statements, class Predicate>
const Statement* first_active(StatementCode code, const Statements& among, Predicate fits) {
  const auto found = std::ranges::find_if(among, [&](const Statement& statement) {
    return statement.active && statement.code == code && fits(statement);
  });
  return found == among.end() ? nullptr : &*found;
}

constexpr auto any_statement = [](const Statement&) { return true; };

/// Whether the arguments from `first` on are `names`, ignoring case.
auto naming(std::size_t first, std::initializer_list<std::string_view> names) {
  // The list is copied because an initializer list does not outlive the call, but the characters
  // are not: the names must live as long as the predicate. A missing argument reads as empty text
  // and so matches an empty name.
  return [first, names = std::vector(names)](const Statement& statement) {
    std::size_t index = first;
    return std::ranges::all_of(names, [&](std::string_view name) {
      return equal_ignoring_case(statement.text(index++), name);
    });
  };
}

// A class name missing on either side fits anything. A block for ROADS matches a query for roads
// or for no class, but not one for RIVERS; a block without a class matches all three. Invalid
// blocks never match.
bool block_matches(const Block& block, FeatureClass kind,
                   std::optional<std::string_view> class_name) {
  return block.valid && block.kind == kind &&
         (!block.class_name || !class_name || equal_ignoring_case(*block.class_name, *class_name));
}

// One statement may list several items, and a match with any of them is enough. The arguments must
// all be texts, since `std::get` throws on a number.
bool ignores(std::span<const Statement> among, std::string_view item) {
  return first_active(StatementCode::ignore_item, among, [&](const Statement& statement) {
    return std::ranges::any_of(statement.arguments, [&](const Argument& name) {
      return equal_ignoring_case(std::get<std::string>(name), item);
    });
  });
}

bool applies(const Statement& statement, std::string_view module, Catalog catalog) {
  switch (statement.code) {
    case StatementCode::title:
    case StatementCode::version:
    case StatementCode::creation_date:
    case StatementCode::conformance:
      // The number of arguments tells the catalogs apart: a title with just its text applies
      // outside the master catalog, and one with a second argument applies to the master alone.
      return statement.arguments.size() == (catalog == Catalog::master ? 2 : 1);
    case StatementCode::comment:
    // An empty module accepts the statement whatever module it names; otherwise the comparison is
    // exact, case included.
    case StatementCode::add_record: return module.empty() || statement.text(1) == module;
    default: return true;
  }
}

}  // namespace

// No block gives an empty span, so the result of `ccf_find_block` can be used without a null
// check.
std::span<const Statement> statements_of(const Block* block) {
  if (block == nullptr) return {};
  return block->statements;
}

const Statement* ccf_next_stmt(StatementCode code, std::span<const Statement> among) {
  return first_active(code, among, any_statement);
}

// Searches from the back, so of several active statements the last in the file is found.
const Statement* ccf_prev_stmt(StatementCode code, std::span<const Statement> among) {
  return first_active(code, std::ranges::subrange(among.rbegin(), among.rend()), any_statement);
}

std::vector<const Statement*> all_statements(StatementCode code, std::span<const Statement> among) {
  std::vector<const Statement*> found;
  for (const Statement& statement : among) {
    if (statement.active && statement.code == code) found.push_back(&statement);
  }
  return found;
}

// Compares with case, unlike the queries built on `naming`. A missing argument equals an empty
// string.
const Statement* ccf_find_stmt2(StatementCode code, std::string_view first, std::string_view second,
                                std::span<const Statement> among) {
  return first_active(code, among, [&](const Statement& statement) {
    return statement.text(0) == first && statement.text(1) == second;
  });
}

// The first match wins, so a block without a class hides a more specific one that comes after it.
// Ignored blocks are found as well, which `class_ignored` relies on.
const Block* ccf_find_block(const ConvCtrl& control, FeatureClass kind,
                            std::optional<std::string_view> class_name) {
  const std::vector<Block>& blocks = control.exporting.blocks;
  const auto found = std::ranges::find_if(
      blocks, [&](const Block& block) { return block_matches(block, kind, class_name); });
  return found == blocks.end() ? nullptr : &*found;
}

bool class_ignored(const ConvCtrl& control, FeatureClass kind,
                   std::optional<std::string_view> class_name) {
  const Block* block = ccf_find_block(control, kind, class_name);
  return block != nullptr && block->ignored;
}

std::vector<const Block*> scan_attr_secondary_match(const ConvCtrl& control, FeatureClass kind,
                                                    std::string_view class_name) {
  // An empty name has to become no name here, or it would rule out the blocks that do name a
  // class.
  const auto wanted = class_name.empty() ? std::nullopt : std::optional(class_name);
  std::vector<const Block*> found;
  for (const Block& block : control.exporting.blocks) {
    if (!block.ignored && block_matches(block, kind, wanted)) found.push_back(&block);
  }
  return found;
}

std::vector<const Statement*> ccf_global_stmts(const ConvCtrl& control, StatementCode code,
                                               std::string_view module, Catalog catalog) {
  std::vector<const Statement*> found = all_statements(code, control.exporting.globals);
  // `all_statements` keeps file order and so does the erasing, so the first entry is the one that
  // `ccf_global_stmt` would give for the same arguments.
  std::erase_if(found, [&](const Statement* one) { return !applies(*one, module, catalog); });
  return found;
}

const Statement* ccf_global_stmt(const ConvCtrl& control, StatementCode code,
                                 std::string_view module, Catalog catalog) {
  return first_active(code, control.exporting.globals,
                      [&](const Statement& one) { return applies(one, module, catalog); });
}

// Either place is enough: a block cannot bring back an item that a global statement ignores.
bool ccf_item_ignored(const ConvCtrl& control, const Block* block, std::string_view item) {
  return ignores(statements_of(block), item) || ignores(control.exporting.globals, item);
}

const Statement* ccf_find_itmbecome(const ConvCtrl& control, const Block* block,
                                    std::string_view item) {
  const auto names_item = naming(0, {item});
  // The block's own statement takes precedence; the globals are searched only when it has none for
  // the item.
  if (auto* own = first_active(StatementCode::item_becomes, statements_of(block), names_item)) {
    return own;
  }
  const std::vector<Statement>& globals = control.exporting.globals;
  const auto found = std::ranges::find_if(globals, [&](const Statement& statement) {
    return statement.code == StatementCode::item_becomes && names_item(statement);
  });
  return found == globals.end() ? nullptr : &*found;
}

const Statement* ccf_find_setlabel(std::span<const Statement> among, std::string_view module,
                                   std::string_view tag, std::string_view label) {
  // Comparison starts at argument 1, because argument 0 is the option, which the caller reads from
  // the statement found.
  return first_active(StatementCode::set_label, among, naming(1, {module, tag, label}));
}

// Looks at the import globals, as `ccf_find_labelbecomes` does, whereas the item queries look at
// the export side. Statements inside import blocks are not consulted.
bool ccf_ignorelabel(const ConvCtrl& control, std::string_view tag, std::string_view label) {
  return first_active(StatementCode::ignore_label, control.importing.globals,
                      naming(0, {tag, label}));
}

const Statement* ccf_find_labelbecomes(const ConvCtrl& control, std::string_view tag,
                                       std::string_view label) {
  return first_active(StatementCode::label_becomes, control.importing.globals,
                      naming(0, {tag, label}));
}

}  // namespace zor::sdts
