/*
 * Maps each kind of TIN file to its path codes and record size, turns the header record into
 * fields and back, and translates version words and mask words. Packing and unpacking walk the
 * same field list, so both directions agree on every offset. The routines work on bytes in memory
 * that the caller supplies and do no file access themselves.
 */
#include "tin/files/directory_format.h"

#include <bit>
#include <cmath>
#include <utility>

#include "support/bytes.h"

namespace zor::tin {
namespace {

constexpr auto big = std::endian::big;

struct FileCodes {
  TinFile file;
  PathCode current;
  PathCode older;
  std::size_t record_size;
};

// Rows stand in the order of the TinFile enumerators, because codes_of uses the enumerator's value
// as the index.
constexpr std::array<FileCodes, 7> file_codes{{
    {TinFile::header, PathCode::tin_header, PathCode::old_tin_header, header_size},
    {TinFile::nodes_xy, PathCode::tin_nodes_xy, PathCode::old_tin_nodes_xy, 16},
    {TinFile::nodes_z, PathCode::tin_nodes_z, PathCode::old_tin_nodes_z, 4},
    {TinFile::triangle_nodes, PathCode::tin_triangle_nodes, PathCode::old_tin_triangle_nodes, 12},
    {TinFile::triangle_edges, PathCode::tin_triangle_edges, PathCode::old_tin_triangle_edges, 12},
    {TinFile::hull, PathCode::tin_hull, PathCode::old_tin_hull, 4},
    {TinFile::mask, PathCode::tin_mask, PathCode::old_tin_mask, 4},
}};

constexpr const FileCodes& codes_of(TinFile file) {
  return file_codes[static_cast<std::size_t>(file)];
}
// Reordering the enumeration or the table alone stops the build here instead of pairing a file
// with another file's codes.
static_assert([] {
  for (std::size_t i = 0; i < file_codes.size(); ++i)
    if (static_cast<std::size_t>(file_codes[i].file) != i) return false;
  return true;
}());

/// The one field list of the header, walked for packing and for unpacking.
void transfer(auto& io, auto& fields) {
  // Each call starts at an absolute offset and advances by the size of each field's type, so
  // changing a field's type moves the fields after it in the same call. The first group ends at 12
  // and the next starts at 16, which leaves the reserved word between them alone.
  io.at(0, fields.nodes, fields.triangles, fields.ring_records);
  io.at(16, fields.data_triangles, fields.data_nodes, fields.outer_ring_nodes, fields.zmin,
        fields.zmax);
  io.at(40, fields.extent[0], fields.extent[1], fields.extent[2], fields.extent[3],
        fields.tolerance, fields.second_real, fields.version_word);
}

class Packer {
 public:
  explicit Packer(std::span<char, header_size> record) : record_(record) {}
  // The comma fold runs left to right, so each field is stored before the offset moves on to the
  // next.
  template <class... Fields>
  void at(std::size_t offset, const Fields&... fields) {
    ((store(record_.data() + offset, fields, big), offset += sizeof(Fields)), ...);
  }

 private:
  std::span<char, header_size> record_;
};

class Unpacker {
 public:
  explicit Unpacker(std::string_view record) : record_(record) {}
  template <class... Fields>
  void at(std::size_t offset, Fields&... fields) {
    ((fields = load<Fields>(record_.data() + offset, big), offset += sizeof(Fields)), ...);
  }

 private:
  std::string_view record_;
};

}  // namespace

PathCode path_code(TinFile file, DirectoryFormat format) {
  return format == DirectoryFormat::older ? codes_of(file).older : codes_of(file).current;
}

std::size_t record_size(TinFile file) { return codes_of(file).record_size; }

std::optional<HeaderFields> unpack_header(std::string_view record) {
  if (record.size() != header_size) return std::nullopt;
  HeaderFields fields;
  Unpacker io(record);
  transfer(io, fields);
  return fields;
}

void pack_header(const HeaderFields& fields, std::span<char, header_size> record) {
  Packer io(record);
  transfer(io, fields);
}

std::int32_t version_of_word(std::uint32_t word) {
  const auto integer = std::bit_cast<std::int32_t>(word);
  // The integer reading is tried first; the bits of a real such as 6.1 form an integer above a
  // thousand million, far outside this range.
  if (integer >= oldest_integer_version && integer <= newest_version) return integer;
  const float f = std::bit_cast<float>(word);
  // The bound keeps the conversion below within an int32: 200000 * 10000 is 2000000000.
  if (!std::isfinite(f) || std::fabs(f) > 2.0e5F) return newest_version;
  const auto frac = [](float x) { return x - std::trunc(x); };
  const float whole = std::trunc(f);
  // The factors lie slightly above 10 because a single holds 6.1 as a little less: 0.0999999 *
  // 10.1 truncates to 1, where a plain 10 could give 0. The last term is then 0.061 * 10.01, which
  // truncates to 0, and the result is 60100.
  return static_cast<std::int32_t>(whole) * 10000 +
         static_cast<std::int32_t>(std::trunc((f - whole) * 10.1F)) * 100 +
         static_cast<std::int32_t>(std::trunc(frac(f * 10.01F) * 10.01F));
}

float version_real(std::int32_t version) {
  // The version is held as whole number, tenths and hundredths in decimal digit pairs.
  const std::int32_t whole = version / 10000;
  const std::int32_t tenths = (version / 100) % 100;
  const std::int32_t hundredths = version % 100;
  return static_cast<float>(whole) + static_cast<float>(tenths) * 0.1F +
         static_cast<float>(hundredths) * 0.01F;
}

std::uint32_t word_of_version(std::int32_t version) {
  if (version >= 60200) return std::bit_cast<std::uint32_t>(version);
  return std::bit_cast<std::uint32_t>(version_real(version));
}

std::optional<std::int32_t> finish_mask(std::string& words) {
  const auto word_at = [&](std::size_t i) {
    return load<std::uint32_t>(words.data() + 4 * i, big);
  };
  const std::size_t held = words.size() / 4;
  std::size_t last = held;
  // Stopping at the header words keeps their old contents from counting as set bits.
  while (last > static_cast<std::size_t>(mask_header_words) && word_at(last - 1) == 0)
    --last;
  if (last <= static_cast<std::size_t>(mask_header_words)) return std::nullopt;
  words.resize(4 * last);
  // The loop ended on a word that is not zero, so the count of leading zeros is below 32 and
  // top_bit lies in 0..31.
  const auto top_bit = 31 - std::countl_zero(word_at(last - 1));
  // This inverts mask_bit: with five words left and 5 in the last, top_bit is 2 and the highest
  // triangle is 1 * 32 + 2 + 1 = 35, which mask_bit places in word 5, bit 2.
  const auto highest = static_cast<std::int32_t>((last - 4) * 32 + top_bit + 1);
  store(words.data(), static_cast<std::int32_t>(last - 3), big);
  store(words.data() + 4, std::int32_t{0}, big);
  store(words.data() + 8, highest, big);
  return static_cast<std::int32_t>(last);
}

}  // namespace zor::tin
