/*
 * Reads typed arguments out of parsed statements and turns a conversion control structure into
 * text. One table ties statement codes to their names and to the arguments that a dump quotes, and
 * both `display_name` and `stmt_dump` look there. `ccf_dump` walks the export section and then the
 * import section, printing the global statements ahead of the blocks. Faulty statements and blocks
 * are printed too, marked with an asterisk, so a dump shows what was rejected as well as what
 * counts.
 */
#include "app/sdtsbridge/control/control_file.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/values.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

struct StatementKind {
  StatementCode code;
  std::string_view name;
  std::string_view quoted = {};  ///< The arguments, by their digits, that a dump puts in quotes.
};

// The digits are argument positions from 0: "356" has arguments 3, 5 and 6 of a DDDomain quoted. A
// code that has no entry here is dumped as an invalid statement, so a new `StatementCode` needs a
// line of its own.
constexpr auto statement_kinds =
    std::to_array<StatementKind>({{StatementCode::item_becomes, "ItemBecomes", "6"},
                                  {StatementCode::ignore_item, "IgnoreItem"},
                                  {StatementCode::set_label, "SetLabel"},
                                  {StatementCode::authority, "Authority", "1"},
                                  {StatementCode::dd_definition, "DDDefinition", "23"},
                                  {StatementCode::dd_domain, "DDDomain", "356"},
                                  {StatementCode::src_definition, "SRCDefinition", "0"},
                                  {StatementCode::title, "Title", "0"},
                                  {StatementCode::version, "Version"},
                                  {StatementCode::map_date, "MapDate"},
                                  {StatementCode::creation_date, "CreationDate"},
                                  {StatementCode::map_scale, "MapScale"},
                                  {StatementCode::conformance, "ConformanceLvl"},
                                  {StatementCode::horizontal_res, "HorizontalRes"},
                                  {StatementCode::shift, "Shift"},
                                  {StatementCode::scale_factor, "ScaleFactor"},
                                  {StatementCode::comment, "Comment", "2"},
                                  {StatementCode::add_record, "AddRecord", "2"},
                                  {StatementCode::label_becomes, "LabelBecomes"},
                                  {StatementCode::add_item, "AddItem"},
                                  {StatementCode::ignore_label, "IgnoreLabel"}});

// A code that is not in the table comes back with an empty name, which `stmt_dump` takes as the
// sign of an invalid statement.
StatementKind kind_of(StatementCode code) {
  const auto* found = std::ranges::find(statement_kinds, code, &StatementKind::code);
  return found == std::end(statement_kinds) ? StatementKind{code, {}} : *found;
}

// Null both when the index is past the end and when the argument holds another type. Nothing is
// converted: an argument stored as the integer 5 is no `double`, so `real` gives nothing for it.
template <class Value>
const Value* argument_as(const Statement& statement, std::size_t index) {
  return index < statement.arguments.size() ? std::get_if<Value>(&statement.arguments[index])
                                            : nullptr;
}

std::string plain(const Argument& argument) {
  if (const auto* text = std::get_if<std::string>(&argument)) return *text;
  if (const auto* real = std::get_if<double>(&argument)) return trimmed_decimals(*real, 14);
  // Only the integer is left of the three alternatives; a new type in `Argument` would make this
  // `get` throw.
  return std::to_string(std::get<std::int32_t>(argument));
}

void dump_section(std::string_view title, const Section& section) {
  // Printed in place of the enum value for a TABLE block. Other blocks print their own value, so
  // one that names no class shows as type -1.
  constexpr int table_kind_code = 100;
  if (!section.present) return;
  MESLIN(title);
  // The count takes in inactive statements, which are listed below it as well.
  MESLIN(fmt::format("    Global Block:    {} statements ", section.globals.size()));
  std::ranges::for_each(section.globals, stmt_dump);
  for (const Block& block : section.blocks) {
    MESLIN(block_line(block) +
           fmt::format(
               "       [ Type {} {}]",
               block.kind == FeatureClass::table ? table_kind_code : static_cast<int>(block.kind),
               block.class_name ? fmt::format(" SubCls={} ", *block.class_name) : ""));
    std::ranges::for_each(block.statements, stmt_dump);
  }
}

}  // namespace

// The view points into the statement, so it must not outlive it. A missing argument and an empty
// text look the same here.
std::string_view Statement::text(std::size_t index) const {
  const auto* value = argument_as<std::string>(*this, index);
  return value != nullptr ? std::string_view(*value) : std::string_view{};
}

std::optional<std::int32_t> Statement::integer(std::size_t index) const {
  const auto* value = argument_as<std::int32_t>(*this, index);
  return value != nullptr ? std::optional(*value) : std::nullopt;
}

std::optional<double> Statement::real(std::size_t index) const {
  const auto* value = argument_as<double>(*this, index);
  return value != nullptr ? std::optional(*value) : std::nullopt;
}

std::string_view display_name(StatementCode code) { return kind_of(code).name; }

// Unlike `stmt_dump`, this puts nothing in quotes, so a text with blanks in it cannot be told from
// several arguments.
std::string arguments_text(const Statement& statement) {
  std::string text;
  for (const Argument& argument : statement.arguments) {
    text += plain(argument) + ' ';
  }
  return text;
}

// An asterisk before the keyword marks an invalid block. For an ignored block, IGNORE takes the
// place of the module name, even if one was asked for.
std::string block_line(const Block& block) {
  return fmt::format("   {}{} {} {} ", block.valid ? ' ' : '*',
                     block.kind == FeatureClass::table ? "Table" : "FeatureClass", block.name,
                     block.ignored ? "IGNORE" : block.module);
}

void stmt_dump(const Statement& statement) {
  const StatementKind kind = kind_of(statement.code);
  // Both prefixes are seven characters wide, which keeps the names in one column.
  std::string line = statement.active ? "       " : "      *";
  if (kind.name.empty()) {
    line += statement.keyword.empty() ? "stmt_dump: ** invalid statement **"
                                      : statement.keyword + "  ** invalid statement ** ";
  } else {
    // The dump has its own spelling for this one; `display_name` still gives "SRCDefinition".
    line += kind.code == StatementCode::src_definition ? "SrcDefinition" : kind.name;
    line += ' ';
  }
  char digit = '0';
  for (const Argument& argument : statement.arguments) {
    // For a title with the arguments County roads and MasterDD, position 0 is in the list "0" and
    // position 1 is not, which gives: Title "County roads" MasterDD. Past the tenth argument the
    // character is no longer a digit, so it matches no list and the argument stays bare.
    const bool quoted = kind.quoted.find(digit++) != std::string_view::npos;
    line += fmt::format("{0}{1}{0} ", quoted ? "\"" : "", plain(argument));
  }
  MESLIN(line);
}

void ccf_dump(const ConvCtrl& control) {
  // An empty `ConvCtrl` has no file name, so a run without a control file prints nothing.
  if (control.file_name.empty()) return;
  MESLIN(" ---------------- Dump ConvCtrl Structure -----------------------");
  MESLIN(fmt::format(" CCF file name: <{}> ", control.file_name));
  MESLIN(fmt::format(" CCF path name: <{}> ", control.directory));
  dump_section(" Export: ", control.exporting);
  dump_section(" Import: ", control.importing);
  MESLIN(" End");
  MESLIN(" ----------------------------------------------------------------");
}

}  // namespace zor::sdts
