#include "platform/vkfeat/tables/keyed_tables.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/file.h"

namespace zor {
namespace {

constexpr std::string_view signature = "ZORKEYS1";
constexpr std::size_t head_size = signature.size() + 3 * sizeof(std::int32_t);
constexpr std::int32_t widest_text = 320;
constexpr std::int32_t number_width = 8;

using Entry = KeyedSlot;

/// A key looked for: the number, or the text padded to the table's width.
struct Probe {
  double number = 0;
  std::string text;
};

/// The first of `entries` that `below` refuses, looked for from entry `from` on. Seeks mostly
/// move a little way on from the last one, so the search gallops forward from there before it
/// halves.
[[nodiscard]] std::size_t search_from(std::span<const Entry> entries, std::size_t from,
                                      const auto& below) {
  const std::size_t size = entries.size();
  std::size_t low = 0;
  std::size_t high = from;
  if (from < size && below(entries[from])) {
    low = from + 1;
    high = size;
    for (std::size_t step = 1; from + step < size; step *= 2) {
      if (!below(entries[from + step])) {
        high = from + step;
        break;
      }
      low = from + step + 1;
    }
  } else if (from == 0 || below(entries[from - 1])) {
    return from;
  }
  const auto first = entries.begin();
  return static_cast<std::size_t>(std::partition_point(first + static_cast<std::ptrdiff_t>(low),
                                                       first + static_cast<std::ptrdiff_t>(high),
                                                       below) -
                                  first);
}

class KeyedData {
 public:
  KeyedData(std::string path, KeyKind kind, std::int32_t width, bool writes)
      : path_(std::move(path)), kind_(kind), width_(width), writes_(writes) {}

  [[nodiscard]] Probe probe_of(const Key& key) const {
    if (kind_ == KeyKind::number) return {key.number, {}};
    Probe probe{0, key.text.substr(0, static_cast<std::size_t>(width_))};
    probe.text.resize(static_cast<std::size_t>(width_), ' ');
    return probe;
  }

  /// Orders keys; numbers by value, texts byte by byte.
  [[nodiscard]] int compare_keys(const Entry& a, const Entry& b) const {
    if (kind_ == KeyKind::text) return order_of(text_of(a).compare(text_of(b)));
    return order_of(a.number, b.number);
  }
  [[nodiscard]] int compare_keys(const Entry& held, const Probe& key) const {
    if (kind_ == KeyKind::text) return order_of(text_of(held).compare(key.text));
    return order_of(held.number, key.number);
  }

  [[nodiscard]] const std::string& text_of(const Entry& entry) const { return texts_[entry.text]; }

  void add(const Probe& key, std::int32_t value) {
    Entry entry{key.number, value, 0};
    if (kind_ == KeyKind::text) entry.text = add_text(key.text);
    entries_.push_back(entry);
    sorted_ = false;
    changed_ = true;
  }

  bool remove(const Probe& key, std::int32_t value) {
    sort();
    const auto place = std::ranges::find_if(entries_, [&](const Entry& held) {
      return compare_keys(held, key) == 0 && held.value == value;
    });
    if (place == entries_.end()) return false;
    if (place - entries_.begin() < cursor_) --cursor_;
    entries_.erase(place);
    changed_ = true;
    return true;
  }

  /// The first entry whose key is not below `key`, and the first whose key is above it.
  [[nodiscard]] std::pair<std::size_t, std::size_t> range_of(const Probe& key) {
    sort();
    const auto low = std::ranges::partition_point(
        entries_, [&](const Entry& held) { return compare_keys(held, key) < 0; });
    const auto high = std::ranges::partition_point(
        entries_, [&](const Entry& held) { return compare_keys(held, key) <= 0; });
    return {static_cast<std::size_t>(low - entries_.begin()),
            static_cast<std::size_t>(high - entries_.begin())};
  }

  /// The first entry whose key is not below `key`. Seeks mostly move a little way on from the
  /// last one, so the search gallops forward from there before it halves.
  [[nodiscard]] std::size_t lower_bound(const Probe& key) {
    sort();
    const auto below = [&](const Entry& held) { return compare_keys(held, key) < 0; };
    const std::size_t size = entries_.size();
    const std::size_t from = std::min(last_seek_, size);
    last_seek_ = search_from(entries_, from, below);
    return last_seek_;
  }

  [[nodiscard]] const std::vector<Entry>& entries() {
    sort();
    return entries_;
  }

  /// Goes to before the first entry whose key is not below `key`: `found` when it is that key.
  [[nodiscard]] SeekStatus seek(const Probe& key) {
    const std::size_t low = lower_bound(key);
    cursor_ = static_cast<std::ptrdiff_t>(low);
    return low < entries_.size() && compare_keys(entries_[low], key) == 0 ? SeekStatus::found
                                                                          : SeekStatus::not_found;
  }

