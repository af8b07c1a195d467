/*
 * Prints one module as text: a table of the fields and subfields its DDR describes, then the
 * values of its records in reading order. sdts_list_module opens the module and hands the same
 * InputModule to both steps, so the table step, which reads ahead to find the module's name, has
 * to rewind before the values are listed. Both steps share the label width worked out from the
 * DDR, which keeps their label columns equally wide.
 */
#include "app/sdtsbridge/reports/listing.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/labels.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/modules/search.h"
#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/text/name_list.h"
#include "platform/iso8211/cursor.h"
#include "platform/iso8211/description.h"
#include "platform/iso8211/format.h"
#include "platform/iso8211/reader.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/result.h"

namespace zor::sdts {
namespace {

constexpr std::size_t tag_width = 8;
constexpr std::size_t line_width = 80;
constexpr std::size_t rule_length = 62;

/// A listing file has empty lines that the screen does without.
void space_out(Report& report) {
  if (!report.is_paged()) report.line("");
}

std::string module_name(InputModule& module, std::string_view first_tag) {
  iso8211::Cursor cursor(module.reader());
  const SearchHit hit = f123_find_sfld_rec(cursor, first_tag, "MODN");
  std::string name = hit ? f123_sfld_text(*hit.step.subfield) : "";
  // The file name is used when the cursor holds no record, not whenever the subfield is missing.
  // Only its last module_name_length characters are kept; for a shorter name the min makes this
  // erase(0, 0), where a plain subtraction would wrap around.
  if (cursor.record() == nullptr) {
    name = ENAME(module.path());
    name.erase(0, name.size() - std::min(name.size(), module_name_length));
  }
  // The search has moved the reader on; without this the value listing would not start at the
  // first record.
  module.rewind();
  return name;
}

void list_field_description(Report& report, const iso8211::FieldDescription& field, int width) {
  report.print("{:{}}{:{}} {:6} {}", field.tag, tag_width, "", width, "", field.name);
  std::size_t next_format = 0;
  for (const std::string& label : field.labels) {
    const std::string format = field.formats.next123fmt(next_format).text();
    // Both forms are width + 1 characters wide, so the formats line up: at width 4 the label AB
    // gives "!AB  " or "AB   ".
    const std::string name =
        field.repeating ? fmt::format("!{:{}}", label, width) : fmt::format("{:{}} ", label, width);
    report.print("{:{}}{}{:6} {}", "", tag_width, name, format.empty() ? "?" : format,
                 get_label_name(field.tag, label));
  }
}

void list_ddr(Report& report, InputModule& module, const DdrSummary& summary) {
  const std::string rule(rule_length, '-');
  space_out(report);
  report.print("Processing {} . . .", EFILE(module.path()));
  space_out(report);
  report.print("Module name : {} ", module_name(module, summary.tag));
  report.print("Module type : {}", summary.name);
  space_out(report);
  report.print("{:{}}{:{}} Format Description ", "Field", tag_width, "Subfield",
               summary.label_width);
  report.line(rule);

  bool lacks_formats = false;
  for (const iso8211::FieldDescription& field : module.ddr().fields) {
    if (iso8211::is_file_control(field.tag)) continue;
    list_field_description(report, field, summary.label_width);
    // A field with no labels needs no formats, so it does not bring up the warning below the
    // table.
    lacks_formats = lacks_formats || (field.formats.empty() && !field.labels.empty());
  }
  report.line(rule);
  report.line("");
  if (lacks_formats) {
    report.line(" Missing FLIPS 123 subfield(s) format definition. ");
    report.line(" Subfield's data value may not be correctly presented. ");
    report.line("");
  }
}

/// The lines of one subfield. Only the first of a field carries the tag.
void list_subfield(Report& report, const iso8211::Step& step, int label_width) {
  iso8211::Subfield subfield = *step.subfield;
  // The type is changed on a copy, so the record keeps its own, and before f123_sfld_text makes
  // the text.
  if (subfield.format.type == '\0' && step.field->tag() == "SADR") subfield.format.type = 'B';
  const bool opens_field = step.subfield_index == 0;
  const std::string text =
      fmt::format("{0}{1:{2}.{2}} = {3}",
                  opens_field ? fmt::format("{0:{1}.{1}}", step.field->tag(), tag_width) : "\t",
                  iso8211::Cursor::check123sfld(step).label, label_width, f123_sfld_text(subfield));

  std::string_view rest = text;
  // A line that opens with a tab gets 80 - 8 = 72, leaving room for the columns the tab spans.
  // std::exchange uses that width once and sets 80 for the wrapped lines that follow.
  std::size_t width = opens_field ? line_width : line_width - tag_width;
  while (const auto line = next_wrap_line(rest, std::exchange(width, line_width))) {
    report.line(*line);
  }
}

Status list_dr(Report& report, InputModule& module, int label_width) {
  iso8211::Cursor cursor(module.reader());
  while (!report.stopped()) {
    const iso8211::Step step = cursor.read123sfld();
    if (!step) break;
    list_subfield(report, step, label_width);
    if (step.status == iso8211::ReadStatus::end_of_record)
      report.line(report.is_paged() ? " " : "");
  }
  // An empty step ends the loop both at the end of the data and on a read error, so the two are
  // told apart here.
  if (module.failed()) {
    INFORM(" Error reading data record subfield.");
    module.note_damage();
    return Status::failed;
  }
  space_out(report);
  report.line("EOF");
  return Status::ok;
}

}  // namespace

Status sdts_list_module(std::string_view module_file, std::string_view output, Screen screen) {
  const std::string path = sub_env(module_file);
  auto module = InputModule::open(path, {"sdts_list_module", {}, {}, " Error on end123file."});
  if (!module) {
    INFORM(module.error() == OpenStatus::cannot_open ? " Can not opening SDTS module %1% "
                                                     : " Error reading module DDR.",
           path);
    return Status::failed;
  }

  // Made only after the module has opened, so a failed open begins no report.
  Report report(output, screen);
  const DdrSummary summary = f123_ginfo(module->ddr());
  list_ddr(report, *module, summary);
  if (list_dr(report, *module, summary.label_width) != Status::ok) return Status::failed;
  return report.finish();
}

}  // namespace zor::sdts
