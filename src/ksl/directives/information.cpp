// The directives that tell about the language, about datasets, and that encode files.

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "general/describe/coverage_report.h"
#include "general/describe/grid_report.h"
#include "general/describe/image_report.h"
#include "general/describe/projection_values.h"
#include "general/describe/tin_report.h"
#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/report/messages.h"
#include "ksl/state/encoding.h"
#include "ksl/state/settings.h"
#include "ksl/state/user_files.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/function_names.h"
#include "ksl/text/usage.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkgridio/description/grid_description.h"
#include "project/files/projection_file.h"
#include "support/result.h"
#include "support/rollback.h"
#include "support/status.h"
#include "support/text.h"
#include "workspace/dataset_kinds.h"
#include "workspace/image_identification.h"

namespace zor::ksl {
namespace {

constexpr std::size_t listing_column = 20;

Status list_directives(std::string_view pattern) {
  std::vector<std::string_view> names;
  for (const DirectiveName& entry : directive_names()) {
    if (!entry.is_alias) names.push_back(entry.name);
  }
  if (P23WRT("Directives:") != Status::ok) return Status::failed;
  return DSPLST(names, pattern.empty() ? "&" : pattern, listing_column);
}

Status list_functions(std::string_view pattern) {
  std::vector<std::string_view> names;
  for (const FunctionName& entry : function_names())
    names.push_back(entry.name);
  if (P23WRT("Functions:") != Status::ok) return Status::failed;
  return DSPLST(names, pattern, listing_column);
}

/// The report without its printout; a report that the paged output stopped is none here.
template <describe::DescribeStatus (*report)(std::string_view, describe::Printing)>
Status described(std::string_view name) {
  return report(name, describe::Printing::off) == describe::DescribeStatus::failed ? Status::failed
                                                                                   : Status::ok;
}

/// A grid is also described as an image, for the IMG$ variables.
Status describe_grid(std::string_view name) {
  const Status status = described<describe::RPTGRD>(name);
  return status == Status::ok ? described<describe::RPTIMG>(name) : status;
}

bool image_exists(std::string_view name) { return workspace::IMGEXI(name).status == 1; }

struct DatasetReport {
  std::string_view word;
  project::DatasetKind kind;
  bool (*exists)(std::string_view name);
  Status (*describe)(std::string_view name);
};

using project::DatasetKind;
constexpr auto reports = std::to_array<DatasetReport>({
    {"coverage", DatasetKind::coverage, CEXIST, described<describe::RPTCOV>},
    {"grid", DatasetKind::grid, gridio::GRDEXI, describe_grid},
    {"grid stack", DatasetKind::stack, gridio::STKEXI, described<describe::RPTSTK>},
    {"TIN", DatasetKind::tin, TINEXI, described<describe::RPTTIN>},
    {"image", DatasetKind::image, image_exists, described<describe::RPTIMG>},
});

Status encrypt(const std::string& name, std::string_view header) {
  const std::string input = ANAME(name, PathCode::file);
  const auto is = [&](FileKind kind) { return equal_ignoring_case(EEXTSN(input), KSLREX(kind)); };
  if (!is(FileKind::macro) && !is(FileKind::menu)) {
    return fail("File %1% must have one of the extensions %2% or %3%", input,
                KSLREX(FileKind::macro), KSLREX(FileKind::menu));
  }
  const std::string output =
      SRCEXT(EJOIN(EDIR(input), ENAME(input)),
             encoded_kind(is(FileKind::macro) ? FileKind::macro : FileKind::menu));
  switch (ENCFIL(input, output, header)) {
    case EncodeStatus::ok: return Status::ok;
    case EncodeStatus::cannot_open: return fail("Unable to open file %1%", input);
    case EncodeStatus::cannot_create: return fail("Unable to create file %1%", output);
    default: return fail("Error reading file %1%", input);
  }
}

Status list_header(const std::string& name) {
  const auto header = ENCHDR(name);
  if (header.error() == HeaderError::cannot_open) return fail("Unable to open file %1%", name);
  if (!header) return fail("Error reading header from file %1%", name);
  INFORM("%1%", *header);
  return Status::ok;
}

}  // namespace

Status ADCOMM(Statement& statement) {
  const std::string word = statement.next_text();
  const PagedListing listing;
  // A listing fails when the user stops it, which is no error.
  const bool goes_on =
      !(word.empty() || word.starts_with('&')) || list_directives(word) == Status::ok;
  if (goes_on && !word.starts_with('&')) static_cast<void>(list_functions(word));
  return Status::ok;
}

Status ADUSAG(Statement& statement) {
  const std::string word = statement.next_text();
  if (word.empty() || !statement.at_end()) return statement.usage();
  const Directive directive = find_directive(word);
  const Function function = FUNNDX(word);
  if (directive == Directive::ambiguous) return fail("Ambiguous directive: %1%", word);
  if (directive != Directive::none) {
    KSLUSG(directive);
  } else if (function > Function::unknown) {
    KSLUSG(function);
  } else {
    return fail(function == Function::ambiguous ? "Ambiguous function  %1%" : "%1% does not exist",
                word);
  }
  // A usage text that was asked for is no error.
  MESSET(Severity::none);
  return Status::ok;
}

Status ADLSTF(Statement& statement) {
  if (!statement.at_end()) return statement.usage();
  KSLULS();
  return Status::ok;
}

Status ADDESC(Statement& statement) {
  const std::string name = statement.next_name();
  if (name.empty() || !statement.at_end()) return statement.usage();
  const Rollback restore_prompt(
      [prompt = host_settings().prompt] { host_settings().prompt = prompt; });
  changes.state = true;
  for (const DatasetReport& report : reports) {
    if (!report.exists(name)) continue;
    const Status status = report.describe(name);
    describe::RPTPRJ(name, report.kind);
    return status == Status::ok ? status : fail("Unable to describe %1% %2%", report.word, name);
  }
  // A name that is no dataset leaves the last description as it was and the macro going on, but
  // is not passed over in silence: the variables still answer for the dataset before.
  warn("Unable to describe %1% %2%", "dataset", name);
  return Status::ok;
}

Status ADENCO(Statement& statement) {
  enum { encrypts = 1, lists };
  const int keyword = statement.next_keyword({"&ENCRYPT", "&LISTHEADER"});
  const std::string name = statement.next_name();
  if (keyword == encrypts && !name.empty()) return encrypt(name, statement.rest_text());
  if (keyword == lists && !name.empty() && statement.at_end()) return list_header(name);
  return statement.usage();
}

}  // namespace zor::ksl
