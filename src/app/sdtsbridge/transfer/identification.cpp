/*
 * Reads the record by which a transfer describes itself, writes it out from two tables of lines,
 * and takes the precisions and tolerances from APID. rd_iden and rd_prn_iden each pass
 * read_only_record a lambda that receives the record, and both write it through
 * write_identification, where the audience and the detail decide which lines appear. rd_iden also
 * sets the source names and, for one of our own transfers that refers to APID, goes on to rd_apid.
 * rd_apid and rd_apid_prec share read_apid: the first passes the tolerances on to the cover, the
 * second returns them to its caller.
 */
#include "app/sdtsbridge/transfer/identification.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/modules/layouts.h"
#include "app/sdtsbridge/modules/names.h"
#include "app/sdtsbridge/modules/values.h"
#include "app/sdtsbridge/text/report.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/layout/precision.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

/// Who is told: the user of an import, or the reader of a description.
enum class Audience { import, description };

// Bits that are joined with | and tested one by one in write_lines. `always` is zero, the absence
// of any condition, so it cannot be tested for with &.
enum LineTraits : unsigned {
  always = 0,
  in_detail = 1,       ///< Only with `Detail::full`.
  if_present = 2,      ///< A description leaves it out when the subfield is missing.
  wrapped = 4,         ///< A description breaks it into lines.
  described_only = 8,  ///< An import leaves it out.
};

std::string as_text(const iso8211::Subfield& subfield) { return f123_sfld_text(subfield); }

// A subfield that holds no integer is shown as 0.
std::string as_integer(const iso8211::Subfield& subfield) {
  return std::to_string(integer_of(subfield).value_or(0));
}

std::string as_spatial_reference(const iso8211::Subfield& subfield) {
  switch (integer_of(subfield).value_or(0)) {
    case 1: return "Yes";
    case 2: return "Other projection used";
    default: return "Projection unspecified";
  }
}

std::string as_feature_level(const iso8211::Subfield& subfield) {
  switch (integer_of(subfield).value_or(0)) {
    case 1: return "All SDTS";
    case 2: return "Mixed, non-overlapping";
    case 3: return "Mixed, overlapping";
    case 4: return "All non-SDTS";
    default: return " ";
  }
}

// One line of the report: `label` names the subfield within the field that write_lines is given,
// and `show` turns it into text. `when_missing` is printed in place of the value when the record
// lacks the subfield and the line is not left out.
struct ReportLine {
  std::string_view caption;
  std::string_view label;
  unsigned traits = always;
  std::string (*show)(const iso8211::Subfield&) = as_text;
  std::string_view when_missing = {};
};

constexpr auto identification_lines = std::to_array<ReportLine>(
    {{" Standard Identification . : ", "STID", in_detail},
     {" Standard Version. . . . . : ", "STVS"},
     {" Standard Documentation Ref: ", "DOCU", in_detail},
     {" Profile Identification. . : ", "PRID"},
     {" Profile Version . . . . . : ", "PRVS", in_detail},
     {" Profile Documentation Ref : ", "PDOC", in_detail},
     {" Title . . . . . . . . . . : ", "TITL", if_present | wrapped},
     {" Data ID . . . . . . . . . : ", "DAID", if_present | described_only},
     {" Data Structure. . . . . . : ", "DAST"},
     {" Map Date. . . . . . . . . : ", "MPDT", in_detail | if_present},
     {" Date Set Creation Date. . : ", "DCDT", in_detail},
     {" Scale . . . . . . . . . . : ", "SCAL", in_detail | if_present, as_integer},
     {" Comment . . . . . . . . . : ", "COMT", in_detail | if_present | wrapped | described_only}});

// EXSP has both `if_present` and a text for the missing case: a description drops the line when
// the subfield is absent, while an import prints "Projection unspecified".
constexpr auto conformance_lines = std::to_array<ReportLine>(
    {{" Composites. . . . . . . . : ", "FFYN"},
     {" Vector Geometry . . . . . : ", "VGYN"},
     {" Vector Topology . . . . . : ", "GTYN"},
     {" Raster. . . . . . . . . . : ", "RCYN"},
     {" External Spatial Ref. . . : ", "EXSP", if_present, as_spatial_reference,
      "Projection unspecified"},
     {" Features Level. . . . . . : ", "FTLV", in_detail, as_feature_level, " "}});

// The first piece follows the caption, and later pieces are indented by the caption's length so
// that they line up below it. The captions of the wrapped lines have 29 characters, which with a
// width of 51 makes 80 columns. An empty text still prints its caption.
void write_wrapped(Report& report, std::string_view caption, std::string_view text) {
  constexpr std::size_t width = 51;
  report.print("{}{} ", caption, next_wrap_line(text, width).value_or(""));
  while (const auto piece = next_wrap_line(text, width)) {
    report.print("{:{}}{}", "", caption.size(), *piece);
  }
}

