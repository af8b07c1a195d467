/*
 * Writes lists of comments as data-quality modules, one wr_dq_rec call per comment. exp_dq walks a
 * fixed set of modules, for a transfer or for a master dictionary, and write_quality creates,
 * fills, closes and lists each. Comments are gathered from the coverage's table and then from the
 * control file; when both give none, default_comments supplies the coverage's log or a fixed text.
 * The first failure ends the walk.
 */
#include "app/sdtsbridge/export/quality_modules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/export/stated_texts.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/tables/convmap.h"
#include "app/sdtsbridge/tables/tables.h"
#include "app/sdtsbridge/writing/output_module.h"
#include "app/sdtsbridge/writing/record_writers.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/table.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

using Comments = std::vector<std::string>;

// The fallback of DQLC, passed on as a single comment. It is output text, so any edit changes what
// the transfers say.
constexpr std::string_view consistency_statement =
    "Node-Chain-Polygon relationships satisfy topological requirements which "
    "derive from topological produced by the TOPOMAKE command in ZADIDOZO (VELK). "
    "Some of these requirements include: chains must begin and end at nodes, "
    "chains must connect to each other at nodes, chains do not extend through "
    "nodes, left and right GT-polygons are defined for each chain element and "
    "are consistent throughout the transfer.   "
    "Throughout the transfer, null values are denoted by adjacent delimiters.  "
    "When a subfield, either user-defined in Attribute Primary and Attribute "
    "Secondary module records, or in other SDTS module records, is implemented "
    "as fixed-length, the following null scheme is used:  "
    "(a) when information to be encoded in the subfield is known to be not "
    "applicable (undefined, not relevant), then the subfield is valued by a "
    "string of spaces; and  "
    "(b) when the information to be encoded is relevant but unknown(or missing), "
    "then the subfield is valued by a string of question marks \"?\". ";

struct QualityModule {
  std::string_view name;
  const ModuleLayout& layout;
  // Empty for the modules of a master dictionary, which are made without a message.
  std::string_view announcement = {};
  // The question mark follows the null scheme stated above: relevant but unknown.
  std::string_view fallback = "?";
};

constexpr auto of_transfer = std::to_array<QualityModule>(
    {{"DQHL", layouts::dqhl, " Creating Data Quality/Lineage Module... "},
     {"DQPA", layouts::dqpa, " Creating Data Quality/Positional Accuracy Module... "},
     {"DQAA", layouts::dqaa, " Creating Data Quality/Attribute Accuracy Module... "},
     {"DQLC", layouts::dqlc, " Creating Data Quality/Logical Consistency Module... ",
      consistency_statement},
     {"DQCG", layouts::dqcg, " Creating Data Quality/Completeness Module..."}});

// These reuse the layouts of the transfer's modules under other names. The log is tied to the name
// DQHL, so MQHL falls back to the question mark.
constexpr auto of_master =
    std::to_array<QualityModule>({{"MQCG", layouts::dqcg}, {"MQHL", layouts::dqhl}});

/// Consecutive rows of one RCID are the lines of one comment.
Result<Comments> stored_comments(std::string_view cover, std::string_view module) {
  // A missing table is no error and gives an empty list.
  const Result<Table> table = open_optional_table(cover, module);
  if (!table) return Status::failed;
  Comments comments;
  if (!*table) return comments;

  TableRows rows(**table);
  // last_id is set after the body and before the next row is fetched, so it holds the RCID of the
  // row before. Rows 1 "Made", 1 "by hand" and 2 "Checked" give the comments "Made by hand" and
  // "Checked". An RCID that returns after another one starts a new comment.
  for (double last_id = 0; rows.next(); last_id = rows.value("RCID")) {
    // The test for an empty list is needed for a first row whose RCID is 0, which equals the
    // initial last_id.
    if (comments.empty() || rows.value("RCID") != last_id) {
      comments.emplace_back();
    } else if (!comments.back().ends_with(' ')) {
      comments.back() += ' ';
    }
    comments.back() += rows.text("COMT");
  }
  // The loop stops on a read error as it does at the end of the table, so the two are told apart
  // here.
  if (rows.failed()) return Status::failed;
  return comments;
}

// Appends to what the table gave, first from the add_record statements for the module, then from
// the statements that set its label COMT. The text is argument 2 of the former and argument 4 of
// the latter.
void add_stated_comments(const ConvCtrl& control, const QualityModule& module, Comments& comments) {
  const auto add = [&](const Statement& statement, std::size_t argument) {
    std::ranges::move(texts_of(statement, argument, " Error opening file <%1%> "),
                      std::back_inserter(comments));
  };
  for (const Statement* statement :
       ccf_global_stmts(control, StatementCode::add_record, module.name)) {
    add(*statement, 2);
  }
  for (const Statement& statement : control.exporting.globals) {
    // Each statement is searched by itself, as a span of one, so that every match contributes its
    // text and not just one of them.
    if (ccf_find_setlabel({&statement, 1}, module.name, module.layout.type(), "COMT") != nullptr) {
      add(statement, 4);
    }
  }
}

