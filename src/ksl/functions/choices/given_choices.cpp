/*
 * Builds the choice list, and the values that may go with it, from the words of [GETCHOICE]. The
 * words run through a small state machine that fills a Specification; the entries then come from
 * the words themselves, a text file or a table. They are unquoted, sorted if asked, and only then
 * stored in the shared lists. Any step before that may throw a Refusal, which GETCHOICE_LIST
 * catches and turns into a message and an empty result.
 */
#include "ksl/functions/choices/given_choices.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

#include "ksl/functions/choices/choice_list.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/text/quoting.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/message_text.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/file.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

// Shared by every call of GETCHOICE_LIST and changed through GCHMSG. It silences the message only;
// the result is empty either way.
bool reports_failures = true;

/// What ends the building of a list; it goes no further than this file.
struct Refusal {
  std::string message;
};

constexpr const char* unreadable_table = "Error opening DABL file in function GETCHOICE";
constexpr const char* unreadable_file = "Error opening text file in function GETCHOICE";

Refusal misplaced(std::string_view word) {
  return {MESSUB("Argument >> %1% << invalid, function GETCHOICE", word)};
}

/// A column of a text file or an item of a table, in one of its two uses.
struct Role {
  // The text reported when the column or item is absent, or its number or value cannot be read.
  const char* missing;
  const char* too_long;
  std::size_t widest_column;
};

constexpr Role display_role{"Bad DISPLAY item/column in function GETCHOICE",
                            "Display item or column is too long in function GETCHOICE", 80};
constexpr Role value_role{"Bad VALUE item/column in function GETCHOICE",
                          "Value item or column is too long in function GETCHOICE", 1020};

struct Entry {
  std::string display;
  std::string value = {};
};

// What the words have said, before any file or table is opened. Without a file or a table, the
// entries given in the words are the list.
struct Specification {
  std::vector<Entry> entries;
  std::optional<std::string> file;
  std::optional<std::string> table;
  std::optional<std::string> display;
  std::optional<std::string> value;
  std::optional<std::string> variable;
  std::optional<std::string> prompt;
  std::optional<bool> sorts;
  ChoiceFlags flags;
};

// ---- Parsing ----

enum class Word { entry, file, table, display, value, variable, option, pairs };

// A keyword with an operand takes the word after it, which is stored in the member pointed to.
// Adding such a keyword needs only a row in the table below and its steps.
struct Keyword {
  std::string_view name;
  Word kind;
  std::optional<std::string> Specification::*operand = nullptr;
};

constexpr auto keywords = std::to_array<Keyword>({
    {"-FILE", Word::file, &Specification::file},
    {"-DABL", Word::table, &Specification::table},
    {"-DISPLAY", Word::display, &Specification::display},
    {"-VALUE", Word::value, &Specification::value},
    {"-VAR", Word::variable, &Specification::variable},
    {"-PROMPT", Word::option, &Specification::prompt},
    {"-NONE", Word::option},
    {"-OTHER", Word::option},
    {"-SORT", Word::option},
    {"-NOSORT", Word::option},
    {"-PAIRS", Word::pairs},
});

// Case is ignored but the word must be complete: -disp is no keyword and counts as a plain entry.
// The result refers to static storage, so it may be kept.
const Keyword& keyword_of(std::string_view word) {
  static constexpr Keyword plain{"", Word::entry};
  const auto* keyword = std::ranges::find_if(
      keywords, [&](const Keyword& each) { return equal_ignoring_case(each.name, word); });
  return keyword == std::end(keywords) ? plain : *keyword;
}

enum class State { start, list, file, table, display, value, pairs_begun, pairs, options };

struct Step {
  State from;
  Word word;
  State to;
};

// A pair missing here is refused, and that is how the grammar is enforced. A table has no step but
// -DISPLAY, and -VALUE must be followed by -VAR. Once an option has been read, only options may
// follow.
constexpr auto steps = std::to_array<Step>({
    {State::start, Word::entry, State::list},
    {State::start, Word::file, State::file},
    {State::start, Word::table, State::table},
    {State::start, Word::pairs, State::pairs_begun},
    {State::list, Word::entry, State::list},
    {State::list, Word::option, State::options},
    {State::file, Word::display, State::display},
    {State::file, Word::option, State::options},
    {State::table, Word::display, State::display},
    {State::display, Word::value, State::value},
    {State::display, Word::option, State::options},
    {State::value, Word::variable, State::options},
    {State::pairs_begun, Word::pairs, State::pairs_begun},
    {State::pairs_begun, Word::entry, State::pairs},
    {State::pairs, Word::entry, State::pairs},
    {State::pairs, Word::variable, State::options},
    {State::options, Word::option, State::options},
});

