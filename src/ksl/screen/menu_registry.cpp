#include "ksl/screen/menu_registry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ksl/report/messages.h"
#include "ksl/state/section.h"
#include "ksl/state/string_pool.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr std::size_t owner_word = 1;
constexpr std::size_t file_word = 5;
// The title words lie past each kind's block; the last pulldown word is its type.
namespace pd = pulldown_block;
constexpr std::array pulldown_handles{
    WordRange{.first = pd::header_label, .count = 3 * pd::most_headers},
    WordRange{.first = pd::choice_label, .count = pd::most_choices},
    WordRange{.first = pd::choice_value, .count = 2 * pd::most_choices},
    WordRange{.first = 2226, .count = 1}};
constexpr std::array matrix_handles{
    WordRange{.first = matrix_block::values, .count = matrix_block::most_choices},
    WordRange{.first = 1002, .count = 1}};
constexpr std::array key_handles{
    WordRange{.first = key_block::first_key, .count = key_block::key_count}};
namespace fm = form_block;
constexpr std::size_t form_bar_header_texts = fm::menu_bar;
constexpr std::size_t form_bar_choice_labels = fm::menu_bar + pd::choice_label - pd::header_label;
constexpr std::size_t form_bar_choice_values = fm::menu_bar + pd::choice_value - pd::header_label;
constexpr std::array form_handles{
    WordRange{.first = fm::handles, .count = fm::handle_fields * fm::most_fields},
    WordRange{.first = fm::choices, .count = fm::most_fields},
    WordRange{.first = fm::choices + 2 * fm::most_fields, .count = fm::most_fields},
    WordRange{.first = fm::form_words + 6, .count = 1},
    WordRange{.first = form_bar_header_texts, .count = 3 * pd::most_headers},
    WordRange{.first = form_bar_choice_labels, .count = pd::most_choices},
    WordRange{.first = form_bar_choice_values, .count = 2 * pd::most_choices},
    WordRange{.first = 8650, .count = 1}};

static_assert(key_block::help_text + key_block::help_width / 4 == 677);
static_assert(matrix_block::title_length < 1002);
static_assert(pd::choice_count < 2226);
static_assert(fm::menu_bar + fm::menu_bar_words < 8650);

constexpr std::array<MenuLayout, 4> layouts{{
    {.record_length = 2228,
     .id_base = 1000000,
     .title_word = 2226,
     .text_handles = pulldown_handles},
    {.record_length = 1003, .id_base = 3000000, .title_word = 1002, .text_handles = matrix_handles},
    {.record_length = 677, .id_base = 4000000, .text_handles = key_handles},
    {.record_length = 8651, .id_base = 7000000, .title_word = 8650, .text_handles = form_handles},
}};

std::array<std::unique_ptr<MenuRegistry>, 4> registries;

void pack(std::span<std::int32_t> words, std::size_t first, std::string_view text,
          std::size_t width) {
  const std::string field = padded(text.substr(0, std::min(text.size(), width)), width);
  std::memcpy(words.subspan(first, width / 4).data(), field.data(), width);
}

std::string unpack(std::span<const std::int32_t> words, std::size_t first, std::size_t width) {
  std::string text(width, ' ');
  std::memcpy(text.data(), words.subspan(first, width / 4).data(), width);
  return text;
}

/// The file's modification time in seconds, as one word; 0 without a name or a status.
std::int32_t time_stamp(std::string_view file) {
  if (is_blank(file)) return 0;
  const auto facts = STATF(trim_right(file));
  return facts ? static_cast<std::int32_t>(facts->modified) : 0;
}

std::vector<std::int32_t> set_bits(const std::vector<bool>& set) {
  std::vector<std::int32_t> bits;
  for (std::size_t n = 1; n < set.size(); ++n)
    if (set[n]) bits.push_back(static_cast<std::int32_t>(n));
  return bits;
}

std::vector<bool> received_set(std::size_t records) {
  std::vector<bool> set(records + 1);
  for (const std::int32_t bit : BITRCV(static_cast<std::int32_t>(records)))
    set[static_cast<std::size_t>(bit)] = true;
  return set;
}

}  // namespace

const MenuLayout& layout_of(MenuKind kind) { return layouts.at(static_cast<std::size_t>(kind)); }

MenuRegistry::MenuRegistry(const MenuLayout& layout)
    : layout_(&layout),
      occupied_(1),
      in_use_(1),
      image_(static_cast<std::size_t>(layout.record_length)) {}

