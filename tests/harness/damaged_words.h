// Tables of damaged headers: each 32-bit word of a file that a reader takes as a count, length,
// record number or flag is made huge, zero, -1, negative and small in turn, and the reader is run
// on the file under the memory limit, in a child of the test.
//
//   const DamagedWord words[] = {{at_count, refused_always}, {at_class}};
//   expect_damage_held("bad.sel", bytes, words, [] { return read("bad.sel") ? 0 : 1; }, 1);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zor::test {

/// What each damaged word becomes in turn: huge and negative in either byte order, zero, -1
/// (a deletion in a record file) and small.
inline constexpr std::array<std::uint32_t, 5> damaged_values = {0x7FFFFF7FU, 0U, 0xFFFFFFFFU,
                                                                0x80000080U, 5U};

/// A big-endian word of a file, and which of its damaged values the reader must refuse; none
/// where it may read the file or refuse it.
struct DamagedWord {
  std::size_t at = 0;
  bool (*refused)(std::uint32_t value) = nullptr;
};

/// Every value refused.
bool refused_always(std::uint32_t value);
/// A record number below 1.
bool refused_below_one(std::uint32_t value);
/// A length past any file's end, or below -1.
bool refused_past_the_end(std::uint32_t value);

/// For every word and every damaged value, writes `bytes` to `path` with the word made that
/// value and runs `read` within the memory limit. `read` answers 0 for a file read and `refusal`
/// for one refused: it must give `refusal` where the word says so, and one of the two elsewhere.
void expect_damage_held(const std::string& path, const std::string& bytes,
                        std::span<const DamagedWord> words, const std::function<int()>& read,
                        int refusal);

/// One entry of a record file: its place, record number and length (-1 a deletion).
struct RecordEntry {
  std::size_t at = 0;
  std::int32_t number = 0;
  std::int32_t length = 0;
  /// Where the record's bytes begin.
  [[nodiscard]] std::size_t body() const { return at + 8; }
};

/// The entries of a record file's bytes, in file order.
[[nodiscard]] std::vector<RecordEntry> record_entries(const std::string& bytes);
/// The record number and length of an entry, as damaged words refused as a record file's
/// reader refuses them.
[[nodiscard]] std::array<DamagedWord, 2> entry_words(const RecordEntry& entry);

}  // namespace zor::test
