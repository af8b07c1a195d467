#include "ksl/handover/source_section.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ksl/handover/construct_record.h"
#include "ksl/handover/source_stacks.h"
#include "ksl/input/command_cache.h"
#include "ksl/input/search_path.h"
#include "ksl/input/threads.h"
#include "ksl/report/messages.h"
#include "ksl/state/settings.h"
#include "ksl/text/limits.h"

namespace zor::ksl {
namespace {

constexpr std::string_view source_failure = "End of SFILE (SRCRCV)";
constexpr std::string_view thread_failure = "End of SFILE (THRRCV)";

namespace source_at {

enum Word : std::size_t {
  source_stack = 1,
  depth = 2,
  path_counts = 3,  ///< Four words; then the four paths side by side, an entry to a row.
  name = 135,
  line = 136,
  unit = 137,
  kind = 138,
  joined = 139,
  name_length = 140,
  menu_start_level = 141,
  menu_owner_level = 142,
  menu_id = 143,
  is_screen_menu = 144,
  is_device_menu = 145,
  cache_first = 146,
  cache_last = 147,
  cache_ring = 148,
  is_broken = 158,
  begin_stack = 159,
  end_stack = 160,
  broken_length = 161,
  statement_count = 162,
  is_cached = 163,
  is_changed = 164,
  action_stack = 165,
  on_error = 166,
  on_warning = 167,
  is_in_handler = 168,
  menu_stack = 169,
  constructs = 170,
  construct_stacks = 171,
  line_stack = 172,
  scope_stack = 173,
  base_name_length = 174,
  encoding = 176,
};

enum Field : std::size_t { broken_line, full_name, base_name };

constexpr std::array<std::size_t, 4> widths{1024, 128, 128, 128};
constexpr RecordLayout layout{177, widths};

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
constexpr RecordLayout layout{185, widths};
constexpr Stack not_modal = -1;

}  // namespace thread_at

constexpr std::array path_lists{PathList::macros, PathList::menus, PathList::tools,
                                PathList::startup};
constexpr auto ring_size = static_cast<std::int32_t>(command_cache_capacity);

/// Row 0 holds the counts.
constexpr std::size_t path_word(PathList list, std::size_t row) {
  return source_at::path_counts + row * path_lists.size() + static_cast<std::size_t>(list) - 1;
}

void store_paths_and_cache(Record& record, Packer& packer) {
  for (const PathList list : path_lists) {
    std::size_t row = 0;
    for (const std::string& directory : search_path(list)) {
      record.set(path_word(list, ++row), packer.handle(directory));
    }
    record.set(path_word(list, 0), row);
  }
  std::size_t count = 0;
  for (const std::string& line : command_cache()) {
    record.set(source_at::cache_ring + count++, packer.handle(line));
  }
  record.set(source_at::cache_first, count > 0);
  record.set(source_at::cache_last, count);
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
  const std::int32_t last = in.within(record[source_at::cache_last], 0, ring_size);
  if (last == 0) return;
  for (auto place = in.within(record[source_at::cache_first], 1, ring_size);;
       place = place % ring_size + 1) {
    command_cache().push_back(unpacker.text(record[source_at::cache_ring + place - 1]));
    if (place == last) return;
  }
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

void store_current_source(const Source& current, Record& record, Packer& packer) {
  namespace at = source_at;
  record.set(at::kind, current.kind);
  record.set(at::is_screen_menu, is_screen_menu(current.kind));
  record.set(at::is_device_menu, is_device_menu(current.kind));
  record.set(at::name, packer.handle(current.name));
  record.set_text(at::full_name, at::name_length, current.name);
  record.set_text(at::base_name, at::base_name_length, current.base_name());
  record.set(at::unit, -1);
  record.set(at::is_cached, current.is_cached());
  record.set(at::encoding, current.encoding);
  record.set(at::line, current.line);
  record.set(at::joined, current.joined);
  record.set(at::menu_id, current.menu.id);
  record.set(at::menu_start_level, current.menu.start_level);
  record.set(at::on_error, pack_action(current.on_error, packer));
  record.set(at::on_warning, pack_action(current.on_warning, packer));
  record.set(at::is_in_handler, current.is_in_handler());

  const ColumnStacks columns = pack_columns(current.broken, packer);
  record.set(at::is_broken, current.broken.is_active());
  record.set(at::begin_stack, columns.begins);
  record.set(at::end_stack, columns.ends);
  record.set(at::statement_count, current.broken.count);
  record.set_text(at::broken_line, at::broken_length, current.broken.text);

  const std::span constructs(current.constructs);
  if (constructs.empty()) return;
  record.set(at::constructs, pack_constructs(constructs.first(constructs.size() - 1), packer));
}

Source load_current_source(const Record& record, Unpacker& unpacker) {
  namespace at = source_at;
  Source current{
      .kind = SourceKind{record[at::kind]},
      .name = unpacker.text(record[at::name]),
      .scope = SYMCUR(),
      .line = record[at::line],
      .joined = record[at::joined],
      .encoding = Encoding{record[at::encoding]},
      .broken = unpack_broken_line(
          record.text(at::broken_line, at::broken_length, unpacker.check()),
          record[at::statement_count], {record[at::begin_stack], record[at::end_stack]}, unpacker),
      .constructs = unpack_constructs(record[at::constructs], unpacker),
      .on_warning = unpack_action(record[at::on_warning], unpacker),
      .on_error = unpack_action(record[at::on_error], unpacker),
      .menu = {record[at::menu_id], record[at::menu_start_level]}};
  check_source(current, unpacker.check());
  return current;
}

void store_current_thread(Record& record, Packer& packer) {
  namespace at = source_at;
  const std::span sources(current_thread().sources);
  const SourceStacks stacks = save_sources(sources.first(sources.size() - 1), packer);
  record.set(at::depth, sources.size());
  record.set(at::menu_owner_level, current_thread().menu_owner_level);
  record.set(at::source_stack, stacks.sources);
  record.set(at::action_stack, stacks.actions);
  record.set(at::menu_stack, stacks.menus);
  record.set(at::line_stack, stacks.lines);
  record.set(at::scope_stack, stacks.scopes);
  record.set(at::construct_stacks, stacks.constructs);
  store_current_source(sources.back(), record, packer);
}

void load_current_thread(const Record& record, Thread& thread, Unpacker& unpacker) {
  namespace at = source_at;
  thread.menu_owner_level = record[at::menu_owner_level];
  thread.sources = restore_sources(
      {record[at::source_stack], record[at::action_stack], record[at::menu_stack],
       record[at::line_stack], record[at::scope_stack], record[at::construct_stacks]},
      unpacker.check().within(record[at::depth], 1, largest_count) - 1, unpacker);
  thread.sources.push_back(load_current_source(record, unpacker));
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
  record.set(source_at::is_changed, changes.sources);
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