MenuRegistry::~MenuRegistry() = default;

std::string MenuRegistry::header_text(std::size_t first, std::size_t width) const {
  return unpack(image_, first, width);
}

std::string MenuRegistry::title() const {
  if (layout_->title_word == 0) return {};
  const auto handle = static_cast<StringHandle>(image_[layout_->title_word]);
  return handle != StringHandle::none && is_allocated(handle) ? std::string(strget(handle))
                                                              : std::string();
}

bool MenuRegistry::is_stored(std::int32_t handle) {
  for (int n = 1; n <= high_water_; ++n)
    if (is_occupied(n) && record(n)[layout_->title_word] == handle) return true;
  return false;
}

void MenuRegistry::set_title(std::string_view title) {
  if (layout_->title_word == 0) return;
  std::int32_t& word = image_[layout_->title_word];
  const auto old = static_cast<StringHandle>(word);
  if (old != StringHandle::none && is_allocated(old) && !is_stored(word)) strrel(old);
  word = static_cast<std::int32_t>(strnew(title));
}

std::string MenuRegistry::owner() const { return header_text(owner_word, menu_owner_width); }
std::string MenuRegistry::file() const { return header_text(file_word, menu_file_width); }

bool MenuRegistry::is_occupied(int record) const {
  return record >= 1 && static_cast<std::size_t>(record) < occupied_.size() &&
         occupied_[static_cast<std::size_t>(record)];
}

std::span<std::int32_t> MenuRegistry::record(int number) {
  const auto length = image_.size();
  return std::span(records_).subspan((static_cast<std::size_t>(number) - 1) * length, length);
}

int MenuRegistry::MNSTOR(std::string_view file, std::string_view owner) {
  const auto free = std::find(occupied_.begin() + 1, occupied_.end(), false);
  const int n = static_cast<int>(free - occupied_.begin());
  if (n > high_water_) {
    high_water_ = n;
    records_.resize(records_.size() + image_.size());
    occupied_.push_back(false);
    in_use_.push_back(false);
  }
  occupied_[static_cast<std::size_t>(n)] = true;
  image_[0] = time_stamp(file);
  pack(image_, file_word, file, menu_file_width);
  pack(image_, owner_word, owner, menu_owner_width);
  std::ranges::copy(image_, record(n).begin());
  current_ = n;
  trace(Module::threads, "mnstor - stored file %1%, menuid %2%", trim_right(file), n);
  return n;
}

void MenuRegistry::MNLOAD(int record_number) {
  if (!is_occupied(record_number)) FATAL("bad record (MNLOAD)");
  std::ranges::copy(record(record_number), image_.begin());
  current_ = record_number;
}

void MenuRegistry::MNSAVE(int record_number) {
  if (record_number < 1 || record_number > high_water_) FATAL("bad record (MNSAVE)");
  std::ranges::copy(image_, record(record_number).begin());
  trace(Module::threads, "mnsave - saved %1%", record_number);
}

void MenuRegistry::duplicate_texts() {
  // Words that shared a handle share its copy.
  std::unordered_map<std::int32_t, std::int32_t> copies;
  for (const WordRange& range : layout_->text_handles) {
    for (std::int32_t& word : std::span(image_).subspan(range.first, range.count)) {
      const auto handle = static_cast<StringHandle>(word);
      if (handle == StringHandle::none || !is_allocated(handle)) continue;
      const auto [copy, is_new] = copies.try_emplace(word, 0);
      if (is_new) copy->second = static_cast<std::int32_t>(strnew(strget(handle)));
      word = copy->second;
    }
  }
}

int MenuRegistry::MNCOPY(std::string_view file, std::string_view owner, int record_number) {
  trace(Module::threads, "mncopy - copying record %1%, name %2%, file %3%", record_number,
        trim_right(owner), trim_right(file));
  MNLOAD(record_number);
  duplicate_texts();
  const int copy = MNSTOR(file, owner);
  trace(Module::threads, "mncopy - copied to record %1%", copy);
  return copy;
}

