/*
 * Loads one font out of a library file and answers questions about its characters: where a code
 * stands, which parts it has, its escapement and its kerning. ifx_open reads the header block with
 * the code directory, then the data block that the header locates, and both stay in memory until
 * ifx_close. Later calls read numbered segments of the data block through bounds-checked helpers.
 * ifx_lookup must come before ifx_scale, since it leaves its result in components_. A directory
 * index found by code also indexes the escapement and kerning tables.
 */
#include <algorithm>

#include "fonts/library/library_font.h"
#include "support/bytes.h"

namespace zor::fonts::library {

namespace {

constexpr std::int64_t standard_product = 5080000;
constexpr std::uint16_t directory_end = 0xffff;
constexpr int first_segment = 100;

/// Reads exactly `size` bytes at `offset` of `file` into `to`.
bool read_block(File& file, std::uint64_t offset, std::size_t size, std::string& to) {
  to.assign(size, '\0');
  return file.read_at(offset, to) == File::Read::ok;
}

/// Fonts whose codes 7249 to 7251 stand at other places.
std::uint16_t remapped_code(std::uint32_t font, std::uint16_t code) {
  const bool remapped = (font > 93708 && font < 93717) || (font > 93725 && font < 93730);
  if (!remapped) return code;
  switch (code) {
    case 7249: return 1710;
    case 7250: return 1782;
    case 7251: return 1783;
    default: return code;
  }
}

/// The space slot of a space code: 58 stands for the byte of code 812.
std::optional<int> space_slot(std::uint32_t code) {
  switch (code) {
    case 1751: return 0;
    case 812: return 58;
    case 813:
    case 1752: return 1;
    case 814:
    case 1753: return 2;
    default: return std::nullopt;
  }
}

}  // namespace

// The block holds 4 bytes of data offset, 2 of data size, then 6- or 8-byte entries that each
// begin with a code, closed by 0xffff. Only whole entries before the terminator are counted, so
// ifx_find_code can index header_ by entry_count_ without a bounds check. A 20-byte block of
// 6-byte entries holds (20 - 6 - 2) / 6 = 2 of them.
FontStatus LibraryFont::read_header(File& file, MemoryPool& pool) {
  const auto failed = status_of(LibraryStatus::header_unreadable);
  header_charge_ = PoolCharge::take(pool, entry_.header_size);
  if (!header_charge_ || !read_block(file, entry_.header_offset, entry_.header_size, header_)) {
    return failed;
  }
  // The directory must end with its terminator inside the block.
  const std::size_t entry_bytes = truetype_directory_ ? 6 : 8;
  ByteReader header(header_, std::endian::little);
  data_offset_ = header.read<std::uint32_t>();
  data_size_ = header.read<std::uint16_t>();
  while (header.ok() && header.remaining() >= 2) {
    if (header.read<std::uint16_t>() == directory_end) return FontStatus::ok;
    header.skip(entry_bytes - 2);
    if (header.ok()) ++entry_count_;
  }
  return failed;
}

// The segment table starts at byte 6 and has 8 bytes per row, key, offset and size, up to a key of
// -1. Rows with keys outside 100 to 111 are passed over, but only after their bounds were checked.
// Where a key repeats, the later row wins.
FontStatus LibraryFont::read_data_block(File& file, MemoryPool& pool) {
  const auto failed = status_of(LibraryStatus::data_unreadable);
  data_charge_ = PoolCharge::take(pool, data_size_);
  if (!data_charge_ || !read_block(file, data_offset_, data_size_, data_)) return failed;
  ByteReader data(data_, std::endian::little);
  data.skip(6);
  for (;;) {
    const auto key = data.read<std::int16_t>();
    if (!data.ok()) return failed;
    if (key == -1) return FontStatus::ok;
    const auto offset = data.read<std::uint32_t>();
    const auto size = static_cast<std::uint16_t>(data.read<std::int16_t>());
    // Added in 64 bits, since an offset near 0xffffffff plus the size would wrap around in 32 and
    // pass the test.
    if (!data.ok() || std::uint64_t{offset} + size > data_.size()) return failed;
    if (key < first_segment || key > 111) continue;
    // Segments 101 to 110 open with 6 bytes that are cut off here, so offsets given to segment_i16
    // count from behind them: byte 32 of segment 109 is byte 38 as stored.
    const bool headed = key >= 101 && key <= 110;
    if (headed && size < 6) return failed;
    segments_[static_cast<std::size_t>(key - first_segment)] = {headed ? offset + 6 : offset,
                                                                headed ? size - 6U : size, true};
  }
}

std::pair<FontStatus, std::unique_ptr<LibraryFont>> LibraryFont::ifx_open(const std::string& path,
                                                                          const LibraryEntry& entry,
                                                                          MemoryPool& pool,
                                                                          FileGate gate) {
  std::unique_ptr<LibraryFont> font(new LibraryFont);
  if (gate) {
    font->file_gate_ = std::move(gate);
  } else if (auto file = File::open(path, File::Mode::read)) {
    font->file_ = std::move(*file);
  }
  File* file = nullptr;
  if (const auto s = font->open_file(file); s != FontStatus::ok) return {s, nullptr};
  font->entry_ = entry;
  // Both bits count: flags 0x2000 select the 6-byte entries, 0x3000 do not. This and entry_ must
  // be set before read_header, which uses them.
  font->truetype_directory_ = (entry.flags & 0x3000) == 0x2000;
  if (const auto s = font->read_header(*file, pool); s != FontStatus::ok) return {s, nullptr};
  if (const auto s = font->read_data_block(*file, pool); s != FontStatus::ok) return {s, nullptr};
  if (const auto global = font->segment(100); global && !global->empty()) {
    font->global_hints_ = read_global_hints(*global);
  }
  return {FontStatus::ok, std::move(font)};
}

FontStatus LibraryFont::open_file(File*& file) {
  if (file_gate_) return file_gate_(file);
  file = file_ ? &*file_ : nullptr;
  return file ? FontStatus::ok : FontStatus::file_unopened;
}

void LibraryFont::ifx_close() {
  file_.reset();
  file_gate_ = {};
  header_ = {}, data_ = {};
  header_charge_ = {}, data_charge_ = {};
  // With no entries left, ifx_find_code returns -1 and does not touch the emptied header_.
  entry_count_ = 0;
  segments_ = {};
  global_hints_.reset();
}

// Returns a view into data_, valid until ifx_close. The key must lie in 100 to 111, as it indexes
// segments_ directly.
std::optional<std::string_view> LibraryFont::segment(int key) const {
  const Segment& s = segments_[static_cast<std::size_t>(key - first_segment)];
  if (!s.present) return std::nullopt;
  return std::string_view(data_).substr(s.offset, s.size);
}

std::optional<std::int16_t> LibraryFont::segment_i16(int key, std::size_t at) const {
  const auto body = segment(key);
  if (!body || at + 2 > body->size()) return std::nullopt;
  return load<std::int16_t>(body->data() + at, std::endian::little);
}

std::optional<std::uint16_t> LibraryFont::segment_u16(int key, std::size_t at) const {
  const auto v = segment_i16(key, at);
  if (!v) return std::nullopt;
  return static_cast<std::uint16_t>(*v);
}

// A binary search, so the directory must be sorted by ascending code. The first 6 bytes of header_
// precede the entries: entry 3 of an 8-byte directory stands at 6 + 24 = 30. An empty directory
// gives -1 at once.
std::int32_t LibraryFont::ifx_find_code(std::uint16_t code) const {
  const std::size_t entry_bytes = truetype_directory_ ? 6 : 8;
  std::int64_t low = 0, high = static_cast<std::int64_t>(entry_count_) - 1;
  while (low <= high) {
    const std::int64_t middle = (low + high) / 2;
    const auto at = 6 + static_cast<std::size_t>(middle) * entry_bytes;
    const auto found = load<std::uint16_t>(header_.data() + at, std::endian::little);
    if (found == code) return static_cast<std::int32_t>(middle);
    if (found < code) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

FontStatus LibraryFont::ifx_lookup(std::uint32_t code) {
  const auto k = remapped_code(entry_.number, static_cast<std::uint16_t>(code));
  components_ = {};
  if (const auto index = ifx_find_code(k); index >= 0) {
    components_.parts.push_back({k, index, 0, 0, chain_index_});
    return FontStatus::ok;
  }
  return find_compound(k);
}

// Orientation value 2 negates the x offsets and 4 the y offsets. A part this font lacks keeps
// index -1 until find_plugin_parts settles it; an entry with no parts counts as bad data.
FontStatus LibraryFont::read_parts(ByteReader& in, int part_count, int orientation) {
  if (part_count > static_cast<int>(max_parts)) return status_of(LibraryStatus::too_many_parts);
  if (!in.holds(part_count, 6)) return FontStatus::font_data_unusable;
  for (int p = 0; p < part_count; ++p) {
    Part part;
    part.code = in.read<std::uint16_t>();
    const auto x = in.read<std::int16_t>(), y = in.read<std::int16_t>();
    part.x_offset = static_cast<std::int16_t>((orientation & 2) ? -x : x);
    part.y_offset = static_cast<std::int16_t>((orientation & 4) ? -y : y);
    part.index = ifx_find_code(part.code);
    part.chain = chain_index_;
    components_.parts.push_back(part);
  }
  if (components_.parts.empty()) return FontStatus::font_data_unusable;
  return find_plugin_parts();
}

FontStatus LibraryFont::find_plugin_parts() {
  for (Part& part : components_.parts) {
    while (part.index < 0) {
      // A part this font lacks comes from the next font of the chain that has it.
      if (++part.chain >= chain_count_ || !chain_font_) {
        return status_of(LibraryStatus::part_missing);
      }
      const LibraryFont* font = chain_font_(part.chain);
      if (font == nullptr) return status_of(LibraryStatus::part_missing);
      part.index = font->ifx_find_code(part.code);
    }
  }
  return FontStatus::ok;
}

LibraryFont* LibraryFont::font_of(const Part& part) {
  if (part.chain == chain_index_) return this;
  return chain_font_ ? chain_font_(part.chain) : nullptr;
}

// Entries vary in length, so the search walks them in order and skips 6 bytes for each part of an
// entry that does not match. components_.compound is set only after the parts were read, so a
// failed lookup does not pass for a compound.
FontStatus LibraryFont::find_compound(std::uint16_t code) {
  const auto body = segment(108);
  if (!body) return status_of(LibraryStatus::not_found);
  ByteReader in(*body, std::endian::little);
  const auto count = in.read<std::uint16_t>();
  for (std::uint16_t e = 0; e < count && in.ok(); ++e) {
    const auto entry_code = in.read<std::uint16_t>();
    const auto escapement = in.read<std::int16_t>();
    if (!truetype_directory_) in.skip(2);
    const auto word = in.read<std::uint16_t>();
    const int orientation = (word >> 12) & 7;
    // Word 0x2003 gives orientation 2 and 3 parts; with orientation 0 the whole word is the part
    // count.
    const int part_count = orientation != 0 ? word & 0x7ff : word;
    if (!in.ok()) break;
    if (entry_code != code) {
      in.skip(static_cast<std::size_t>(part_count) * 6);
      continue;
    }
    if (const auto s = read_parts(in, part_count, orientation); s != FontStatus::ok) return s;
    components_.compound = true;
    components_.escapement = escapement;
    components_.orientation = static_cast<std::int16_t>(orientation);
    return FontStatus::ok;
  }
  if (!in.ok()) return FontStatus::font_data_unusable;
  return status_of(LibraryStatus::not_found);
}

std::optional<FaceScale> LibraryFont::ifx_font_setup() const {
  if (!segment(105)) return std::nullopt;
  if (const auto global = segment(100); global && !global->empty() && !global_hints_) {
    return std::nullopt;
  }
  const auto height = segment_i16(109, 32);
  const auto divisor = segment_u16(109, 46);
  const auto y_resolution = segment_u16(109, 54), x_resolution = segment_u16(109, 56);
  // A divisor or resolution of 0 would divide every escapement and the matrix.
  if (!height || !divisor || !y_resolution || !x_resolution || *divisor == 0 ||
      *y_resolution == 0 || *x_resolution == 0) {
    return std::nullopt;
  }
  // A threshold of 0 is taken from the global hinting data, and 0 there stands for 210.
  std::int16_t threshold = segment_i16(106, 0).value_or(0);
  if (threshold == 0 && global_hints_) threshold = global_hints_->threshold;
  return FaceScale{*divisor, *x_resolution, *y_resolution, *height,
                   threshold != 0 ? threshold : std::int16_t{210}};
}

std::int64_t LibraryFont::design_product() const {
  const auto divisor = segment_u16(109, 46), x_resolution = segment_u16(109, 56);
  if (!divisor || !x_resolution) return 0;
  return std::int64_t{*divisor} * *x_resolution;
}

namespace {

/// Escapement and units of a stored escapement for a face of design product `p`.
LibraryFont::Escapement scaled_escapement(std::int64_t value, std::int64_t p) {
  if (p == 0) return {};
  // At the standard product this is 5080000 * 1383 / 100000 / 8 = 8782 in whole-number steps, the
  // same units the rescaled case returns.
  const auto units = static_cast<std::int16_t>(p * 1383 / 100000 / 8);
  if (p == standard_product) return {static_cast<std::int16_t>(value), units, units};
  std::uint16_t error = numeric_ok;
  const std::int64_t quotient = value * standard_product / p;  // truncated, as stored
  const auto scaled = fx_to_i16(static_cast<double>(quotient), error);
  return {scaled, 8782, 8782};
}

}  // namespace

// Call after a successful ifx_lookup. A compound carries its own escapement; a single part takes
// the first 2 bytes of its 4-byte record in segment 104.
LibraryFont::Escapement LibraryFont::ifx_scale() const {
  const std::int64_t p = design_product();
  if (components_.compound) return scaled_escapement(components_.escapement, p);
  if (components_.parts.empty()) return {};
  const auto value =
      segment_i16(104, 4 * static_cast<std::size_t>(components_.parts.front().index));
  if (!value) return {};
  return scaled_escapement(*value, p);
}

std::optional<LibraryFont::Escapement> LibraryFont::space_escapement(std::uint32_t code) const {
  const auto slot = space_slot(code);
  if (!slot) return std::nullopt;
  // Slot 58 is itself a byte offset; the others count 2-byte values from byte 6, so code 1753 with
  // slot 2 reads byte 10.
  const auto value = segment_i16(105, *slot == 58 ? 58 : 6 + 2 * static_cast<std::size_t>(*slot));
  if (!value) return std::nullopt;
  return scaled_escapement(*value, design_product());
}

std::optional<LibraryFont::Sectors> LibraryFont::ifx_kern_sectors(int kind,
                                                                  std::uint16_t code) const {
  const auto body = segment(kind == 0 ? 102 : 103);
  if (!body || space_slot(code)) return std::nullopt;
  const auto index = ifx_find_code(remapped_code(entry_.number, code));
  // The max keeps an index of -1 from wrapping to a huge offset before the next line rejects it.
  const std::size_t at = 6 + 4 * static_cast<std::size_t>(std::max(index, 0));
  if (index < 0 || at + 4 > body->size()) return std::nullopt;
  Sectors s;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>((*body)[at + i]);
    s.left[i] = static_cast<std::uint8_t>(byte >> 4);
    s.right[i] = static_cast<std::uint8_t>(byte & 15);
  }
  return s;
}

// The tightest of the four sectors decides, each being the left character's right value plus the
// right character's left value. With right values 3, 5, 2, 4 and left values 1, 0, 4, 2 the sums
// are 4, 5, 6, 6, so m is 4 and the result is (4 * 8782 + 27) / 54 = 651; the 27 rounds to the
// nearest. A space or a code without sectors on either side gives 0.
std::int16_t LibraryFont::ifx_pair_kern(int kind, std::uint16_t left, std::uint16_t right) const {
  const auto l = ifx_kern_sectors(kind, left), r = ifx_kern_sectors(kind, right);
  if (!l || !r) return 0;
  int m = 256;
  for (std::size_t s = 0; s < 4; ++s)
    m = std::min(m, l->right[s] + r->left[s]);
  return static_cast<std::int16_t>((m * 8782 + 27) / 54);
}

}  // namespace zor::fonts::library
