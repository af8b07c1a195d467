/*
 * Reads a directive's line for its routine and finds where the text to be deferred begins. The
 * readers that take a word share one position in the line, so they must be called in the order of
 * the words, while rest_text() and message_text() look ahead without moving it. Keywords are
 * matched with quoted strings still hidden; the readers that hand out text restore them.
 * find_deferred_text() works on a bare line and can also give back the directive it found, which
 * spares the Statement constructor a second lookup.
 */
#include "ksl/directives/statement.h"

#include "ksl/directives/echo.h"
#include "ksl/input/sources.h"
#include "ksl/report/messages.h"
#include "ksl/text/limits.h"
#include "ksl/text/quoting.h"
#include "ksl/text/reserved_symbols.h"
#include "ksl/text/usage.h"
#include "platform/vkbase/strings.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// An abbreviation that could mean &THEN is taken for it, unless &THEN itself follows.
std::optional<std::size_t> end_of_then(Words& words) {
  std::optional<std::size_t> possible;
  for (auto word = words.next(); !word.empty(); word = words.next()) {
    // A lone & is no abbreviation to be weighed, so it is passed over.
    if (!word.starts_with('&') || word == "&") continue;
    // The other names are listed to make short forms ambiguous: &TH fits &THEN and &THREAD, while
    // &THE fits only &THEN.
    const int entry = FNDLST(
        word, {"&THEN", "&TABLET", "&TO", "&TTY", "&TB", "&TERMINAL", "&TEST", "&TYPE", "&THREAD"});
    if (entry == 1) return words.position();
    // A later ambiguous word replaces an earlier one, so the last such place is used.
    if (entry == ambiguous_keyword) possible = words.position();
  }
  return possible;
}

std::size_t end_of_loop_keyword(Words& words) {
  for (auto word = words.next(); !word.empty(); word = words.next()) {
    if (word.starts_with('&') && FNDLST(word, {"&WHILE", "&UNTIL", "&REPEAT"}) > 0) break;
  }
  // Without a loop keyword the words have run out by here, and nothing is left to defer.
  return words.position();
}

}  // namespace

std::string Statement::next_text() { return restored(next()); }

std::string Statement::next_name() { return FUNUNQ(next_text()); }

int Statement::next_keyword(Keywords keywords) { return FNDLST(next(), keywords); }

int Statement::last_keyword(Keywords keywords) {
  const int entry = next_keyword(keywords);
  // A matching keyword with more words after it counts as no match, and it has been consumed all
  // the same.
  return at_end() ? entry : no_keyword;
}

std::string Statement::rest_text() const { return restored(strip(rest())); }

// Starts at the second column, so one blank is dropped and any further ones stay part of the
// message.
std::string Statement::message_text() const { return restored(columns(rest(), 2, line_capacity)); }

Status Statement::usage() const {
  KSLUSG(directive);
  return Status::failed;
}

void Statement::echo() const { KSLECX(line()); }

bool KSLOKD(std::string_view word, Placement placement) {
  if (source().kind == SourceKind::macro_file) return true;
  if (placement == Placement::file_only) {
    complain("%1% is valid in KSL files only", CHRFCS(word));
    return false;
  }
  // Outside a macro file, only a source with an active broken line lets a file_or_separators
  // directive through.
  if (source().broken.is_active()) return true;
  complain("%1% is valid in KSL files or between line delimiters only", CHRFCS(word));
  return false;
}

std::optional<std::size_t> find_deferred_text(std::string_view line) {
  NamedDirective named;
  return find_deferred_text(line, named);
}

std::optional<std::size_t> find_deferred_text(std::string_view line, NamedDirective& named) {
  Words words(line);
  named.word = words.next();
  named.directive = find_directive(named.word);
  switch (named.directive) {
    case Directive::if_: return end_of_then(words);
    case Directive::else_: return words.position();
    case Directive::do_: return end_of_loop_keyword(words);
    default: return line.size();
  }
}

}  // namespace zor::ksl
