// Channels on feature files: one set of operations for every record type of records.h.
// feature_files.h gives them their usual names and finds the files in a coverage.
//
//   const auto arcs = FeatureFile<Arc>::open(path);
//   if (!arcs) return Status::failed;
//   for (const auto& [number, arc] : records(*arcs)) ...
#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/vkfeat/features/record_store.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/precision.h"
#include "support/handle.h"
#include "support/result.h"

namespace zor {

/// Any number of channels may be open on one file. Each has its own place in the sequence, and
/// each sees at once what the others write.
template <class Record>
struct FeatureFile {
  using Channel = Handle<FeatureFile>;

  /// Empty when the file is missing, damaged or of another kind. Only the tic and PRF files need
  /// to be told their precision.
  static Owned<Channel> open(const std::string& path, FeatureAccess access = FeatureAccess::read,
                             Precision precision = Precision::double_);
  /// An empty file for writing and reading, in place of any that has the name.
  static Owned<Channel> create(const std::string& path, Precision precision = Precision::double_);

  /// Fails when anything written through the channel has not reached the file.
  static Status close(Channel channel);

  /// The highest record number.
  [[nodiscard]] static std::int32_t count(Channel channel);
  /// The bytes the file takes; 0 for a channel that is not open.
  [[nodiscard]] static std::uint64_t size(Channel channel);

  /// Reads by number, in constant time. The place in the sequence stays.
  static FeatureRead read(Channel channel, std::int32_t number, Record& record);
  /// Reads the next record and tells its number, passing over gaps.
  static FeatureRead read_next(Channel channel, std::int32_t& number, Record& record);
  static void rewind(Channel channel);

  /// Writes behind the highest record and returns the new number. A record that exceeds the limits
  /// of its kind is refused.
  static Result<std::int32_t> append(Channel channel, const Record& record);
  /// Writes or replaces by number. The numbers passed over become gaps.
  static Status write(Channel channel, std::int32_t number, const Record& record);

  /// The number of the record last read or written through the channel; 0 at first.
  [[nodiscard]] static std::int32_t current(Channel channel);

  /// As `read_next` from behind `number`, but false at the end, and an ERROR for a damaged record.
  [[nodiscard]] static bool advance(Channel channel, std::int32_t& number, Record& record);
  /// The same for the heads and end points of arcs, whose courses are neither copied nor decoded.
  [[nodiscard]] static bool advance(Channel channel, std::int32_t& number, ArcEnds& ends)
    requires std::same_as<Record, Arc>;
};

template <class Record>
using FeatureChannel = Handle<FeatureFile<Record>>;

template <class Record>
Status close_channel(FeatureChannel<Record> channel) {
  return FeatureFile<Record>::close(channel);
}

template <class Record>
struct Numbered {
  std::int32_t number = 0;
  Record record{};
};

/// One pass over a file, taking each record or the `Part` of it that `advance` reads; see `records`.
template <class Record, class Part = Record>
class RecordRange {
 public:
  class Iterator {
   public:
    explicit Iterator(RecordRange& range) : range_(&range) {}
    Numbered<Part>& operator*() const { return range_->current_; }
    void operator++() { range_->advance(); }
    bool operator==(std::default_sentinel_t) const { return !range_->more_; }

   private:
    RecordRange* range_;
  };

  explicit RecordRange(FeatureChannel<Record> channel) : channel_(channel) { advance(); }

  Iterator begin() { return Iterator(*this); }
  std::default_sentinel_t end() { return {}; }

 private:
  void advance() {
    more_ = FeatureFile<Record>::advance(channel_, current_.number, current_.record);
  }

  FeatureChannel<Record> channel_;
  Numbered<Part> current_;
  bool more_ = false;
};

/// Every record from the first on, with its number. A damaged record ends the command with an
/// ERROR, so that it cannot be taken for the end of the file.
template <class Record>
[[nodiscard]] RecordRange<Record> records(FeatureChannel<Record> channel) {
  return RecordRange<Record>(channel);
}

/// The heads and end points of every arc from the first on, as `records` gives the arcs.
[[nodiscard]] inline RecordRange<Arc, ArcEnds> arc_ends(FeatureChannel<Arc> channel) {
  return RecordRange<Arc, ArcEnds>(channel);
}

/// Hands the rest of the sequence to `visit`. For callers that answer damage with a status: it
/// fails quietly at a damaged record, and for a channel that is not open.
template <class Record>
Status visit_records(FeatureChannel<Record> channel, auto&& visit) {
  std::int32_t number = 0;
  Record record;
  FeatureRead outcome = FeatureRead::ok;
  while ((outcome = FeatureFile<Record>::read_next(channel, number, record)) == FeatureRead::ok) {
    visit(record);
  }
  return status_of(outcome == FeatureRead::end);
}

}  // namespace zor
