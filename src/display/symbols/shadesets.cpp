#include "display/symbols/shadesets.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "display/kernel/colours.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "display/symbols/shade_symbols.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/record_files.h"

namespace zor::symbols {
namespace {

namespace maps = drawing::maps;

inline constexpr int probe_records = 10;
inline constexpr int colour_index_field = 0;  ///< Stands for words 3 to 5 built from an index.
inline constexpr std::size_t name_bytes = 16;

/// The layer words that follow the symbol and layer number in a record of each length.
struct Layout {
  std::int32_t length;
  std::vector<int> words;
  bool tile_name;  ///< 16 characters after the words.
};

[[nodiscard]] std::vector<int> words_up_to(int last) {
  std::vector<int> words(static_cast<std::size_t>(last));
  for (int w = 1; w <= last; ++w)
    words[static_cast<std::size_t>(w - 1)] = w;
  return words;
}

[[nodiscard]] const Layout& layout(std::int32_t length) {
  static const std::array<Layout, 5> layouts{{
      {52, {1, 2, colour_index_field, 6, 8, 9, 10, 11, 12, 13, 14}, false},
      {68, words_up_to(15), false},
      {76, words_up_to(17), false},
      {88, words_up_to(20), false},
      {116, words_up_to(23), true},
  }};
  for (const Layout& l : layouts)
    if (l.length == length) return l;
  return layouts.front();
}

/// Word i (from 0) of a record, in machine order.
[[nodiscard]] std::int32_t word(std::string_view record, std::size_t i) {
  std::int32_t w = 0;
  std::memcpy(&w, record.data() + 4 * i, sizeof w);
  return SWI4BN(w);
}

[[nodiscard]] bool in_range(std::int32_t n) { return n >= 1 && n <= maps::symbol_count; }

/// Whether the first records, read at `length`, all start with a symbol number.
[[nodiscard]] bool fits(std::string_view path, std::int32_t length) {
  auto file = IOPEN(path, static_cast<std::size_t>(length), FileAccess::read);
  if (!file) return false;
  std::string record;
  for (int r = 1; r <= probe_records; ++r) {
    if (IREAD(*file, r, record) != RecordStatus::ok) break;
    if (!in_range(word(record, 0))) return false;
  }
  return true;
}

/// The size of the file in bytes: its number of one-byte records.
[[nodiscard]] std::int64_t size_of(std::string_view path) {
  auto file = IOPEN(path, 1, FileAccess::read);
  return file ? IRECS(*file) : -1;
}

[[nodiscard]] ShadeLayer layer_of_record(std::string_view record, const Layout& l) {
  ShadeWords words = shade_words(short_record_layer());
  for (std::size_t k = 0; k < l.words.size(); ++k) {
    const std::int32_t value = word(record, 2 + k);
    if (l.words[k] == colour_index_field) {
      const auto colour = drawing::HDWCLR(value);
      std::copy(colour.begin(), colour.end(), words.begin() + 2);
    } else {
      words[static_cast<std::size_t>(l.words[k] - 1)] = value;
    }
  }
  ShadeLayer layer = shade_layer(words);
  if (l.tile_name) {
    const std::string_view name = record.substr(4 * (2 + l.words.size()), name_bytes);
    const auto end = name.find_last_not_of(' ');
    const std::string_view bare = end == std::string_view::npos ? "" : name.substr(0, end + 1);
    if (bare.empty() || bare == "none") {
      layer.tile_name = short_record_layer().tile_name;
    } else {
      std::copy(name.begin(), name.end(), layer.tile_name.begin());
    }
  }
  return layer;
}

/// Whether the record's tile name holds only bytes a name has: no control bytes, and NULs only
/// as the fill after it.
[[nodiscard]] bool plain_tile_name(std::string_view record, const Layout& l) {
  if (!l.tile_name) return true;
  const std::string_view name = record.substr(4 * (2 + l.words.size()), name_bytes);
  const std::size_t fill = name.find('\0');
  const std::string_view text = name.substr(0, fill);
  const bool plain = std::ranges::none_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  return plain &&
         (fill == std::string_view::npos ||
          name.find_first_not_of(std::string_view("\0 ", 2), fill) == std::string_view::npos);
}

/// Whether every real of the layer is a number.
[[nodiscard]] bool finite(const ShadeLayer& l) {
  const std::array<float, 11> reals{l.angle,           l.size[0],       l.size[1],
                                    l.separation[0],   l.separation[1], l.offset[0],
                                    l.offset[1],       l.marker_angle,  l.displacement[0],
                                    l.displacement[1], l.pen_width};
  return std::ranges::all_of(reals, [](float f) { return std::isfinite(f); });
}

}  // namespace

ShadesetFile CSHVER(std::string_view name) {
  ShadesetFile found;
  found.path = std::string(name.substr(0, 128));
  for (const int variant : {1, 2}) {
    if (IEXIST(found.path) == Status::ok) break;
    found.path = SYMNAM(name, SymbolFileKind::shadeset, variant);
  }
  if (IEXIST(found.path) != Status::ok) return found;

  // A record length that divides the file's size is tried before one that leaves a part record,
  // so that a single long record is not read as a short one and the rest.
  const std::int64_t size = size_of(found.path);
  for (const bool whole : {true, false}) {
    for (const std::int32_t length : shadeset_lengths) {
      if (whole != (size >= 0 && size % length == 0)) continue;
      if (fits(found.path, length)) {
        found.record_length = length;
        found.status = ShadesetStatus::read;
        return found;
      }
    }
  }
  return found;
}

ShadesetStatus CSHSET(std::string_view name) {
  const ShadesetFile found = CSHVER(name);
  if (found.status != ShadesetStatus::read) return found.status;
  auto file = IOPEN(found.path, static_cast<std::size_t>(found.record_length), FileAccess::read);
  if (!file) return ShadesetStatus::failed;
  const Layout& l = layout(found.record_length);
  std::bitset<maps::symbol_count + 1> met;
  std::string record;
  for (int r = 1;; ++r) {
    const RecordStatus read = IREAD(*file, r, record);
    if (read == RecordStatus::end) break;
    // A damaged file, or a last record cut short, is no complete load.
    if (read != RecordStatus::ok) {
      NONFTL("Shadeset %1% is damaged: record %2% cannot be read whole.", found.path, r);
      return ShadesetStatus::failed;
    }
    const std::int32_t symbol = word(record, 0);
    if (!in_range(symbol)) continue;
    const ShadeLayer layer = layer_of_record(record, l);
    if (!finite(layer)) {
      NONFTL("Shadeset %1% is damaged: record %2% holds a number that is not finite.", found.path,
             r);
      return ShadesetStatus::failed;
    }
    if (!plain_tile_name(record, l)) {
      NONFTL("Shadeset %1% is damaged: the tile name of record %2% holds bytes no name has.",
             found.path, r);
      return ShadesetStatus::failed;
    }
    if (!met[static_cast<std::size_t>(symbol)]) {
      met.set(static_cast<std::size_t>(symbol));
      maps::CSHDEL(symbol);
    }
    const PutStatus put = CSHPUT(symbol, word(record, 1), layer);
    if (put == PutStatus::table_full) {
      NONFTL("Shade symbol table full");
      break;
    }
    if (put == PutStatus::bad_symbol) {
      NONFTL("Illegal symbol number or bad shadeset file");
      break;
    }
  }
  return ShadesetStatus::read;
}

}  // namespace zor::symbols
