#include "ksl/handover/source_section.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ksl/handover/construct_record.h"
#include "ksl/handover/source_stacks.h"
#include "ksl/handover/value_stacks.h"
#include "ksl/input/command_cache.h"
#include "ksl/input/constructs.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/report/messages.h"
#include "ksl/state/search_path.h"
#include "ksl/state/section.h"
#include "ksl/state/settings.h"
#include "ksl/state/variables.h"
#include "ksl/text/limits.h"

namespace zor::ksl {
namespace {

constexpr std::string_view source_failure = "End of SFILE (SRCRCV)";
constexpr std::string_view thread_failure = "End of SFILE (THRRCV)";

constexpr std::array path_lists{PathList::macros, PathList::menus, PathList::tools,
                                PathList::startup};
constexpr auto ring_size = static_cast<std::int32_t>(command_cache_capacity);

namespace source_at {

/// The words of the source record, in their order. Each takes one word but the path table, whose
/// rows hold an entry of each path side by side below a row of counts, and the command cache ring.
enum class Word : std::size_t {
  source_stack,
  depth,
  path_table,
  name,
  line,
  unit,
  kind,
  joined,
  name_length,
  menu_start_level,
  menu_owner_level,
  menu_id,
  is_screen_menu,
  is_device_menu,
  cache_first,
  cache_last,
  cache_ring,
  is_broken,
  begin_stack,
  end_stack,
  broken_length,
  statement_count,
  is_cached,
  is_changed,
  action_stack,
  on_error,
  on_warning,
  is_in_handler,
  menu_stack,
  constructs,
  construct_stacks,
  line_stack,
  scope_stack,
  base_name_length,
  spare,
  encoding,
  last_spare,
  end,
};

constexpr std::size_t path_rows = 1 + most_given_directories + installation_directories;

constexpr std::size_t span(Word word) {
  switch (word) {
    case Word::path_table: return path_rows * path_lists.size();
    case Word::cache_ring: return command_cache_capacity;
    default: return 1;
  }
}

/// Where `word` begins, counted from 1 as `Record` counts.
constexpr std::size_t at(Word word) {
  std::size_t place = 1;
  for (std::size_t before = 0; before < static_cast<std::size_t>(word); ++before)
    place += span(Word{before});
  return place;
}

// The places that every program which hands the record over counts on.
static_assert(at(Word::path_table) == 3 && at(Word::name) == 135 && at(Word::cache_ring) == 148);
static_assert(at(Word::is_broken) == 158 && at(Word::encoding) == 176 && at(Word::end) == 178);

enum Field : std::size_t { broken_line, full_name, base_name };

constexpr std::array<std::size_t, 4> widths{1024, 128, 128, 128};
constexpr RecordLayout layout{at(Word::end) - 1, widths};

}  // namespace source_at

namespace thread_at {

enum Word : std::size_t { current = 1, count, resume_stack, next_id, focused_menu_count };

/// The arrays that follow those words, with an element for each thread.
enum Array : std::size_t {
  type,
  context,
  menu_id,
  focused_menu,
  in_use,
  focused,
  id,
  unnamed,
  frozen
};

constexpr std::size_t element(Array array, int number) {
  return focused_menu_count + array * THRMAX + number;
}

constexpr auto widths = [] {
  std::array<std::size_t, THRMAX> names;
  names.fill(short_name_capacity);
  return names;
}();
constexpr RecordLayout layout{element(frozen, THRMAX), widths};
static_assert(layout.words == 185, "the length that every program which hands it over expects");
constexpr Stack not_modal = -1;

}  // namespace thread_at

using SourceWord = source_at::Word;
using source_at::at;

/// Row 0 holds the counts.
constexpr std::size_t path_word(PathList list, std::size_t row) {
  return at(SourceWord::path_table) + row * path_lists.size() + static_cast<std::size_t>(list) - 1;
}

constexpr std::size_t cache_word(std::int32_t place) {
  return at(SourceWord::cache_ring) + static_cast<std::size_t>(place) - 1;
}

void store_paths_and_cache(Record& record, Packer& packer) {
  for (const PathList list : path_lists) {
    std::size_t row = 0;
    for (const std::string& directory : search_path(list)) {
      record.set(path_word(list, ++row), packer.handle(directory));
    }
    record.set(path_word(list, 0), row);
  }
  std::int32_t count = 0;
  for (const std::string& line : command_cache()) {
    record.set(cache_word(++count), packer.handle(line));
  }
  record.set(at(SourceWord::cache_first), count > 0);
  record.set(at(SourceWord::cache_last), count);
}

void load_paths_and_cache(const Record& record, Unpacker& unpacker) {
  const SectionReader& in = unpacker.check();
  for (const PathList list : path_lists) {
    auto& directories = search_path(list);
    directories.resize(in.within(record[path_word(list, 0)], 0,
                                 most_given_directories + installation_directories));
    std::size_t row = 0;
    for (std::string& directory : directories)
      directory = unpacker.text(record[path_word(list, ++row)]);
  }
  command_cache().clear();
  const std::int32_t last = in.within(record[at(SourceWord::cache_last)], 0, ring_size);
  if (last == 0) return;
  for (auto place = in.within(record[at(SourceWord::cache_first)], 1, ring_size);;
       place = place % ring_size + 1) {
    command_cache().push_back(unpacker.text(record[cache_word(place)]));
    if (place == last) return;
  }
}

/// Puts the fields of the source record in their places; `RecordLoader` takes them out again in
/// the same walk. A derived field tells a receiver what it works out for itself, and is not read.
class RecordStorer {
 public:
  RecordStorer(Record& record, Packer& packer) : record_(record), packer_(packer) {}