  /// The entry after the current one, filled in place: a scan reads entry after entry into one,
  /// whose text keeps its room.
  [[nodiscard]] NextStatus next(KeyedEntry& entry) {
    sort();
    if (cursor_ >= static_cast<std::ptrdiff_t>(entries_.size())) {
      entry = {};
      return NextStatus::end;
    }
    const Entry& held = entries_[static_cast<std::size_t>(cursor_++)];
    entry.key.number = held.number;
    if (kind_ == KeyKind::text) {
      entry.key.text = text_of(held);
    } else {
      entry.key.text.clear();
    }
    entry.value = held.value;
    return NextStatus::entry;
  }

  std::ptrdiff_t cursor_ = 0;
  std::size_t last_seek_ = 0;  ///< Where the last seek ended: only where the next one starts.

  [[nodiscard]] std::string bytes() {
    sort();
    std::string out(signature);
    ByteWriter writer(out, std::endian::big);
    writer.write(static_cast<std::int32_t>(kind_));
    writer.write(width_);
    writer.write(static_cast<std::int32_t>(entries_.size()));
    for (const auto& entry : entries_) {
      if (kind_ == KeyKind::text) {
        writer.bytes(text_of(entry));
      } else {
        writer.write(entry.number);
      }
      writer.write(entry.value);
    }
    return out;
  }

  [[nodiscard]] bool load(std::string_view bytes) {
    ByteReader in(bytes, std::endian::big);
    if (in.bytes(signature.size()) != signature) return false;
    const auto kind = in.read<std::int32_t>();
    const auto width = in.read<std::int32_t>();
    const auto count = in.read<std::int32_t>();
    if (kind != static_cast<std::int32_t>(kind_) || width != width_ || count < 0) return false;
    const auto entry_size = static_cast<std::size_t>(width_) + sizeof(std::int32_t);
    if ((bytes.size() - head_size) / entry_size != static_cast<std::size_t>(count) ||
        (bytes.size() - head_size) % entry_size != 0) {
      return false;
    }
    // The entries' bytes were measured above; each is decoded from its place among them.
    const std::string_view held = in.bytes(static_cast<std::size_t>(count) * entry_size);
    if (!in.ok()) return false;
    entries_.resize(static_cast<std::size_t>(count));
    if (kind_ == KeyKind::text) texts_.reserve(static_cast<std::size_t>(count));
    const auto key_size = static_cast<std::size_t>(width_);
    for (std::size_t n = 0; n < entries_.size(); ++n) {
      const char* const at = held.data() + n * entry_size;
      Entry& entry = entries_[n];
      if (kind_ == KeyKind::text) {
        entry.text = add_text(std::string_view(at, key_size));
      } else {
        entry.number = zor::load<double>(at, std::endian::big);
      }
      entry.value = zor::load<std::int32_t>(at + key_size, std::endian::big);
    }
    // A file is written in order; one that is not is sorted on first use.
    sorted_ = std::ranges::adjacent_find(entries_, [&](const Entry& a, const Entry& b) {
                return !in_order(a, b);
              }) == entries_.end();
    return in.ok();
  }

  [[nodiscard]] Status write_back() {
    if (!writes_ || !changed_) return Status::ok;
    return write_whole_file(path_, bytes());
  }

  [[nodiscard]] KeyKind kind() const { return kind_; }

 private:
  static int order_of(int compared) { return compared < 0 ? -1 : (compared == 0 ? 0 : 1); }
  static int order_of(double a, double b) { return a < b ? -1 : (a == b ? 0 : 1); }

  std::uint32_t add_text(std::string_view text) {
    texts_.emplace_back(text);
    return static_cast<std::uint32_t>(texts_.size() - 1);
  }

  /// Whether `a` comes before `b`, by key and then value.
  [[nodiscard]] bool in_order(const Entry& a, const Entry& b) const {
    const int order = compare_keys(a, b);
    return order != 0 ? order < 0 : a.value < b.value;
  }

  void sort() {
    if (sorted_) return;
    // A merge sort stays within the entries even when a file's keys do not order (NaN).
    std::ranges::stable_sort(entries_,
                             [&](const Entry& a, const Entry& b) { return in_order(a, b); });
    const auto repeated = std::ranges::unique(entries_, [&](const Entry& a, const Entry& b) {
      return compare_keys(a, b) == 0 && a.value == b.value;
    });
    entries_.erase(repeated.begin(), repeated.end());
    sorted_ = true;
  }

