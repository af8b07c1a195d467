/*
 * Looks up what the control file, its text files and the coverage's leftover tables say about a
 * transfer. module_comment joins the lookups: a Comment statement read through texts_of comes
 * first, then a SetLabel value. The two table helpers are used in turn, open_optional_table and
 * then first_record, and both keep "not there" apart from "there but unreadable".
 */
#include "app/sdtsbridge/export/stated_texts.h"

#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/tables/tables.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::sdts {

std::optional<std::string_view> label_value(const ConvCtrl& control, std::string_view module,
                                            std::string_view tag, std::string_view label) {
  constexpr std::size_t value_argument = 4;
  const Statement* statement = ccf_find_setlabel(control.exporting.globals, module, tag, label);
  if (statement == nullptr) return std::nullopt;
  return statement->text(value_argument);
}

std::optional<std::string> module_comment(const ConvCtrl& control, std::string_view module,
                                          std::string_view tag) {
  constexpr std::size_t text_argument = 2;
  const Statement* statement = ccf_global_stmt(control, StatementCode::comment, module);
  if (statement == nullptr) {
    // The conversion is spelled out because a string is not made implicitly from a string_view; an
    // absent label stays absent.
    return std::optional<std::string>(label_value(control, module, tag, "COMT"));
  }
  // A Comment statement settles the matter even when its file cannot be read: the result is then
  // an empty comment, not the SetLabel value.
  const auto lines = texts_of(*statement, text_argument, " Error opening text file <%1%> ");
  return fmt::to_string(fmt::join(lines, ""));
}

File::Read next_text_line(File& file, std::string_view& line) {
  File::Read read = file.read_line(line);
  // `line` is examined only after a good read, so both the end and a failure leave the loop and
  // reach the caller.
  while (read == File::Read::ok && is_blank(line)) {
    read = file.read_line(line);
  }
  return read;
}

std::optional<std::vector<std::string>> text_lines(std::string_view path) {
  auto file = open_file(path, File::Mode::read);
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string_view line;;) {
    const File::Read read = next_text_line(*file, line);
    if (read == File::Read::end) return lines;
    // A failure midway discards the lines already gathered, so callers never get part of a file.
    if (read != File::Read::ok) return std::nullopt;
    lines.emplace_back(line);
  }
}

std::vector<std::string> texts_of(const Statement& statement, std::size_t index,
                                  std::string_view cannot_open) {
  const std::string_view argument = statement.text(index);
  // Inline text is kept as it is, even when blank, whereas blank lines from a file are dropped.
  if (statement.text(0) == "TEXT") return {std::string(argument)};
  if (auto lines = text_lines(sub_env(argument))) return *std::move(lines);
  WARN(cannot_open, argument);
  return {};
}

Result<Table> open_optional_table(std::string_view cover, std::string_view extension) {
  const TableName name = coverage_table(cover, extension);
  Table table = DABOPN(name);
  // Existence is checked only after opening has failed, to tell a missing table, which is success
  // with an empty Table, from one that will not open.
  if (!table && table_exists(name)) {
    INFORM(" Error opening DABL file <%1%> ", name.name);
    return Status::failed;
  }
  return table;
}

Result<bool> first_record(TableRows& rows, std::string_view cover, std::string_view extension) {
  if (rows.next()) return true;
  // next() gives false both at the end and on an error; failed() tells which.
  if (!rows.failed()) return false;
  NONFTL(" Error reading DABL file <%1%> ", coverage_table(cover, extension).name);
  return Status::failed;
}

}  // namespace zor::sdts
