// Setting, deleting and listing variables.

#include "ksl/state/variables.h"

#include <optional>
#include <string>
#include <string_view>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/loop/substitution.h"
#include "ksl/report/messages.h"
#include "ksl/state/line_file.h"
#include "ksl/state/variable_listing.h"
#include "ksl/text/directive_names.h"
#include "ksl/text/limits.h"
#include "ksl/text/reserved_symbols.h"
#include "platform/vkbase/strings.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

// An empty file means that none was asked for, while form is optional so that a missing format can
// get its default later.
struct ListingOptions {
  std::string file;
  std::optional<std::string> form;
  bool appends = false;
};

// Reads the leading options in the fixed order &file, &format, &append, each of which may be
// missing, and leaves the statement at the first variable name. Nothing comes back once a
// complaint has been made.
std::optional<ListingOptions> read_listing_options(Statement& statement) {
  enum { file = 1, format, append };
  const auto option = [&] { return FNDLST(statement.peek(), {"&FILE", "&FORMAT", "&APPEND"}); };
  // The word is consumed just when it is the wanted option; otherwise it stays for the next test.
  const auto takes = [&](int wanted) { return option() == wanted && !statement.next().empty(); };
  const auto refuse = [&](std::string_view form) {
    complain(form, statement.peek());
    return std::nullopt;
  };

  ListingOptions options;
  if (takes(file)) {
    if (statement.at_end()) return refuse("Expected a file name after &file");
    options.file = statement.next_name();
  }
  if (takes(format)) {
    if (statement.at_end()) return refuse("Expected a format string after &format.");
    options.form = statement.next_name();
  }
  options.appends = takes(append);
  if (options.appends && options.file.empty()) return refuse("Use &file <file name> with &append");
  // A word such as "&F", which fits both &FILE and &FORMAT, passes the tests above unconsumed. It
  // is refused here so that it isn't taken for a variable name.
  if (option() == ambiguous_keyword) return refuse("Keyword %1% is ambiguous.");
  return options;
}

// A directive that names no single kind lists all three.
ListedVariables listed_by(Directive directive) {
  switch (directive) {
    case Directive::listlocal: return ListedVariables::local;
    case Directive::listglobal: return ListedVariables::global;
    case Directive::listprogram: return ListedVariables::program;
    default: return ListedVariables::all;
  }
}

void list_all(ListedVariables which) {
  const bool all = which == ListedVariables::all;
  if (all || which == ListedVariables::local) SYMLST(VariableKind::local);
  if (all || which == ListedVariables::global) SYMLST(VariableKind::global);
  if (all || which == ListedVariables::program) SYMLST(VariableKind::program);
}

}  // namespace

Status ADSET(Statement& statement) {
  const std::string_view name = statement.next();
  if (name.empty()) return statement.usage();
  if (SYMISR(name)) return fail("Invalid variable name:  %1%", restored(name));
  // The sign is optional: "a 5", "a = 5" and "a := 5" set the same value.
  if (const std::string_view word = statement.peek(); word == "=" || word == ":=") statement.next();

  const std::string text = statement.rest_text();
  if (text.size() > line_capacity) return fail("Error restoring quoted string");
  // With nothing after the name or the sign, the variable becomes a single blank, without
  // evaluation.
  const auto value = text.empty() ? " " : expression_value(text);
  if (!value) return Status::failed;
  SYMSET(restored(name), *value);
  return Status::ok;
}

Status ADDELV(Statement& statement) {
  if (statement.at_end()) return statement.usage();
  // The result of each deletion is dropped, so a name that can't be deleted does not stop those
  // after it.
  while (!statement.at_end())
    static_cast<void>(SYMDEL(statement.next_text()));
  return Status::ok;
}

// There are three ways through: no words lists whole kinds, names alone go to VARLST one by one,
// and a file or a format sends the names to SYMWRT.
Status ADLSTV(Statement& statement) {
  const ListedVariables which = listed_by(statement.directive);
  if (statement.at_end()) {
    list_all(which);
    return Status::ok;
  }
  const auto options = read_listing_options(statement);
  if (!options) return Status::failed;
  if (options->file.empty() && !options->form) {
    while (!statement.at_end())
      VARLST(statement.next_text());
    return Status::ok;
  }
  // Should the file not open, that is said when it is written.
  if (!options->file.empty() && !options->appends) kslccr(options->file).reset();
  // The test comes last so that a statement with options but no names still calls SYMWRT once.
  do {
    SYMWRT(which, statement.next_text(), options->form.value_or("%1% %2%"), options->file);
  } while (!statement.at_end());
  return Status::ok;
}

}  // namespace zor::ksl