  std::string path_;
  KeyKind kind_;
  std::int32_t width_;
  bool writes_;
  bool changed_ = false;
  bool sorted_ = true;
  std::vector<Entry> entries_;
  /// The keys of a text table, in the order they came; an entry names its key's place.
  std::vector<std::string> texts_;
};

HandleTable<KeyedTable, KeyedData> keyed_tables;

bool key_fits(KeyKind kind, std::int32_t width) {
  return kind == KeyKind::number ? width == number_width : (width >= 1 && width <= widest_text);
}

}  // namespace

Status MTCLS(KeyedTable table) {
  const auto data = keyed_tables.remove(table);
  if (!data) return Status::failed;
  return data->write_back();
}

Owned<KeyedTable> MTCRE(std::string_view path, KeyKind kind, std::int32_t width) {
  if (kind == KeyKind::number) width = number_width;
  if (!key_fits(kind, width)) return {};
  auto data = std::make_unique<KeyedData>(std::string(path), kind, width, true);
  // An empty table is written at once, so that the file exists from its creation on.
  if (write_whole_file(std::string(path), data->bytes()) != Status::ok) return {};
  return Owned<KeyedTable>(keyed_tables.add(std::move(data)));
}

Owned<KeyedTable> MTCRE(std::string_view path, const ItemDescriptor& item) {
  return item.is_text() ? MTCRE(path, KeyKind::text, item.width) : MTCRE(path, KeyKind::number, 0);
}

Owned<KeyedTable> MTOPEN(const ItemDescriptor& item, std::string_view path, FileAccess access) {
  const KeyKind kind = item.is_text() ? KeyKind::text : KeyKind::number;
  const std::int32_t width = item.is_text() ? item.width : number_width;
  if (!key_fits(kind, width)) return {};
  const auto bytes = read_whole_file(std::string(path));
  if (!bytes) return {};
  auto data =
      std::make_unique<KeyedData>(std::string(path), kind, width, access == FileAccess::update);
  if (!data->load(*bytes)) return {};
  return Owned<KeyedTable>(keyed_tables.add(std::move(data)));
}

Status MTADD(KeyedTable table, const Key& key, std::int32_t value) {
  auto* const data = keyed_tables.find(table);
  if (!data) return Status::failed;
  data->add(data->probe_of(key), value);
  return Status::ok;
}

Status MTDEL(KeyedTable table, const Key& key, std::int32_t value) {
  auto* const data = keyed_tables.find(table);
  return status_of(data && data->remove(data->probe_of(key), value));
}

Status MTMAP(KeyedTable table, const Key& key, std::int32_t mode, Bitmap values) {
  auto* const data = keyed_tables.find(table);
  if (!data) return Status::failed;
  const auto [low, high] = data->range_of(data->probe_of(key));
  const auto& entries = data->entries();
  std::size_t from = 0;
  std::size_t to = 0;
  switch (static_cast<MapMode>(mode)) {
    case MapMode::equal: from = low, to = high; break;
    case MapMode::less: from = 0, to = low; break;
    case MapMode::greater: from = high, to = entries.size(); break;
    default: return Status::failed;
  }
  for (std::size_t n = from; n < to; ++n) {
    if (BITSET(values, entries[n].value, true) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

Status MTTOP(KeyedTable table) {
  auto* const data = keyed_tables.find(table);
  if (!data) return Status::failed;
  data->cursor_ = 0;
  return Status::ok;
}

SeekStatus MTSEEK(KeyedTable table, const Key& key) {
  auto* const data = keyed_tables.find(table);
  return data != nullptr ? data->seek(data->probe_of(key)) : SeekStatus::failed;
}

NextStatus MTNEXT(KeyedTable table, KeyedEntry& entry) {
  auto* const data = keyed_tables.find(table);
  if (data == nullptr) {
    entry = {};
    return NextStatus::failed;
  }
  return data->next(entry);
}

std::span<const KeyedSlot> keyed_entries(KeyedTable table) {
  auto* const data = keyed_tables.find(table);
  if (data == nullptr) return {};
  return data->entries();
}

std::size_t seek_number(std::span<const KeyedSlot> entries, std::size_t from, double key) {
  const std::size_t size = entries.size();
  from = std::min(from, size);
  const auto below = [key](const KeyedSlot& held) { return held.number < key; };
  // Keys sought in order mostly lie one entry on from the last one found: a step, no search.
  if (from < size && below(entries[from]) && (from + 1 == size || !below(entries[from + 1]))) {
    return from + 1;
  }
  return search_from(entries, from, below);
}

bool no_value_above(KeyedTable table, std::int32_t highest) {
  auto* const data = keyed_tables.find(table);
  return data != nullptr && std::ranges::none_of(data->entries(), [highest](const Entry& entry) {
           return entry.value > highest;
         });
}

SeekStatus MTSEEKNEXT(KeyedTable table, const Key& key, KeyedEntry& entry) {
  auto* const data = keyed_tables.find(table);
  if (data == nullptr) return SeekStatus::failed;
  const SeekStatus status = data->seek(data->probe_of(key));
  if (status == SeekStatus::found) static_cast<void>(data->next(entry));
  return status;
}

}  // namespace zor