  void word(SourceWord word, auto value) { record_.set(at(word), value); }
  void derived(SourceWord word, auto value) { record_.set(at(word), value); }
  void handle(SourceWord word, std::string_view text) {
    record_.set(at(word), packer_.handle(text));
  }
  void text(source_at::Field field, SourceWord length, std::string_view text) {
    record_.set_text(field, at(length), text);
  }
  void derived_text(source_at::Field field, SourceWord length, std::string_view text) {
    record_.set_text(field, at(length), text);
  }
  void action(SourceWord word, const Action& action) {
    record_.set(at(word), pack_action(action, packer_));
  }
  /// All but the innermost, which the state record holds.
  void outer_constructs(SourceWord word, std::span<const Construct> constructs) {
    if (!constructs.empty())
      record_.set(at(word), pack_constructs(constructs.first(constructs.size() - 1), packer_));
  }
  [[nodiscard]] ColumnStacks columns(const BrokenLine& line) { return pack_columns(line, packer_); }
  void spread(const BrokenLine& /*line*/, ColumnStacks /*columns*/) {}

 private:
  Record& record_;
  Packer& packer_;
};

class RecordLoader {
 public:
  RecordLoader(const Record& record, Unpacker& unpacker) : record_(record), unpacker_(unpacker) {}

  template <class T>
  void word(SourceWord word, T& value) {
    value = T{record_[at(word)]};
  }
  void derived(SourceWord /*word*/, const auto& /*value*/) {}
  void handle(SourceWord word, std::string& text) { text = unpacker_.text(record_[at(word)]); }
  void text(source_at::Field field, SourceWord length, std::string& text) {
    text = record_.text(field, at(length), unpacker_.check());
  }
  void derived_text(source_at::Field /*field*/, SourceWord /*length*/, std::string_view /*text*/) {}
  void action(SourceWord word, Action& action) {
    action = unpack_action(record_[at(word)], unpacker_);
  }
  void outer_constructs(SourceWord word, std::vector<Construct>& constructs) {
    constructs = unpack_constructs(record_[at(word)], unpacker_);
  }
  [[nodiscard]] ColumnStacks columns(const BrokenLine& /*line*/) { return {}; }
  /// Takes the statements still to come off the stacks, once the text and the count are in.
  void spread(BrokenLine& line, ColumnStacks columns) {
    line = unpack_broken_line(std::move(line.text), line.count, columns, unpacker_);
  }