const Step* step_from(State state, Word word) {
  const auto* step = std::ranges::find_if(
      steps, [&](const Step& each) { return each.from == state && each.word == word; });
  return step == std::end(steps) ? nullptr : step;
}

/// False for a second prompt or a second word about sorting.
bool take_option(std::string_view name, Specification& specification) {
  // The prompt is still unset here for a first -PROMPT, since the parser stores the operand after
  // this check.
  if (name == "-PROMPT") return !specification.prompt;
  if (name == "-NONE") return specification.flags.none = true;
  if (name == "-OTHER") return specification.flags.other = true;
  // The exchange stores the new wish and yields the old one, so -SORT followed by -NOSORT is
  // refused just like -SORT twice.
  return !std::exchange(specification.sorts, name == "-SORT").has_value();
}

Specification getchoice_parse(const Arguments& words) {
  Specification specification;
  State state = State::start;
  for (int number = 1; number <= words.count(); ++number) {
    const std::string_view word = words[number];
    const Keyword& keyword = keyword_of(word);
    const Step* step = step_from(state, keyword.kind);
    // An entry among the pairs takes its value along. That second word is not looked up as a
    // keyword, so in -PAIRS A -VAR the value of A is "-VAR".
    const bool takes_two = keyword.operand || (step && step->to == State::pairs);
    // The number moves on only when a second word is due; from here on it points at the operand or
    // value, if there is one.
    if (takes_two && !words.has(++number)) throw misplaced(word);
    if (keyword.kind == Word::option && !take_option(keyword.name, specification)) {
      throw misplaced(word);
    }
    if (!step) throw misplaced(words[number]);
    if (keyword.operand) specification.*keyword.operand = words[number];
    if (keyword.kind == Word::entry) {
      // For a plain entry the number has not moved, so the entry is its own value. In -PAIRS A 1
      // it has moved, giving the display "A" and the value "1".
      specification.entries.push_back({std::string(word), std::string(words[number])});
    }
    state = step->to;
  }
  // The words may end wherever the options could begin.
  if (!step_from(state, Word::option)) throw misplaced("<end of arg list>");
  return specification;
}

// ---- Text files ----

int column_number(const std::optional<std::string>& word, const Role& role) {
  // Zero stands for no column given and cannot clash with a real one, since columns count from 1.
  if (!word) return 0;
  const auto column = DECINT(*word);
  if (!column || *column < 1) throw Refusal{role.missing};
  return *column;
}

// Steps through the words of the line up to the column. Column 0 leaves the word empty; column 3
// of "a b" runs out and refuses the whole list, as does a blank line when a column is asked for.
std::string column_of(std::string_view line, int column, const Role& role) {
  Words words(line);
  std::string_view word;
  for (; column > 0; --column) {
    word = words.next();
    if (word.empty()) throw Refusal{role.missing};
  }
  if (word.size() > role.widest_column) throw Refusal{role.too_long};
  return std::string(word);
}

std::vector<Entry> entries_of_file(const Specification& specification) {
  const std::string path = ANAME(FUNUNQ(*specification.file), PathCode::file);
  if (!host_program().may_open(path, false)) throw Refusal{unreadable_file};
  auto file = open_file(path, File::Mode::read);
  if (!file) throw Refusal{unreadable_file};
  // The columns are read after the file is opened, so an unreadable file is reported ahead of a
  // bad column number.
  const int display = column_number(specification.display, display_role);
  const int value = column_number(specification.value, value_role);

  std::vector<Entry> entries;
  for (std::string_view line;;) {
    const File::Read read = file->read_line(line);
    if (read == File::Read::end) return entries;
    if (read != File::Read::ok) throw Refusal{unreadable_file};
    // Without -DISPLAY the whole line is shown, blanks included.
    std::string shown = display == 0 ? std::string(line) : column_of(line, display, display_role);
    entries.push_back({std::move(shown), column_of(line, value, value_role)});
  }
}

