/*
 * Turns the comments of a data-quality module into rows of a table, or a lineage into the log of a
 * coverage. imp_dqhl looks at the first DQHL record to choose: if its comment is a log line,
 * write_log goes through the module again from the start and converts each comment; if not, the
 * module is closed and imp_dq_mod opens it anew and copies it. imp_dq_mod scans the records for
 * their widths before it defines the table, and only then fills it. The line helpers parse views
 * into the comment's text, so that text has to stay alive while they work.
 */
#include "app/sdtsbridge/import/data_quality.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/conversion/module_to_table.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/item.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/file.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

constexpr std::size_t shortest_dated_line = 35;
// Year 4, month 2, day 2, hour 2 and minute 2: the widths that open the format in imp_dqhl_date2,
// so the two change together.
constexpr std::size_t log_stamp_length = 12;
constexpr int quality_id_width = 4;

/// Reads a text as the C library's scanner reads it: words end at white space, which a word or a
/// number skips before it and a single character does not.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Stops after `most` characters even inside a longer run, and the next read goes on from there:
  // with 2, "123/" gives "12", and character('/') then fails on the 3. Gives nothing at the end of
  // the text.
  std::optional<std::string_view> word(std::size_t most) {
    skip_space();
    const std::size_t start = at_;
    while (at_ < text_.size() && at_ - start < most && !is_space(text_[at_]))
      ++at_;
    if (at_ == start) return std::nullopt;
    return text_.substr(start, at_ - start);
  }

  [[nodiscard]] bool character(char expected) {
    if (at_ >= text_.size() || text_[at_] != expected) return false;
    ++at_;
    return true;
  }

  // std::from_chars takes a minus sign but no plus, so a plus is stepped over first. A number too
  // large for an int gives nothing, just as a missing one does.
  std::optional<int> integer() {
    skip_space();
    if (at_ < text_.size() && text_[at_] == '+') ++at_;
    int value = 0;
    const auto [end, error] =
        std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
    if (error != std::errc()) return std::nullopt;
    at_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }

  /// What is left of the line.
  [[nodiscard]] std::string_view rest() const {
    // at_ never passes the end of the text, so substr cannot throw; at the end this is an empty
    // view.
    const std::string_view rest = text_.substr(at_);
    return rest.substr(0, rest.find('\n'));
  }

 private:
  static bool is_space(char c) {
    return std::string_view(" \t\n\v\f\r").find(c) != std::string_view::npos;
  }
  void skip_space() {
    while (at_ < text_.size() && is_space(text_[at_]))
      ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The string members are views into the text that was read, so a DatedLine must not outlive that
// text.
struct DatedLine {
  std::string_view month, day, year, hour, minute;
  std::array<int, 3> numbers{};
  std::string_view command;
};

std::optional<DatedLine> read_dated_line(std::string_view text) {
  Scanner scan(text);
  DatedLine line;
  // Reads one part and the separator that must follow it at once; '\0' asks for no separator.
  // White space is skipped before a part but not before its separator: "3/ 5/" passes, "3 /5/"
  // does not.
  const auto part = [&](std::string_view& out, std::size_t most, char after) {
    const std::optional<std::string_view> word = scan.word(most);
    if (!word) return false;
    out = *word;
    return after == '\0' || scan.character(after);
  };
  if (!part(line.month, 2, '/') || !part(line.day, 2, '/') || !part(line.year, 4, ' ') ||
      !part(line.hour, 2, ':') || !part(line.minute, 2, '\0')) {
    return std::nullopt;
  }
  for (int& number : line.numbers) {
    const std::optional<int> value = scan.integer();
    if (!value) return std::nullopt;
    number = *value;
  }
  // Just one blank is taken here, so further blanks stay at the front of the command. A command of
  // nothing but blanks makes the whole line invalid.
  if (!scan.character(' ') || is_blank(scan.rest())) return std::nullopt;
  line.command = scan.rest();
  return line;
}

/// A line as the log of this system keeps it, which the export leaves as it is.
bool is_stored_log_line(std::string_view text) {
  // The size test has to come first, since it guards the index that follows.
  return text.size() > log_stamp_length && text[log_stamp_length] == ' ' &&
         std::ranges::all_of(text.substr(0, log_stamp_length), is_digit);
}

// Stricter than as_log_line, which takes a dated line of any length: this test settles what the
// whole module is, the other one what becomes of a single record.
bool is_log_line(std::string_view text) { return imp_dqhl_date(text) || is_stored_log_line(text); }

std::optional<std::string> as_log_line(std::string_view text) {
  if (is_stored_log_line(text)) return std::string(text);
  return imp_dqhl_date2(text);
}

/// The field of a module's comments: that of the same name, or of the DQ module that an MQ module
/// of the master data dictionary stands for.
std::string comment_field(std::string_view module) { return "D" + std::string(module.substr(1)); }

LineageStatus write_log(InputModule& lineage, std::string_view cover) {
  const std::string path = ANAME(cover, PathCode::log);
  auto log = File::open(path, File::Mode::truncate);
  if (!log) {
    INFORM(" Error opening Log file.");
    return LineageStatus::not_written;
  }
  // The caller has already taken the first record to examine it; without the rewind that line
  // would be missing from the log.
  lineage.rewind();
  Status written = Status::ok;
  while (const iso8211::Record* record = lineage.next()) {
    const std::string comment = text_of(*record, "DQHL", "COMT");
    const std::optional<std::string> line = as_log_line(comment);
    if (!line) {
      INFORM(" Invalid LOG record <%1%> ", comment);
      continue;
    }
    // After a failed write nothing more is written, but the loop runs on and still reports invalid
    // records.
    if (written == Status::ok) written = log->write(*line + '\n');
  }
  // close() stands first so that it runs even when a write has failed, and its own failure counts
  // as well.
  if (log->close() != Status::ok || written != Status::ok) {
    INFORM(" Error writing Log file %1%.", path);
    return LineageStatus::not_written;
  }
  // next() gives null at the end and after a read error alike; only failed() tells them apart. The
  // lines written before the error stay in the log.
  return lineage.failed() ? LineageStatus::failed : LineageStatus::ok;
}

}  // namespace

