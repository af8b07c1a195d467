/*
 * Writes the README of a transfer or of a master dictionary from one common form. exp_readme picks
 * the directory and stops if a README is there already; otherwise it creates the file and writes
 * what readme_text returns. That function fills the form with the producer, the module names and,
 * for a transfer with a master, the dictionary that it depends on.
 */
#include "app/sdtsbridge/export/readme.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "app/sdtsbridge/control/control_file.h"
#include "app/sdtsbridge/control/queries.h"
#include "app/sdtsbridge/text/name_list.h"
#include "app/sdtsbridge/transfer/files.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "support/file.h"
#include "support/result.h"

namespace zor::sdts {
namespace {

// A format string: the names in braces must match the arguments given in readme_text, and a
// literal brace would have to be doubled. The requirement has no line break of its own here, so
// that it leaves no gap when it is empty.
constexpr std::string_view readme_form =
    "README File:\n\n"
    "This directory contains a Spatial Data Transfer Standard (SDTS), \n"
    "{origin}\n"
    "Standard Authority:\n"
    "        FIPS 173:  The Spatial Data Transfer Standard \n"
    "        Part 4:    Topological Vector Profile, 7/6/93 \n\n"
    "ISO 8211 conformance:\n"
    "        All files with extension *.DDF are in the ISO 8211 file transfer\n"
    "        format.  All SDTS spatial addresses are expressed in two 32 bit \n"
    "        binary sub-fields defined by the ISO8211.  Leader and directory \n"
    "        information is dropped whenever possible.  Files are Level 2 of \n"
    "        ISO 8211. \n\n"
    "Catalog Directory file name: \n"
    "        xxxx{catalog}.DDF \n"
    "        This file is the catalog directory file and it carries a \n"
    "        listing of every file to be included in the transfer including \n"
    "        file and module names. \n\n"
    "Identification file name: \n"
    "        xxxx{identification}.DDF \n"
    "        This file contains information that describes the overall \n"
    "        characteristics of the data in this transfer, including \n"
    "        it geographical domain. \n\n"
    "Transfer produced by:\n"
    "        {producer}\n\n"
    "References:\n"
    "        See documentation on converting SDTS data in Tomsary. \n\n"
    "{requirement}"
    "Point of Contact: \n\n"
    "        For the standard:            !  The text of the standard and\n"
    "        the agency that maintains    !  of its profiles is to be had\n"
    "        FIPS 173.                    !  from the same agency.\n"
    " \n"
    "        For the data and the program that wrote them:\n"
    "        the producer of this transfer, named above.\n";

// Every line ends with a line break, the last one too. Together with the break in the form this
// puts a blank line after the origin.
std::string wrapped(std::string_view text) {
  constexpr std::size_t line_width = 72;
  std::string lines;
  while (const auto line = next_wrap_line(text, line_width)) {
    lines.append(*line).append("\n");
  }
  return lines;
}

// Text 0 of the authority statement is tested and text 1 is the name used. Without a statement, or
// when text 0 is "unknown", the program's name stands in.
std::string_view producer_of(const ConvCtrl& control) {
  const Statement* authority = ccf_next_stmt(StatementCode::authority, control.exporting.globals);
  return authority != nullptr && authority->text(0) != "unknown" ? authority->text(1)
                                                                 : "SDTSBRIDGE";
}

std::string readme_text(const ExportJob& job, bool is_master) {
  const std::string_view producer = producer_of(job.control);
  const std::string origin = fmt::format(
      "{} compliant transfer. It was produced by {}, created from ZADIDOZO coverages.",
      is_master ? "Master Data Dictionary" : "Topological Vector Profile (TVP)", producer);
  std::string requirement;
  // The requirement stays empty for a transfer without a master and in the master's own README.
  // The version is kept in hundredths, so 250 is printed as 2.50. The line break added after the
  // wrapped text separates it from the next heading.
  if (job.transfer.master && !is_master) {
    requirement =
        wrapped(fmt::format("This transfer requires an external data dictionary transfer "
                            "{}, version number {:.2f}. \n",
                            job.transfer.master->prefix, job.dictionary_version / 100.0)) +
        '\n';
  }
  return fmt::format(readme_form, fmt::arg("origin", wrapped(origin)),
                     fmt::arg("catalog", is_master ? "MDIR" : "CATD"),
                     fmt::arg("identification", is_master ? "MIDE" : "IDEN"),
                     fmt::arg("producer", producer), fmt::arg("requirement", requirement));
}

}  // namespace

Status exp_readme(ExportJob& job, Catalog catalog) {
  // A request for the master when the job has none is handled as one for the transfer itself,
  // which also keeps the optional from being dereferenced while empty.
  const bool is_master = catalog == Catalog::master && job.transfer.master;
  const Location& location = is_master ? *job.transfer.master : job.transfer.location;
  const std::string path = EJOIN(location.directory, "README");
  if (mexistC(path)) {
    if (!is_master) WARN(" README already exist %1%. ", path);
    return status_of(is_master);
  }
  // Hidden until the export is complete, as its modules are: a killed export leaves no README to
  // keep the next one out of the directory.
  const std::optional<std::string> on_disk = new_file_on_disk(path);
  // Starts out as an error, so that a missing name on disk and a failed open end in the same
  // branch below.
  Result<File, std::error_code> file = std::make_error_code(std::errc::invalid_argument);
  if (on_disk) file = File::open(*on_disk, File::Mode::create);
  if (!file) {
    // The message shows the README's final path, not the name it has on disk for now.
    INFORM(" Error opening file <%1%> ", path);
    return Status::failed;
  }
  // Recorded before the first write, so that a file left incomplete by an error is also among
  // those the transfer has created.
  job.transfer.created.add(file->path());
  // Closing is part of the test because a write error may come to light only then.
  if (file->write(readme_text(job, is_master)) != Status::ok || file->close() != Status::ok) {
    WARN(" Error writing file <%1%> ", path);
    return Status::failed;
  }
  return Status::ok;
}

}  // namespace zor::sdts
