// The conversion control file, by which a user steers how items and subfields become each other and
// what a transfer says about itself. An empty `ConvCtrl` stands for no file.
//
//   EXPORT
//     TITLE 'County roads'
//     FEATURECLASS ARC
//       ITEMBECOMES CLASS ROADCLS
//   END
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/vkfeat/layout/feature_class.h"
#include "support/result.h"

namespace zor::sdts {

/// With each, its arguments from 0; those in brackets may be missing, or be the text "#".
enum class StatementCode {
  invalid = -1,
  item_becomes = 3,     ///< item, label, [format, width, key, unit, description]
  ignore_item = 5,      ///< item ...
  set_label = 7,        ///< option, module, tag, label, value; no file can say it
  authority = 10,       ///< name, description
  dd_definition = 13,   ///< ENT or ATT, label, [definition, source]
  dd_domain = 25,       ///< label, type, format, unit, range or value, value, definition
  src_definition = 30,  ///< text
  title = 32,           ///< text, ["MasterDD"]
  version = 33,         ///< text, ["MasterDD"]
  map_date = 35,        ///< text
  creation_date = 36,   ///< text, ["MasterDD"]
  map_scale = 38,       ///< text
  conformance = 40,     ///< text, ["MasterDD"]
  horizontal_res = 42,  ///< [x, y]
  shift = 44,           ///< [x, y]
  scale_factor = 46,    ///< [x, y]
  comment = 48,         ///< TEXT or FILE, module, the text or the file's path
  add_record = 50,      ///< likewise
  label_becomes = 103,  ///< tag, label, item, [type, width, output width, decimals]
  add_item = 104,       ///< item, type, [width, output width, decimals]
  ignore_label = 105,   ///< tag, label
};

using Argument = std::variant<std::string, std::int32_t, double>;

struct Statement {
  /// An argument of that kind; empty or nothing when it is missing or of another.
  [[nodiscard]] std::string_view text(std::size_t index) const;
  [[nodiscard]] std::optional<std::int32_t> integer(std::size_t index) const;
  [[nodiscard]] std::optional<double> real(std::size_t index) const;

  StatementCode code = StatementCode::invalid;
  std::vector<Argument> arguments = {};
  bool active = true;        ///< A faulty statement is kept, but has no effect.
  std::string keyword = {};  ///< As it was typed.
};

/// The kind of a FEATURECLASS block that names no class.
inline constexpr FeatureClass unknown_class{-1};

/// The statements under a FEATURECLASS or TABLE line.
struct Block {
  FeatureClass kind = FeatureClass::table;
  std::string name = {};  ///< The class or the table, as it was typed.
  /// The file part of a table's name, or the subclass; nothing for a class that has none.
  std::optional<std::string> class_name = {};
  std::string module = {};  ///< The module name asked for, in upper case; may be empty.
  bool valid = true;
  bool ignored = false;
  std::vector<Statement> statements = {};
};

struct Section {
  bool present = false;
  std::vector<Statement> globals = {};
  std::vector<Block> blocks = {};
};

struct ConvCtrl {
  std::string file_name = {};
  std::string directory = {};
  Section exporting = {};
  Section importing = {};
};

/// Runs the file as a macro and parses its lines. An empty path gives an empty `ConvCtrl`. Fails
/// when the file begins with neither EXPORT nor IMPORT; ERROR when it cannot be read.
Result<ConvCtrl> rd_ccf(std::string_view path);

/// The line of the file on which the line read last begins, counted as the file has them.
using LineOfFile = int (*)();

/// Parses the lines that the line interpreter reads, up to an END line or the end of the input.
/// Messages name each line by `line_of` when it is given; otherwise lines are counted as they come.
Result<ConvCtrl> parse_control_lines(LineOfFile line_of = nullptr);

/// `rd_ccf` as every action uses it: a file that fails is reported and counts as none.
[[nodiscard]] ConvCtrl read_control_file(std::string_view path, bool verbose);

/// How messages call a kind of statement: "ItemBecomes".
[[nodiscard]] std::string_view display_name(StatementCode code);
/// The arguments, each with a blank behind it.
[[nodiscard]] std::string arguments_text(const Statement& statement);
/// The FEATURECLASS or TABLE line as it was understood.
[[nodiscard]] std::string block_line(const Block& block);

/// For checking: print to standard output.
void ccf_dump(const ConvCtrl& control);
void stmt_dump(const Statement& statement);

}  // namespace zor::sdts