// The traits are checked before a value is made, and `if_present` and `wrapped` count only for a
// description. With TITL missing, for instance, an import prints the bare caption and a
// description prints nothing. A line marked `in_detail` is dropped for both audiences when the
// detail is brief, whether or not its subfield is there.
void write_lines(Report& report, const iso8211::Record& record, std::string_view tag,
                 std::span<const ReportLine> lines, Audience audience, Detail detail) {
  const bool describing = audience == Audience::description;
  for (const ReportLine& line : lines) {
    const std::optional<iso8211::Subfield> subfield = record.find(tag, line.label);
    if ((line.traits & in_detail) && detail == Detail::brief) continue;
    if ((line.traits & described_only) && !describing) continue;
    if ((line.traits & if_present) && describing && !subfield) continue;

    const std::string value = subfield ? line.show(*subfield) : std::string(line.when_missing);
    if ((line.traits & wrapped) && describing) {
      write_wrapped(report, line.caption, value);
    } else {
      report.print("{}{} ", line.caption, value);
    }
  }
}

// Both groups of lines come from the same record, the first from its field IDEN and the second
// from its field CONF.
void write_identification(Report& report, const iso8211::Record& record, Audience audience,
                          Detail detail) {
  report.line(" IDENTIFICATION:: ");
  write_lines(report, record, "IDEN", identification_lines, audience, detail);
  if (audience == Audience::import) {
    report.line("\n CONFORMANCE:: ");
  } else {
    report.line(" ");
    report.line(" CONFORMANCE:: ");
  }
  write_lines(report, record, "CONF", conformance_lines, audience, detail);
}

// "ZADIDOZO" and "DLG-3" must match in full and in case, whereas anything that begins with "DLGE"
// counts as dlge. Every other structure is `other`.
TransferKind kind_of(const iso8211::Record& record) {
  const std::string structure = text_of(record, "IDEN", "DAST");
  if (structure == "ZADIDOZO") return TransferKind::own;
  if (structure == "DLG-3") return TransferKind::dlg3;
  return structure.starts_with("DLGE") ? TransferKind::dlge : TransferKind::other;
}

/// Our titles are "COVER: text" or "COVER,POINTS: text".
void take_source_names(Transfer& transfer, std::string_view title) {
  // The text from the colon on is cut off first, so a comma in it is not taken for the one between
  // the names. "ROADS,STOPS: east, 2nd part" gives ROADS as the source and STOPS as the point
  // source. Without a comma the name of the point source stays as it was, and a title that is not
  // ours becomes the source name whole.
  if (transfer.is_own()) {
    title = title.substr(0, title.find(':'));
    if (const std::size_t comma = title.find(','); comma != std::string_view::npos) {
      transfer.point_source.name = title.substr(comma + 1);
      title = title.substr(0, comma);
    }
  }
  transfer.source.name = title;
}

/// Whether a read of APID says what is wrong with it: the read for the precisions alone does not.
enum class Telling { silent, said };

/// Any other text of a precision leaves it unset, so a damaged one must not pass for that. False
/// for a name or precision in bytes that no name has.
bool take_source(const iso8211::Record& record, std::string_view name_label,
                 std::string_view precision_label, SourceCoverage& source, Telling telling) {
  auto name = f123_get_sfld_s(record, "ATTP", name_label);
  const std::string precision = upper(text_of(record, "ATTP", precision_label));
  // Both texts are checked before either is stored, so a refused text leaves this source as it
  // was. A missing name is checked as an empty one.
  for (const auto& [label, text] :
       {std::pair{name_label, name.value_or("")}, std::pair{precision_label, precision}}) {
    if (is_name_text(text)) continue;
    if (telling == Telling::said) NONFTL(" rd_apid: %1% holds bytes that no name has.", label);
    return false;
  }
  // A name that the record lacks does not erase one already set, such as the one that rd_iden took
  // from the title.
  if (name) source.name = *std::move(name);
  if (precision == "DOUBLE") source.precision = Precision::double_;
  if (precision == "SINGLE") source.precision = Precision::single;
  return true;
}

