#include "platform/vkfeat/tables/keyed_tables.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "support/bytes.h"
#include "support/file.h"

namespace zor {
namespace {

constexpr std::string_view signature = "ZORKEYS1";
constexpr std::size_t head_size = signature.size() + 3 * sizeof(std::int32_t);
constexpr std::int32_t widest_text = 320;
constexpr std::int32_t number_width = 8;

struct Entry {
  double number = 0;
  std::string text;
  std::int32_t value = 0;
};

class KeyedData {
 public:
  KeyedData(std::string path, KeyKind kind, std::int32_t width, bool writes)
      : path_(std::move(path)), kind_(kind), width_(width), writes_(writes) {}

  [[nodiscard]] Entry entry_of(const Key& key, std::int32_t value) const {
    Entry entry{kind_ == KeyKind::number ? key.number : 0, {}, value};
    if (kind_ == KeyKind::text) {
      entry.text = key.text.substr(0, static_cast<std::size_t>(width_));
      entry.text.resize(static_cast<std::size_t>(width_), ' ');
    }
    return entry;
  }

  /// Orders keys and then values; numbers by value, texts byte by byte.
  [[nodiscard]] int compare_keys(const Entry& a, const Entry& b) const {
    if (kind_ == KeyKind::text) return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
    return a.number < b.number ? -1 : (a.number == b.number ? 0 : 1);
  }

  void add(const Entry& entry) {
    entries_.push_back(entry);
    sorted_ = false;
    changed_ = true;
  }

  bool remove(const Entry& entry) {
    sort();
    const auto place = std::ranges::find_if(entries_, [&](const Entry& held) {
      return compare_keys(held, entry) == 0 && held.value == entry.value;
    });
    if (place == entries_.end()) return false;
    if (place - entries_.begin() < cursor_) --cursor_;
    entries_.erase(place);
    changed_ = true;
    return true;
  }

  /// The first entry whose key is not below `key`, and the first whose key is above it.
  [[nodiscard]] std::pair<std::size_t, std::size_t> range_of(const Entry& key) {
    sort();
    const auto low = std::ranges::partition_point(
        entries_, [&](const Entry& held) { return compare_keys(held, key) < 0; });
    const auto high = std::ranges::partition_point(
        entries_, [&](const Entry& held) { return compare_keys(held, key) <= 0; });
    return {static_cast<std::size_t>(low - entries_.begin()),
            static_cast<std::size_t>(high - entries_.begin())};
  }

  [[nodiscard]] const std::vector<Entry>& entries() {
    sort();
    return entries_;
  }

  std::ptrdiff_t cursor_ = 0;

  [[nodiscard]] std::string bytes() {
    sort();
    std::string out(signature);
    ByteWriter writer(out, std::endian::big);
    writer.write(static_cast<std::int32_t>(kind_));
    writer.write(width_);
    writer.write(static_cast<std::int32_t>(entries_.size()));
    for (const auto& entry : entries_) {
      if (kind_ == KeyKind::text) {
        writer.bytes(entry.text);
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
    entries_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 0; n < count; ++n) {
      Entry entry;
      if (kind_ == KeyKind::text) {
        entry.text = in.bytes(static_cast<std::size_t>(width_));
      } else {
        entry.number = in.read<double>();
      }
      entry.value = in.read<std::int32_t>();
      entries_.push_back(std::move(entry));
    }
    sorted_ = false;
    return in.ok();
  }

  [[nodiscard]] Status write_back() {
    if (!writes_ || !changed_) return Status::ok;
    return write_whole_file(path_, bytes());
  }

  [[nodiscard]] KeyKind kind() const { return kind_; }

 private:
  void sort() {
    if (sorted_) return;
    std::ranges::stable_sort(entries_, [&](const Entry& a, const Entry& b) {
      const int order = compare_keys(a, b);
      return order != 0 ? order < 0 : a.value < b.value;
    });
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
  data->add(data->entry_of(key, value));
  return Status::ok;
}

Status MTDEL(KeyedTable table, const Key& key, std::int32_t value) {
  auto* const data = keyed_tables.find(table);
  return status_of(data && data->remove(data->entry_of(key, value)));
}

Status MTMAP(KeyedTable table, const Key& key, std::int32_t mode, Bitmap values) {
  auto* const data = keyed_tables.find(table);
  if (!data) return Status::failed;
  const auto [low, high] = data->range_of(data->entry_of(key, 0));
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
  if (!data) return SeekStatus::failed;
  const auto [low, high] = data->range_of(data->entry_of(key, 0));
  data->cursor_ = static_cast<std::ptrdiff_t>(low);
  return low < high ? SeekStatus::found : SeekStatus::not_found;
}

NextStatus MTNEXT(KeyedTable table, KeyedEntry& entry) {
  entry = {};
  auto* const data = keyed_tables.find(table);
  if (!data) return NextStatus::failed;
  const auto& entries = data->entries();
  if (data->cursor_ >= static_cast<std::ptrdiff_t>(entries.size())) return NextStatus::end;
  const Entry& next = entries[static_cast<std::size_t>(data->cursor_++)];
  entry = {{next.number, next.text}, next.value};
  return NextStatus::entry;
}

}  // namespace zor