 private:
  const Record& record_;
  Unpacker& unpacker_;
};

template <class T, class Wanted>
concept Is = std::same_as<std::remove_const_t<T>, Wanted>;

/// The source that is being read. Its file is opened anew on receipt, so it goes without a unit.
void transfer(auto& io, Is<Source> auto& current) {
  using enum source_at::Field;
  io.word(SourceWord::kind, current.kind);
  io.derived(SourceWord::is_screen_menu, is_screen_menu(current.kind));
  io.derived(SourceWord::is_device_menu, is_device_menu(current.kind));
  io.handle(SourceWord::name, current.name);
  io.derived_text(full_name, SourceWord::name_length, current.name);
  io.derived_text(base_name, SourceWord::base_name_length, current.base_name());
  io.derived(SourceWord::unit, -1);
  io.derived(SourceWord::is_cached, current.is_cached());
  io.word(SourceWord::encoding, current.encoding);
  io.word(SourceWord::line, current.line);
  io.word(SourceWord::joined, current.joined);
  io.word(SourceWord::menu_id, current.menu.id);
  io.word(SourceWord::menu_start_level, current.menu.start_level);
  io.action(SourceWord::on_error, current.on_error);
  io.action(SourceWord::on_warning, current.on_warning);
  io.derived(SourceWord::is_in_handler, current.is_in_handler());

  ColumnStacks columns = io.columns(current.broken);
  io.derived(SourceWord::is_broken, current.broken.is_active());
  io.word(SourceWord::begin_stack, columns.begins);
  io.word(SourceWord::end_stack, columns.ends);
  io.word(SourceWord::statement_count, current.broken.count);
  io.text(broken_line, SourceWord::broken_length, current.broken.text);
  io.spread(current.broken, columns);

  io.outer_constructs(SourceWord::constructs, current.constructs);
}

/// What the record holds of the current thread besides its current source.
struct ThreadWords {
  SourceStacks stacks;  ///< Of the sources below the current one.
  std::int32_t depth = 0;
  int menu_owner_level = 0;
};

void transfer(auto& io, Is<ThreadWords> auto& thread) {
  io.word(SourceWord::depth, thread.depth);
  io.word(SourceWord::menu_owner_level, thread.menu_owner_level);
  io.word(SourceWord::source_stack, thread.stacks.sources);
  io.word(SourceWord::action_stack, thread.stacks.actions);
  io.word(SourceWord::menu_stack, thread.stacks.menus);
  io.word(SourceWord::line_stack, thread.stacks.lines);
  io.word(SourceWord::scope_stack, thread.stacks.scopes);
  io.word(SourceWord::construct_stacks, thread.stacks.constructs);
}

SourceStacks save_sources(std::span<const Source> sources, Packer& packer) {
  SourceStacks stacks;
  for (const Source& saved : sources)
    SRCSPS(saved, stacks, packer);
  return stacks;
}

std::vector<Source> restore_sources(SourceStacks stacks, std::int32_t count, Unpacker& unpacker) {
  std::vector<Source> sources;
  while (std::ssize(sources) < count)
    sources.push_back(SRCSPP(stacks, unpacker));
  std::ranges::reverse(sources);
  return sources;
}

void store_current_thread(Record& record, Packer& packer) {
  const std::span sources(current_thread().sources);
  const ThreadWords thread{.stacks = save_sources(sources.first(sources.size() - 1), packer),
                           .depth = static_cast<std::int32_t>(sources.size()),
                           .menu_owner_level = current_thread().menu_owner_level};
  RecordStorer storer(record, packer);
  transfer(storer, thread);
  transfer(storer, sources.back());
}

void load_current_thread(const Record& record, Thread& thread, Unpacker& unpacker) {
  RecordLoader loader(record, unpacker);
  ThreadWords words;
  transfer(loader, words);
  thread.menu_owner_level = words.menu_owner_level;
  thread.sources = restore_sources(
      words.stacks, unpacker.check().within(words.depth, 1, largest_count) - 1, unpacker);
  Source current{.scope = SYMCUR()};
  transfer(loader, current);
  check_source(current, unpacker.check());
  thread.sources.push_back(std::move(current));
}

/// The context of a thread that is not the current one: all its sources are on the stacks.
Stack THRSAV(const Thread& thread, Packer& packer) {
  const SourceStacks stacks = save_sources(thread.sources, packer);
  Stack context = 0;
  packer.push(context, stacks.constructs, Stack{0}, stacks.sources, stacks.actions, stacks.menus,
              thread.sources.size(), thread.sources.back().menu.start_level,
              thread.menu_owner_level, stacks.lines, stacks.scopes);
  return context;
}

void load_context(Stack context, Thread& thread, Unpacker& unpacker) {
  enum {
    constructs,
    own_constructs,
    sources,
    actions,
    menus,
    depth,
    start_level,
    owner_level,
    lines,
    scopes,
    size
  };
  const std::vector<std::int32_t> saved = unpacker.pop_all(context);
  unpacker.check().require(saved.size() == size && saved[depth] > 0);
  thread.menu_owner_level = saved[owner_level];
  thread.sources = restore_sources({saved[sources], saved[actions], saved[menus], saved[lines],
                                    saved[scopes], saved[constructs]},
                                   saved[depth], unpacker);
}

Stack stack_of(const std::vector<int>& values, Packer& packer) {
  Stack stack = 0;
  for (const int value : values)
    packer.push(stack, value);
  return stack;
}

void store_thread(int number, Record& record, Packer& packer) {
  namespace at = thread_at;
  const Thread& thread = thread_table()[number];
  Stack frozen = at::not_modal;
  if (thread.frozen) {
    frozen = stack_of(*thread.frozen, packer);
    packer.push(frozen, packer.cells().STKSIZ(frozen));
  }
  record.set(at::element(at::frozen, number), frozen);
  if (!thread.in_use) return;
  record.set(at::element(at::in_use, number), true);
  record.set(at::element(at::type, number), thread.type());
  record.set(at::element(at::menu_id, number), thread.menu_id);
  record.set(at::element(at::focused, number), thread.focused);
  record.set(at::element(at::id, number), thread.id);
  record.set(at::element(at::unnamed, number), thread.is_unnamed);
  record.set_text(number - 1, thread.name);
  if (number != THRCUR()) record.set(at::element(at::context, number), THRSAV(thread, packer));
}

Thread load_thread(int number, const Record& record, Unpacker& unpacker) {
  namespace at = thread_at;
  const auto word = [&](at::Array array) { return record[at::element(array, number)]; };
  if (word(at::in_use) == 0) return {};
  Thread thread{.in_use = true,
                .name = record.text(number - 1),
                .id = unpacker.check().within(word(at::id), 1, largest_thread_id),
                .is_unnamed = word(at::unnamed) != 0,
                .focused = word(at::focused) != 0,
                .menu_id = word(at::menu_id)};
  if (Stack frozen = word(at::frozen); frozen != at::not_modal) {
    const std::int32_t count = unpacker.pop(frozen);
    thread.frozen = unpacker.pop_all(frozen);
    unpacker.check().require(count == std::ssize(*thread.frozen));
  }
  if (number != record[at::current]) load_context(word(at::context), thread, unpacker);
  return thread;
}

Record THRSND(Packer& packer) {
  namespace at = thread_at;
  Record record(at::layout);
  record.set(at::current, THRCUR());
  record.set(at::count, threads_in_use().size());
  record.set(at::resume_stack, stack_of(thread_table().resume, packer));
  record.set(at::next_id, thread_table().next_id);
  int menus = 0;
  for (const int menu : THRFCA())
    record.set(at::element(at::focused_menu, ++menus), menu);
  record.set(at::focused_menu_count, menus);
  for (int number = 1; number <= THRMAX; ++number)
    store_thread(number, record, packer);
  return record;
}

ThreadTable THRRCV(const Record& record, Unpacker& unpacker) {
  namespace at = thread_at;
  const SectionReader& in = unpacker.check();
  ThreadTable table{.current = in.within(record[at::current], 1, THRMAX),
                    .resume = unpacker.pop_all(record[at::resume_stack]),
                    .next_id = in.within(record[at::next_id], 1, largest_thread_id)};
  for (int number = 1; number <= THRMAX; ++number) {
    table[number] = load_thread(number, record, unpacker);
  }
  in.require(table[table.current].in_use);
  return table;
}

/// A macro that has been changed or removed while a child ran goes on as it began.
void keep_files(const Thread& before, Thread& after) {
  if (before.id != after.id) return;
  for (std::size_t i = 0; i < std::min(before.sources.size(), after.sources.size()); ++i) {
    const Source& old = before.sources[i];
    Source& received = after.sources[i];
    if (old.kind == received.kind && old.name == received.name) received.file = old.file;
  }
}

}  // namespace

SourceSection pack_sources(Packer& packer) {
  Record record(source_at::layout);
  record.set(at(SourceWord::is_changed), changes.sources);
  store_paths_and_cache(record, packer);
  store_current_thread(record, packer);
  return {std::move(record), THRSND(packer)};
}

void unpack_sources(const SourceSection& section, Unpacker& unpacker) {
  unpacker.blame(thread_failure);
  ThreadTable table = THRRCV(section.threads, unpacker);
  unpacker.blame(source_failure);
  load_current_thread(section.source, table[table.current], unpacker);
  load_paths_and_cache(section.source, unpacker);
  for (int number = 1; number <= THRMAX; ++number)
    keep_files(thread_table()[number], table[number]);
  thread_table() = std::move(table);
}

void SRCSND(const std::optional<SourceSection>& section) {
  SectionWriter out;
  open_section(out, "SOURCE", section.has_value());
  if (section) {
    section->source.append_to(out);
    trace("Writing THREAD environment");
    section->threads.append_to(out);
  }
  out.send();
}

std::optional<SourceSection> SRCRCV() {
  const SectionReader in(source_failure);
  if (!section_follows(in, "SOURCE")) return std::nullopt;
  Record source = Record::receive(source_at::layout, in);
  trace("Reading THREAD environment");
  return SourceSection{std::move(source),
                       Record::receive(thread_at::layout, SectionReader(thread_failure))};
}

}  // namespace zor::ksl