// On success the list has at least one comment, so a module written from it is not left without
// records.
Result<Comments> default_comments(std::string_view cover, const QualityModule& module) {
  Comments log;
  if (const std::string path = ANAME(cover, PathCode::log);
      module.name == "DQHL" && mexistC(path)) {
    // A coverage without a log has no lineage to tell; one whose log cannot be read would lose it.
    std::optional<Comments> lines = text_lines(path);
    if (!lines) {
      NONFTL(" Error reading file <%1%> ", path);
      return Status::failed;
    }
    log = *std::move(lines);
  }
  // An empty log is treated like a missing one.
  if (log.empty()) return Comments{std::string(module.fallback)};
  std::ranges::transform(log, log.begin(), exp_dq_date);
  return log;
}

Status write_quality(ExportJob& job, const QualityModule& kind, Catalog catalog) {
  if (!kind.announcement.empty()) INFORM(kind.announcement);
  auto module = OutputModule::create(
      job.transfer, kind.name, cc_bld_labmap(kind.layout),
      {.routine = "exp_dq", .cannot_create = " %1%: Error on beg123file %3%."}, {catalog});
  if (!module) return Status::failed;

  Result<Comments> comments = stored_comments(job.cover, kind.name);
  if (!comments) return Status::failed;
  add_stated_comments(job.control, kind, *comments);
  // A single stored or stated comment is enough to keep the log and the fallback out.
  if (comments->empty()) {
    comments = default_comments(job.cover, kind);
    if (!comments) return Status::failed;
  }
  for (const std::string& comment : *comments) {
    if (wr_dq_rec(*module, comment) != Status::ok) return Status::failed;
  }
  // The module is listed only once it has closed without error.
  if (module->close() != Status::ok) return Status::failed;
  job.list_global(module->entry(), catalog);
  return Status::ok;
}

/// Takes blanks and an integer of at most `width` characters off `text`.
std::optional<int> take_integer(std::string_view& text,
                                std::size_t width = std::string_view::npos) {
  // The width counts from the first character after the blanks. What follows the number stays in
  // the text for the next call: with a width of 6, "1234567 x" yields 123456 and leaves "7 x". A
  // failed call has still removed the blanks.
  text = trim_left(text);
  const std::string_view field = text.substr(0, width);
  int number = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(end - field.data());
  return number;
}

}  // namespace

Status exp_dq(ExportJob& job, Catalog catalog) {
  const bool is_master = catalog == Catalog::master;
  using Modules = std::span<const QualityModule>;
  // The arrays differ in length and therefore in type; the span gives both branches one type.
  for (const QualityModule& module : is_master ? Modules(of_master) : Modules(of_transfer)) {
    // Modules that a master dictionary already has are kept, while for a transfer creation is
    // attempted regardless.
    if (is_master && mexistC(mod_file_name(job.transfer, module.name, catalog).path)) continue;
    if (write_quality(job, module, catalog) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

// A stamp of 199307061405 becomes 07/06/1993 14:05. The three integers follow, right-aligned in 4,
// 5 and 5 columns, then the rest of the line and a blank.
std::string exp_dq_date(std::string_view line) {
  constexpr std::size_t stamp_length = 12;
  constexpr std::size_t last_width = 6;
  const std::string_view stamp = trim_left(line).substr(0, stamp_length);
  if (stamp.size() < stamp_length || !std::ranges::all_of(stamp, is_digit))
    return std::string(line);

  std::string_view rest = trim_left(line).substr(stamp_length);
  const std::optional<int> elapsed = take_integer(rest);
  const std::optional<int> processor = take_integer(rest);
  // Limited to six characters, so that digits directly after a six-digit number stay in the rest
  // of the line.
  const std::optional<int> transfers = take_integer(rest, last_width);
  // Returns the untouched line, not what the calls above have left of it.
  if (!elapsed || !processor || !transfers) return std::string(line);
  return fmt::format("{}/{}/{} {}:{} {:4} {:5} {:5} {} ", columns(stamp, 5, 2),
                     columns(stamp, 7, 2), columns(stamp, 1, 4), columns(stamp, 9, 2),
                     columns(stamp, 11, 2), *elapsed, *processor, *transfers, rest);
}

}  // namespace zor::sdts
