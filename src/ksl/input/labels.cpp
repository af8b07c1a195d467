#include "ksl/input/labels.h"

#include <algorithm>
#include <map>
#include <utility>

#include "ksl/input/reader.h"
#include "ksl/input/sources.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/text/syntax.h"
#include "ksl/text/tokens.h"
#include "support/text.h"

namespace zor::ksl {

/// What a search through the whole file would meet, so that only the first search has to.
struct LabelIndex {
  struct Mark {
    int line;
    int serial;  ///< Of the statement, within the file.
  };
  struct Label : Mark {
    FilePosition after;
  };
  struct BadDirective : Mark {
    std::string word;
  };

  std::vector<std::string> syntax;  ///< The strings by which the file was taken apart.
  std::map<std::pair<Directive, std::string>, std::vector<Label>> labels;
  std::vector<BadDirective> bad_directives;
};

namespace {

using Mark = LabelIndex::Mark;

std::vector<std::string> statement_syntax() {
  return {syntax().separator, syntax().continuation, syntax().suppression};
}

LabelIndex scan_file() {
  LabelIndex index{statement_syntax()};
  const int line = source().line;
  const int joined = source().joined;
  // What is wrong with a line is said when it is run.
  const ScopedMessageMode quiet(MessageMode::off);
  const Severity severity = MESSEV();

  std::string statement;
  static_cast<void>(SRCMOV({}));
  for (int serial = 0; SRCGET(statement) != Reading::end_of_source; ++serial) {
    Words words(statement);
    const std::string_view word = words.next();
    if (!word.starts_with('&')) continue;
    const Mark mark{source().line, serial};
    const Directive directive = find_directive(word);
    if (directive == Directive::label || directive == Directive::routine) {
      index.labels[{directive, upper(words.next())}].push_back({mark, source().next_position()});
    } else if (directive == Directive::none || directive == Directive::ambiguous) {
      index.bad_directives.push_back({mark, std::string(word)});
    }
  }
  source().line = line;
  source().joined = joined;
  MESSET(severity);
  return index;
}

std::shared_ptr<const LabelIndex> index_of(const MacroFile& file) {
  // An abbreviation can stand for a label, and changes with its variable.
  if (settings().abbreviations) return std::make_shared<LabelIndex>(scan_file());
  if (!file.labels || file.labels->syntax != statement_syntax()) {
    file.labels = std::make_shared<LabelIndex>(scan_file());
  }
  return file.labels;
}

/// The marks in the order in which a search from `start` meets them, until `visit` answers false.
/// It ends on coming back to that line, so that none on it is met.
template <class Marks, class Visit>
void walk_from(int start, const Marks& marks, Visit visit) {
  const auto [on_start, below] = std::ranges::equal_range(marks, start, {}, &Mark::line);
  if (std::all_of(below, marks.end(), visit)) std::all_of(marks.begin(), on_start, visit);
}

const LabelIndex::Label* find_label(const LabelIndex& index, Directive kind, std::string_view name,
                                    int start) {
  const LabelIndex::Label* found = nullptr;
  if (const auto named = index.labels.find({kind, std::string(name)});
      named != index.labels.end()) {
    walk_from(start, named->second, [&](const LabelIndex::Label& label) {
      found = &label;
      return false;
    });
  }
  return found;
}

void report_bad_directives(const LabelIndex& index, int start, const Mark* end) {
  const auto order = [start](const Mark& mark) {
    return std::pair(mark.line < start, mark.serial);
  };
  walk_from(start, index.bad_directives, [&](const LabelIndex::BadDirective& bad) {
    if (end && order(*end) < order(bad)) return false;
    source().line = bad.line;
    complain(find_directive(bad.word) == Directive::ambiguous ? "Ambiguous directive: %1%"
                                                              : "Unrecognized directive:  %1%",
             bad.word);
    return true;
  });
  source().line = start;
}

}  // namespace

Status KSLLOC(Directive kind, std::string_view name) {
  const int start = source().line;
  trace("Looking for %1% %2% from line %3%", kind == Directive::routine ? "&ROUTINE" : "&LABEL",
        name, start + source().joined);
  KSLCLR();
  const auto file = source().file;
  if (source().kind != SourceKind::macro_file || !file) return Status::failed;
  if (kind == Directive::routine) {
    if (const auto line = KLOC(*file, name)) return SRCMOV({*line + 1});
  }

  const auto index = index_of(*file);
  const LabelIndex::Label* label = find_label(*index, kind, name, start);
  report_bad_directives(*index, start, label);
  if (!label) return Status::failed;
  trace("Found on line %1%", label->line);
  return SRCMOV(label->after);
}

}  // namespace zor::ksl