// ---- Tables ----

std::optional<ItemDescriptor> item_named(TableHandle table, const std::optional<std::string>& name,
                                         const Role& role) {
  if (!name) return std::nullopt;
  const auto item = DABEX2(table, *name);
  if (!item) throw Refusal{role.missing};
  return item.item;
}

std::string text_of(const Record& record, const std::optional<ItemDescriptor>& item,
                    const Role& role) {
  // No item gives an empty text, while an item whose value cannot be read gives nothing and is
  // refused.
  auto text = item ? sprint_dabl(record, *item) : "";
  if (!text) throw Refusal{role.missing};
  return std::move(*text);
}

std::vector<Entry> entries_of_table(const Specification& specification) {
  const Table table = DABOPN(DABPTH(FUNUNQ(*specification.table)));
  if (!table) throw Refusal{unreadable_table};
  const auto display = item_named(*table, specification.display, display_role);
  const auto value = item_named(*table, specification.value, value_role);

  std::vector<Entry> entries;
  Record record = DABIBF(*table);
  for (int number = 1, count = record_count(*table); number <= count; ++number) {
    const ReadStatus read = DABGET(*table, number, record);
    // Deleted records leave no gap: the entries close up, so an entry's place in the list need not
    // be its record number.
    if (read == ReadStatus::deleted) continue;
    if (read != ReadStatus::ok) throw Refusal{display_role.missing};
    std::string shown = text_of(record, display, display_role);
    entries.push_back({std::move(shown), text_of(record, value, value_role)});
  }
  return entries;
}

GivenChoices build_lists(const Arguments& words, ChoiceField field) {
  Specification specification = getchoice_parse(words);
  std::vector<Entry> entries = specification.file    ? entries_of_file(specification)
                               : specification.table ? entries_of_table(specification)
                                                     : std::move(specification.entries);
  for (Entry& entry : entries)
    entry = {FUNUNQ(entry.display), FUNUNQ(entry.value)};
  // Sorting comes after unquoting, so quotes do not affect the order. It moves each value along
  // with its display text, and entries that show the same text keep the order they were given in.
  if (specification.sorts == true) std::ranges::stable_sort(entries, {}, &Entry::display);

  // The refusals all lie above this line. Moving the clearing up would lose the old list on a
  // failure.
  CHLCLR();
  std::vector<std::string> values;
  for (Entry& entry : entries) {
    append_choice(entry.display);
    // Values go in the same order as the entries, since a choice is later carried over to its
    // value by index alone.
    values.push_back(std::move(entry.value));
  }
  if (specification.variable) {
    set_value_list(field, std::move(values), *specification.variable);
  } else {
    drop_value_list(field, static_cast<int>(entries.size()));
  }
  return {specification.flags, specification.prompt.value_or("")};
}

}  // namespace

std::optional<GivenChoices> GETCHOICE_LIST(const Arguments& words, ChoiceField field) {
  try {
    return build_lists(words, field);
  } catch (const Refusal& refusal) {
    // The message is passed as an argument and not as the pattern, because it may quote a word of
    // the user that contains percent signs.
    if (reports_failures) complain("%1%", refusal.message);
    return std::nullopt;
  }
}

void GCHMSG(bool on) { reports_failures = on; }

std::optional<std::string> sprint_dabl(std::string_view record, const ItemDescriptor& item) {
  const ItemValue value = DABDEC(record, item);
  if (!value) return std::nullopt;
  switch (item.type) {
    case ItemType::date: return DTECHR(static_cast<std::int32_t>(value.number), MESRDF());
    case ItemType::binary: return CHRNUM(value.number, 0);
    case ItemType::floating:
      if (item.decimals != no_decimals) return CHRNUM(value.number, item.decimals);
      // Narrowing to float first prints a four-byte item with the digits of its own precision and
      // not those of a double.
      return item.width == sizeof(float) ? CHRREL(static_cast<float>(value.number))
                                         : CHRDBL(value.number);
    default: return std::string(value.text);
  }
}

}  // namespace zor::ksl
