// Reads an ISO 8211 file of interchange level 1, 2 or 3, a record at a time.
//
//   const auto reader = Reader::beg123file(path);
//   if (!reader || reader->read123ddr() == ReadStatus::failed) ...
//   while (const Record* record = reader->read123rec()) ...
//   if (reader->failed()) ...
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iso8211/description.h"
#include "platform/iso8211/module_file.h"
#include "platform/iso8211/record.h"
#include "support/file.h"

namespace zor::iso8211 {

enum class ReadStatus {
  failed = 0,
  inside = 1,
  start_of_record = 2,
  end_of_record = 3,
  end_of_file = 4,
  end_of_field = 5,
  start_of_field = 6,
};

class Reader final : public ModuleFile {
 public:
  /// A place between two records.
  struct Position {
    std::uint64_t offset = 0;
    std::int64_t records_before = 0;
  };

  /// Null when the file cannot be opened or does not begin with the leader of a DDR.
  [[nodiscard]] static std::unique_ptr<Reader> beg123file(const std::string& path);

  /// Reads the DDR and stands before the first data record: `end_of_record`, `end_of_file` when
  /// there is none, or `failed`.
  [[nodiscard]] ReadStatus read123ddr();
  [[nodiscard]] const Ddr& ddr() const { return ddr_; }
  [[nodiscard]] const std::string& title() const override { return ddr_.title; }

  /// The next data record. Null at the end, and for good at a record that is damaged.
  [[nodiscard]] const Record* read123rec();
  /// From the next record on, leaves out the fields of other tags wherever leaving them out hides no
  /// damage: where the field's data is whole rounds of fixed widths, or not cut at all, or is text
  /// of a single label, which cutting cannot find cut short. For a pass
  /// that asks for a few fields only; records then may have no fields. Empty: every field. Reading
  /// the DDR again returns to every field.
  void read_only(std::span<const std::string_view> tags);

  /// Nothing but padding is left.
  [[nodiscard]] bool at_end() const { return at_end_; }
  [[nodiscard]] bool failed() const { return trouble_ != Trouble::none; }
  /// The failure is that the file ends within a record.
  [[nodiscard]] bool cut_short() const { return trouble_ == Trouble::cut_short; }
  /// The failure is a value that its subfield's format does not allow.
  [[nodiscard]] bool refused_value() const { return trouble_ == Trouble::refused_value; }
  /// What is wrong where the reading failed, when that is more than bytes out of place: "its field
  /// IREF has 13 subfield labels for 14 formats", "record 3 holds a value that its format does not
  /// allow in its field ATTP". Empty otherwise.
  [[nodiscard]] const std::string& damage() const { return damage_; }

  [[nodiscard]] Position position() const { return position_; }
  /// Returns to a position this reader has been at, and forgets a failure met since.
  void restore(Position position);

 private:
  enum class Trouble { none, cut_short, malformed, refused_value };

  /// One field of the records that a directory describes, and how its data is taken.
  struct Slot {
    const FieldDescription* description;
    std::size_t position;
    std::size_t length;
    std::size_t in_place = 0;  ///< `Record::in_place` of its length
    bool left_out = false;     ///< by `read_only`, which may leave it out without looking
  };
  struct Layout {
    LeaderId id = LeaderId::own;
    std::vector<Slot> slots;
    std::size_t area_size = 0;
    bool in_place = false;  ///< every field taken is found in place, none cut
  };

  Reader(File file, FileTraits traits, std::size_t control_length);
  Status close() override { return file_.close(); }

  /// Reads the leader and directory at the position and passes each entry to `take`. Gives the
  /// leader's identifier and the size of the field area, which is known to lie within the file.
  template <class Take>
  [[nodiscard]] bool read_head(char& id, std::size_t& area_size, Take take);
  /// Reads the head of a record into `layout_`, or recognises the head of the record before.
  [[nodiscard]] bool read_layout();
  [[nodiscard]] bool read_new_layout();
  /// Settles how each slot of `layout` is taken, for the fields that are asked for.
  void plan(Layout& layout);
  /// Cuts the area into the fields of `layout`. False when it does not fit.
  [[nodiscard]] bool fill(const Layout& layout, std::string_view area);
  /// As `fill`, where the record before was filled from `layout` in place: only where the fields
  /// stand moves.
  [[nodiscard]] bool refill(const Layout& layout, std::string_view area);
  /// False, with the damage noted, when a value of the record just filled holds a byte that no
  /// value of its format has, in a file whose text may not switch character sets.
  [[nodiscard]] bool holds_its_formats();
  /// Moves past the next head when it has the bytes of the last one read; false otherwise.
  [[nodiscard]] bool repeats_last_head();
  /// The next `count` bytes, as a view of the window. Inline where the window holds them, for
  /// every record is read through here, and the call would cost more than the work.
  [[nodiscard]] bool read_bytes(std::size_t count, std::string_view& into) {
    const std::uint64_t offset = position_.offset;
    if (get123level() == 0 || offset + count > file_size_ || !holds(offset, count)) {
      return read_bytes_moving(count, into);
    }
    into = {window_.data() + (offset - window_start_), count};
    position_.offset += count;
    return true;
  }
  /// As `read_bytes`, where the window may have to move or the bytes are not there.
  [[nodiscard]] bool read_bytes_moving(std::size_t count, std::string_view& into);
  /// Moves the window, if need be, so that it holds the `count` bytes at `offset`, which lie within
  /// the file: the next call may move it. False when they cannot be read.
  [[nodiscard]] bool hold(std::uint64_t offset, std::size_t count);
  /// Whether the window holds those bytes already.
  [[nodiscard]] bool holds(std::uint64_t offset, std::size_t count) const {
    return offset >= window_start_ && offset + count <= window_start_ + window_.size();
  }
  /// Those bytes, which the window holds, as a view that holds until the window moves.
  [[nodiscard]] std::string_view held(std::uint64_t offset, std::size_t count) const {
    return {window_.data() + (offset - window_start_), count};
  }
  /// Nothing but padding is left. Asked after every record, which the window mostly shows to be
  /// followed by the first digit of the next one's leader, so that is looked at inline.
  [[nodiscard]] bool only_padding_left() {
    if (holds(position_.offset, 1) && !is_padding(window_[position_.offset - window_start_])) {
      return false;
    }
    return only_padding_to_end();
  }
  [[nodiscard]] bool only_padding_to_end();
  /// Tape blocks were filled up with circumflexes; the rest comes from careless copying.
  [[nodiscard]] static constexpr bool is_padding(char byte) {
    return byte == '^' || byte == '\0' || byte == '\x1a' || byte == '\r' || byte == '\n';
  }
  bool fail(Trouble trouble);

  File file_;
  std::uint64_t file_size_;  // which does not change, for the file is only read
  std::size_t control_length_;
  Ddr ddr_;
  Position position_;
  bool at_end_ = false;
  Trouble trouble_ = Trouble::none;
  std::string damage_;
  bool plain_text_ = true;

  Layout layout_;
  Layout reused_layout_;
  std::uint64_t bare_records_from_ = UINT64_MAX;  // where the records behind an 'R' record begin
  std::vector<const FieldDescription*> wanted_;   // empty for all
  std::string last_head_;  // the leader and directory that `layout_` was read from; may be empty
  std::string window_;     // the bytes of the file from `window_start_`
  std::uint64_t window_start_ = 0;
  Record record_;
  // The layout that `record_` was filled from in place, as it stands; null for none.
  const Layout* filled_in_place_ = nullptr;
};

}  // namespace zor::iso8211