Result<std::vector<Tolerance>> read_apid(Transfer& transfer, const ReadTexts& texts,
                                         Telling telling) {
  std::vector<Tolerance> tolerances;
  // The codes run from 1 in the order of `layouts::tolerances`, so row 0 of the layout belongs to
  // code 1. The loop in `read` pairs the two by index and needs them equal in length and order.
  for (std::size_t i = 1; i <= layouts::tolerances.size(); ++i) {
    tolerances.push_back({.code = static_cast<ToleranceCode>(i)});
  }
  bool taken = false;
  bool is_damaged = false;
  const auto read = [&](const iso8211::Record& record) {
    taken = true;
    // A refused arc source means that the point source is not looked at. The damage is only noted
    // here, because the lambda has no status to return; read_apid fails on it after the read.
    if (!take_source(record, "ARCCOVERAGE", "ARCPRECISION", transfer.source, telling) ||
        !take_source(record, "PNTCOVERAGE", "PNTPRECISION", transfer.point_source, telling)) {
      is_damaged = true;
    }

    // Only the tolerances that the record states are kept, so the result can be shorter than the
    // layout: with the first and third stated, it holds codes 1 and 3.
    std::vector<Tolerance> given;
    for (std::size_t i = 0; i < tolerances.size(); ++i) {
      const LayoutRow& row = layouts::tolerances[i];
      if (const auto value = stated_number(record, row.tag, row.label, "rd_apid", is_damaged)) {
        given.push_back({.code = tolerances[i].code, .value = *value});
      }
    }
    tolerances = std::move(given);
  };
  const LocatedModule module = find_catd_file(transfer, "APID");
  // `taken` tells a module without an APID record from one that was read. Without that test the
  // list prepared above, which has codes but no values from the transfer, would be returned as if
  // it had been read.
  if (read_only_record(module, layouts::apid, "APID", texts, " %1%: Invalid module name.", read) !=
          Status::ok ||
      !taken) {
    return Status::failed;
  }
  if (is_damaged) {
    note_read_failure(module.path, "damaged");
    return Status::failed;
  }
  return tolerances;
}

/// The import can do without the tolerances of a transfer that lacks the module, so that failure
/// is only reported; a module that is there and cannot be read, or is not the APID, is damage.
[[nodiscard]] Status rd_apid(Transfer& transfer, std::string_view cover) {
  const auto tolerances = read_apid(
      transfer, {.routine = "rd_apid", .bad_ddr = " rd_apid: Error Reading DDR. "}, Telling::said);
  if (!tolerances) return status_of(!find_catd_file(transfer, "APID"));
  // Tolerances that cannot be set for the cover are reported but do not fail the import.
  if (TOLSET(cover, *tolerances) != Status::ok) INFORM(" rd_apid: Set tolerances error. ");
  return Status::ok;
}

}  // namespace

Result<NamLst> rd_iden(Transfer& transfer, std::string_view cover, Detail detail) {
  ReferencedModules attributes;
  bool taken = false;
  const auto read = [&](const iso8211::Record& record) {
    taken = true;
    Report messages;
    messages.line(" ");
    write_identification(messages, record, Audience::import, detail);
    // The kind has to be set before the title is taken apart, because take_source_names asks
    // is_own() how to read it.
    transfer.xfer_kind = kind_of(record);
    take_source_names(transfer, text_of(record, "IDEN", "TITL"));
    attributes.note(record, "ATID");
  };
  const LocatedModule module = find_catd_file(transfer, "IDEN");
  if (read_only_record(module, layouts::iden, "IDEN", {"rd_iden"},
                       " %1%: Invalid module name <%2%>.", read) != Status::ok) {
    return Status::failed;
  }
  // Without its record the transfer's kind is unknown, and ours would be read as a stranger's.
  if (!taken) {
    NONFTL(" rd_iden: %1% holds no identification.", module.shown);
    return Status::failed;
  }
  NamLst modules = attributes.names();
  // The order of the conditions matters: APID is struck from the list only for our own transfers,
  // and it is read only if IDEN referred to it. In any other transfer a module of that name stays
  // among those returned, to be handled like the rest.
  if (transfer.is_own() && std::erase(modules, "APID") > 0 &&
      rd_apid(transfer, cover) != Status::ok) {
    return Status::failed;
  }
  return modules;
}

// Sets the kind but, unlike rd_iden, leaves the names of the source coverages alone and does not
// go on to APID. A master data dictionary differs only in the module sought: its record is read
// with the same layout and tag.
Status rd_prn_iden(Transfer& transfer, Catalog catalog, Report& report, Detail detail) {
  const auto read = [&](const iso8211::Record& record) {
    write_identification(report, record, Audience::description, detail);
    transfer.xfer_kind = kind_of(record);
  };
  return read_only_record(find_catd_file(transfer, catalog == Catalog::master ? "MIDE" : "IDEN"),
                          layouts::iden, "IDEN", {"rd_prn_iden"}, {}, read);
}

Result<std::vector<Tolerance>> rd_apid_prec(Transfer& transfer) {
  return read_apid(transfer, {.routine = "rd_apid", .cannot_open = {}, .bad_ddr = {}},
                   Telling::silent);
}

}  // namespace zor::sdts