ModuleImportStatus imp_dq_mod(const Transfer& transfer, std::string_view cover,
                              std::string_view module) {
  if (!module.starts_with("DQ") && !module.starts_with("MQ")) {
    INFORM(" imp_dq_mod: Must be Data Quality module <%1%> ", module);
    return ModuleImportStatus::ok;
  }
  const std::optional<TableName> name = module_table(cover, module);
  if (!name) return ModuleImportStatus::failed;
  if (table_exists(*name)) return ModuleImportStatus::ok;
  const std::optional<std::string> path = module_file(transfer, module);
  if (!path) return ModuleImportStatus::ok;
  auto input = InputModule::open(
      *path, {"imp_dq_mod", " imp_dq_mod: ERROR OPENING FILE %1% ",
              " imp_dq_mod: ERROR READING DDR. ", " imp_dq_mod: Error on end123file."});
  if (!input) {
    return input.error() == OpenStatus::bad_ddr ? ModuleImportStatus::bad_ddr
                                                : ModuleImportStatus::failed;
  }
  expect_listed_records(transfer, module, *input);
  INFORM(" Import %1% module as DABL %2%. ", module, name->name);

  const std::string tag = comment_field(module);
  ConvMap map = cc_ddr_xrefmap(input->ddr());
  if (scan_max_data_len(*input, map) != Status::ok) return ModuleImportStatus::failed;
  // Four characters for the record ids, unless one is wider: cut, it would name another record.
  if (XrefEntry* id = map.cc_find_xrefmap(tag, "RCID"))
    id->data_width = std::max(id->data_width, quality_id_width);
  // Narrowed before the table is defined, because the item takes its width from the map: a
  // data_width of 200 becomes 65, one of 40 stays 40. Longer comments are then split, not cut.
  XrefEntry* comment = map.cc_find_xrefmap(tag, "COMT");
  if (comment != nullptr)
    comment->data_width = std::min(comment->data_width, quality_comment_width);

  Table table = dabl_create(*name);
  if (!table || !lab2itm_tbldef(*table, map, {.ignored = {{tag, "MODN"}}}, transfer, *input)) {
    return ModuleImportStatus::failed;
  }
  // The item is looked up only now, after lab2itm_tbldef has worked on the map.
  const bool has_item = comment != nullptr && comment->item;
  if (!succeeded(
          label_to_item_split(*input, map, *table, has_item ? comment->item->name : "COMT"))) {
    return ModuleImportStatus::failed;
  }
  return table.close() == Status::ok ? ModuleImportStatus::ok : ModuleImportStatus::failed;
}

LineageStatus imp_dqhl(const Transfer& transfer, std::string_view cover) {
  const std::optional<std::string> path = module_file(transfer, "DQHL");
  if (!path) return LineageStatus::ok;
  std::optional<InputModule> lineage;
  {
    auto opened = InputModule::open(
        *path, {"imp_dqhl", " imp_dqhl: ERROR OPENING FILE %1% ", " imp_dqhl: ERROR READING DDR. ",
                " imp_dqhl: Error on end123file."});
    if (!opened) {
      return opened.error() == OpenStatus::bad_ddr ? LineageStatus::bad_ddr : LineageStatus::failed;
    }
    lineage.emplace(std::move(*opened));
    expect_listed_records(transfer, "DQHL", *lineage);
  }
  const iso8211::Record* first = lineage->next();
  // Must precede the null test: a read error also gives no record, and would otherwise pass for an
  // empty module, which is ok and makes neither log nor table.
  if (lineage->failed()) return LineageStatus::failed;
  if (first == nullptr) return LineageStatus::ok;
  if (is_log_line(text_of(*first, "DQHL", "COMT"))) return write_log(*lineage, cover);

  // Lets go of the module before imp_dq_mod opens the same file for itself.
  lineage.reset();
  // Every failure of the copy ends up as not_written here, a bad DDR included.
  return imp_dq_mod(transfer, cover, "DQHL") == ModuleImportStatus::ok ? LineageStatus::ok
                                                                       : LineageStatus::not_written;
}

// The length is tested first, so a short text is refused without being parsed, even if
// imp_dqhl_date2 would convert it: "03/05/1994 10:22 1 2 3 BUILD" has 28 characters and fails
// here.
bool imp_dqhl_date(std::string_view text) {
  return text.size() >= shortest_dated_line && read_dated_line(text).has_value();
}

std::optional<std::string> imp_dqhl_date2(std::string_view text) {
  const std::optional<DatedLine> line = read_dated_line(text);
  if (!line) return std::nullopt;
  const auto& [month, day, year, hour, minute, numbers, command] = *line;
  // Numbers are set to the right of their columns, so the command starts at offset 12 + 4 + 6 + 6
  // = 28 with no blank before it. The widths are minimums: a larger number shifts what follows.
  return fmt::format("{:>4}{:>2}{:>2}{:>2}{:>2}{:4}{:6}{:6}{}", year, month, day, hour, minute,
                     numbers[0], numbers[1], numbers[2], command);
}

}  // namespace zor::sdts