int MenuRegistry::MNUSED(InUse code, int record_number) {
  if (code != InUse::clear && code != InUse::ask && code != InUse::mark) {
    FATAL("Invalid CODE (MNUSED)");
  }
  // No mark is kept for a record beyond the registry.
  if (record_number < 1 || record_number > high_water_) return code == InUse::ask ? -1 : 0;
  const auto slot = static_cast<std::size_t>(record_number);
  if (code == InUse::ask) {
    trace(Module::threads, "mnused - query record %1%, in use %2%", record_number,
          logical_text(in_use_[slot]));
    return in_use_[slot] ? 1 : -1;
  }
  in_use_[slot] = code == InUse::mark;
  trace(Module::threads,
        in_use_[slot] ? "mnused - setting record %1% - in use"
                      : "mnused - setting record %1% - not in use",
        record_number);
  return 0;
}

void MenuRegistry::free_record(int record_number) {
  if (!is_occupied(record_number)) return;
  occupied_[static_cast<std::size_t>(record_number)] = false;
  in_use_[static_cast<std::size_t>(record_number)] = false;
  // A handle that two words share is released once.
  std::unordered_set<std::int32_t> released;
  const auto words = record(record_number);
  for (const WordRange& range : layout_->text_handles) {
    for (std::int32_t& word : words.subspan(range.first, range.count)) {
      const std::int32_t value = std::exchange(word, 0);
      const auto handle = static_cast<StringHandle>(value);
      if (handle == StringHandle::none || !released.insert(value).second) continue;
      if (is_allocated(handle)) strrel(handle);
    }
  }
  if (current_ == record_number) current_ = 0;
}

int MenuRegistry::MNQLOA(std::string_view file) {
  const std::string wanted =
      padded(upper(file.substr(0, std::min(file.size(), menu_file_width))), menu_file_width);
  trace(Module::threads, "mnqloa - looking for menu %1%", trim_right(file));
  for (int n = 1; n <= high_water_; ++n) {
    if (!is_occupied(n)) continue;
    const auto words = record(n);
    if (upper(unpack(words, file_word, menu_file_width)) != wanted) continue;
    if (time_stamp(file) == words[0]) {
      MNLOAD(n);
      trace(Module::threads, "mnqloa - found in memsys, record %1%", n);
      return n;
    }
    if (!in_use_[static_cast<std::size_t>(n)]) free_record(n);
  }
  trace(Module::threads, "mnqloa - not in common");
  current_ = 0;
  return 0;
}

void MenuRegistry::MNSND() const {
  MEMSND(records_, image_.size());
  BITSND(set_bits(occupied_));
  BITSND(set_bits(in_use_));
}

void MenuRegistry::MNRCV() {
  MEMRCV(records_, image_.size());
  high_water_ = static_cast<int>(records_.size() / image_.size());
  occupied_ = received_set(static_cast<std::size_t>(high_water_));
  in_use_ = received_set(static_cast<std::size_t>(high_water_));
  current_ = 0;
}

std::optional<MenuKind> kind_of_menu(int id) {
  constexpr int range = 999999;
  for (const MenuKind kind :
       {MenuKind::pulldown, MenuKind::matrix, MenuKind::key, MenuKind::form}) {
    const int base = layout_of(kind).id_base;
    if (id > base && id < base + range) return kind;
  }
  return std::nullopt;
}

namespace {

/// The registry of a kind and the record of one of its ids; an id of another kind is FATAL in
/// the name of `routine`.
struct MenuRecord {
  MenuRegistry& registry;
  int record;
};

MenuRecord record_of(MenuKind kind, int id, std::string_view routine) {
  if (kind_of_menu(id) != kind) FATAL("bad record (%1%)", routine);
  return {menu_registry(kind), id - layout_of(kind).id_base};
}

void load(MenuKind kind, int id) {
  const auto [registry, record] = record_of(kind, id, "MNLOAD");
  registry.MNLOAD(record);
}

void save(MenuKind kind, int id) {
  const auto [registry, record] = record_of(kind, id, "MNSAVE");
  registry.MNSAVE(record);
}

int copy(MenuKind kind, std::string_view file, std::string_view owner, int id) {
  const auto [registry, record] = record_of(kind, id, "MNLOAD");
  return registry.id_of(registry.MNCOPY(file, owner, record));
}

int used(MenuKind kind, InUse code, int id) {
  const auto [registry, record] = record_of(kind, id, "MNUSED");
  return registry.MNUSED(code, record);
}

/// The kind of an id that must have one.
MenuKind kind_of_id(int id, std::string_view routine) {
  const auto kind = kind_of_menu(id);
  if (!kind) FATAL("bad record (%1%)", routine);
  return *kind;
}

}  // namespace

