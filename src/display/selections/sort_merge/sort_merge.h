// A sort of fixed-length records of any number, within a work area the caller sizes. Input that
// fits is sorted in memory; longer input is cut into sorted runs on binary files by replacement
// selection and merged at most seven runs at a time, so memory stays fixed and the files carry
// the rest. Every failure ends the program, after the work files made so far are removed.
//
//   struct Keys : SortStream { ... };               // read, compare, write one record at a time
//   const auto counts = SRTFL2(1, 100000, keys);   // the records come back through keys.write
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zor::drawing::selections {

/// The caller's side of a sort: where records come from, their order, where they go.
class SortStream {
 public:
  virtual ~SortStream() = default;
  /// Fills `record` with the next input record; false at the end of the input.
  virtual bool read(std::span<std::int32_t> record) = 0;
  /// -1 when `a` sorts before `b`, 1 when after, 0 when equal.
  [[nodiscard]] virtual int compare(std::span<const std::int32_t> a,
                                    std::span<const std::int32_t> b) = 0;
  /// Takes the next output record, in ascending order.
  virtual void write(std::span<const std::int32_t> record) = 0;
};

/// What a sort did.
struct SortCounts {
  std::int64_t records = 0;  ///< Records sorted.
  std::int32_t merges = 0;   ///< Merge steps made; 0 when no run file was needed.
};

/// Sorts the records of `record_words` words (at least 1) that `stream` reads and hands them back
/// in order. `capacity` records are held at most (at least 5). Records that compare equal come out
/// in no stated order within a run, and the earliest run first across runs. Run files go beside a
/// work area in `directory` (blank: the user's private scratch directory); none outlasts the call.
SortCounts SRTFL2(std::int32_t record_words, std::size_t capacity, SortStream& stream,
                  const std::string& directory = {});

/// The most run files one sort makes.
inline constexpr std::int32_t most_run_files = 9999;

}  // namespace zor::drawing::selections