int PDSTOR(std::string_view file, std::string_view owner) {
  return store_menu(MenuKind::pulldown, file, owner);
}
int MXSTOR(std::string_view file, std::string_view owner) {
  return store_menu(MenuKind::matrix, file, owner);
}
int KYSTOR(std::string_view file, std::string_view owner) {
  return store_menu(MenuKind::key, file, owner);
}
int FMSTOR(std::string_view file, std::string_view owner) {
  return store_menu(MenuKind::form, file, owner);
}
void PDLOAD(int id) { load(MenuKind::pulldown, id); }
void MXLOAD(int id) { load(MenuKind::matrix, id); }
void KYLOAD(int id) { load(MenuKind::key, id); }
void FMLOAD(int id) { load(MenuKind::form, id); }
void PDSAVE(int id) { save(MenuKind::pulldown, id); }
void MXSAVE(int id) { save(MenuKind::matrix, id); }
void KYSAVE(int id) { save(MenuKind::key, id); }
void FMSAVE(int id) { save(MenuKind::form, id); }
int PDCOPY(std::string_view file, std::string_view owner, int id) {
  return copy(MenuKind::pulldown, file, owner, id);
}
int MXCOPY(std::string_view file, std::string_view owner, int id) {
  return copy(MenuKind::matrix, file, owner, id);
}
int KYCOPY(std::string_view file, std::string_view owner, int id) {
  return copy(MenuKind::key, file, owner, id);
}
int PDUSED(InUse code, int id) { return used(MenuKind::pulldown, code, id); }
int MXUSED(InUse code, int id) { return used(MenuKind::matrix, code, id); }
int KYUSED(InUse code, int id) { return used(MenuKind::key, code, id); }
int PDQLOA(std::string_view file) { return find_menu(MenuKind::pulldown, file); }
int MXQLOA(std::string_view file) { return find_menu(MenuKind::matrix, file); }
int KYQLOA(std::string_view file) { return find_menu(MenuKind::key, file); }
int FMQLOA(std::string_view file) { return find_menu(MenuKind::form, file); }

int store_menu(MenuKind kind, std::string_view file, std::string_view owner) {
  MenuRegistry& registry = menu_registry(kind);
  return registry.id_of(registry.MNSTOR(file, owner));
}
void load_menu(int id) { load(kind_of_id(id, "MNLOAD"), id); }
void save_menu(int id) { save(kind_of_id(id, "MNSAVE"), id); }
int copy_menu(std::string_view file, std::string_view owner, int id) {
  return copy(kind_of_id(id, "MNLOAD"), file, owner, id);
}
int mark_menu(InUse code, int id) { return used(kind_of_id(id, "MNUSED"), code, id); }
int find_menu(MenuKind kind, std::string_view file) {
  MenuRegistry& registry = menu_registry(kind);
  const int record = registry.MNQLOA(file);
  return record == 0 ? 0 : registry.id_of(record);
}

int PDQTYP(int id) {
  const auto [pulldowns, record] = record_of(MenuKind::pulldown, id, "MNLOAD");
  if (pulldowns.current() != record) pulldowns.MNLOAD(record);
  return pulldowns.image().back();
}

MenuRegistry& menu_registry(MenuKind kind) {
  const auto& registry = registries.at(static_cast<std::size_t>(kind));
  if (!registry) FATAL("~ create channel (MNINI)");
  return *registry;
}

void MNINI(MenuKind kind) {
  auto& registry = registries.at(static_cast<std::size_t>(kind));
  if (!registry) registry = std::make_unique<MenuRegistry>(layout_of(kind));
}

void MNQIT(MenuKind kind) { registries.at(static_cast<std::size_t>(kind)).reset(); }

void PDSND() { menu_registry(MenuKind::pulldown).MNSND(); }
void MXSND() { menu_registry(MenuKind::matrix).MNSND(); }
void KYSND() { menu_registry(MenuKind::key).MNSND(); }
void FMSND() { menu_registry(MenuKind::form).MNSND(); }

namespace {

void receive(MenuKind kind) {
  MNINI(kind);
  menu_registry(kind).MNRCV();
}

}  // namespace

void PDRCV() { receive(MenuKind::pulldown); }
void MXRCV() { receive(MenuKind::matrix); }
void KYRCV() { receive(MenuKind::key); }
void FMRCV() { receive(MenuKind::form); }

}  // namespace zor::ksl
