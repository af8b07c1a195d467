// Writes an ISO 8211 file with tags of four characters: the DDR, then one record after the other.
//
//   const auto writer = Writer::beg123file(path);
//   writer->beg123ddrec(); writer->wr123ddfld("0000", "0000;&TITLE"); ... writer->end123ddrec();
//   writer->beg123rec(LeaderId::own); writer->wr123fld("0001", "1"); ... writer->end123rec();
//   writer->end123file();
//
// A field may also be put together in place, which saves copying it, and its description found
// once for all the records:
//   const auto identifier = writer->described_field("0001");
//   writer->field_data() += "1"; writer->wr123fld(*identifier);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iso8211/leader.h"
#include "platform/iso8211/module_file.h"
#include "support/file.h"

namespace zor::iso8211 {

/// Every call fails when it is made out of turn. A record reaches the file whole or not at all.
class Writer final : public ModuleFile {
 public:
  /// A field that the DDR of one writer describes, for that writer alone.
  class DescribedField {
   private:
    friend class Writer;
    explicit DescribedField(std::size_t index) : index_(index) {}
    std::size_t index_;  // in the DDR's order
  };

  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() override;

  /// Creates the file. Null when that fails, as it does when the name is taken.
  [[nodiscard]] static std::unique_ptr<Writer> beg123file(const std::string& path,
                                                          FileTraits traits = {});

  [[nodiscard]] const std::string& title() const override { return ddr_.title; }

  Status beg123ddrec();
  /// `description` is the six field controls, the name and, each behind a unit terminator, the
  /// labels and the format controls. One that could not be read back, or that the reader would
  /// find at fault, is refused.
  Status wr123ddfld(std::string_view tag, std::string_view description);
  Status end123ddrec();

  /// After a record with `LeaderId::reused`, the identifier of later records is not looked at.
  Status beg123rec(LeaderId id);
  /// Adds a field that the DDR describes. `data` is any bytes; the field terminator is added.
  Status wr123fld(std::string_view tag, std::string_view data);
  /// Ends with the record under way, to which the data of its next field may be appended in
  /// place. Its bytes up to the end of the last field added are not to be touched.
  [[nodiscard]] std::string& field_data() { return buffer_; }
  /// Adds the field whose data have been appended to `field_data()` since the last field; when it
  /// is refused, those bytes are taken away again.
  Status wr123fld(std::string_view tag);
  /// Nothing for a tag that the DDR written so far does not describe.
  [[nodiscard]] std::optional<DescribedField> described_field(std::string_view tag) const;
  /// The same as by its tag, without looking it up: inline, for the many short fields of a module.
  Status wr123fld(DescribedField field) {
    if (stage_ != Stage::in_record) return drop_field();
    add_field(field);
    return Status::ok;
  }
  /// The fields of the record under way that have been added so far.
  [[nodiscard]] std::span<const FieldExtent> record_fields() const { return fields_; }
  /// Adds the fields laid out as `fields` whose data, each behind its field terminator, have been
  /// appended to `field_data()` since the last field: for a record that repeats the layout of one
  /// before it, put together in place. Bytes behind them are the data of the next field.
  Status wr123flds(std::span<const FieldExtent> fields);
  /// Fails for a record behind a `LeaderId::reused` one whose tags or field lengths differ from it.
  Status end123rec();

  /// Tells records of one layout (tags, field lengths and leader identifier) from others.
  struct Layout {
    std::uint64_t serial = 0;
    friend bool operator==(Layout, Layout) = default;
  };
  /// That of the record ended last; it names no layout before the first record.
  [[nodiscard]] Layout last_layout() const { return {layout_serial_}; }
  /// Ends a record that repeats the layout of the record ended last, which `last_layout()` named
  /// `layout` then: its fields, put in `field_data()` since the record began, are not added one by
  /// one. Fails for one of another layout or size.
  Status end123rec(Layout layout) {
    const bool alike = stage_ == Stage::in_record && layout.serial != 0 &&
                       layout == last_layout() && leader_id_ == last_id_ &&
                       buffer_.size() - field_start_ == last_size_ &&
                       buffer_.back() == field_terminator;
    if (!alike) return drop_unlike();
    stage_ = Stage::between_records;
    // Records behind an 'R' record have no head; another's stands in place already as a rule.
    const std::string_view head =
        reused_fields_.empty() ? std::string_view(head_) : std::string_view();
    return head_room_ == head.size() ? finish_record() : finish_record(head);
  }
  /// Begins, between records, a record that repeats the layout of the record ended last, which
  /// `last_layout()` named `layout` then, under the leader identifier `id`: behind that record's
  /// head (none behind an 'R' record) its fields are a copy of `fields`, each behind its field
  /// terminator, which may be changed where they stand, their lengths and terminators kept, until
  /// `end123rec(layout)` ends the record or `drop123rec` takes it away. Empty, and nothing begun,
  /// out of turn and for one of another layout, identifier or size.
  std::span<char> beg123rec(Layout layout, LeaderId id, std::string_view fields) {
    const bool alike = stage_ == Stage::between_records && layout.serial != 0 &&
                       layout == last_layout() && id == last_id_ && fields.size() == last_size_ &&
                       !fields.empty() && fields.back() == field_terminator;
    if (!alike) return {};
    stage_ = Stage::in_record;
    leader_id_ = id;
    // Records behind an 'R' record have no head.
    begin_record(reused_fields_.empty() ? std::string_view(head_) : std::string_view());
    buffer_ += fields;
    return std::span(buffer_).subspan(field_start_);
  }
  /// Takes the record under way away again.
  void drop123rec();

 private:
  enum class Stage { before_ddr, in_ddr, between_records, in_record };

  /// How many bytes of whole records are gathered before the file takes them: one call of the
  /// file for many short records, and long enough runs that most of their pages pass the file's
  /// cache.
  static constexpr std::size_t handed_size = std::size_t{256} * 1024;

  Writer(File file, FileTraits traits);
  /// Fails when the DDR or a record has been begun and not ended.
  Status close() override;

  [[nodiscard]] bool advance(Stage from, Stage to);
  /// Takes the fields of the record under way for the layout of the records ended from now on.
  void note_layout();
  /// Records name their fields in the order of the DDR as a rule, so the search begins behind the
  /// field named last.
  [[nodiscard]] std::optional<DescribedField> find_described(std::string_view tag) const;
  /// Closes the field that `buffer_` holds behind `field_start_`.
  void add_field(DescribedField described) {
    buffer_ += field_terminator;
    next_described_ = described.index_ + 1;
    FieldExtent& field = fields_.emplace_back();
    field.tag = described_[described.index_];
    field.length = buffer_.size() - field_start_;
    field_start_ = buffer_.size();
  }
  /// Takes the bytes of a field that is refused away again, and fails.
  Status drop_field();
  /// Starts a record at the end of `buffer_`, behind room for its leader and directory that holds
  /// `likely_head` for now.
  void begin_record(std::string_view likely_head) {
    fields_.clear();
    record_start_ = buffer_.size();
    head_room_ = likely_head.size();
    buffer_ += likely_head;
    field_start_ = buffer_.size();
  }
  /// Puts `head` before the fields of the record under way, and hands the records over to the
  /// file once they are many. A failure is that of the file, for this record or one before it.
  Status finish_record(std::string_view head);
  /// The same for a record whose room holds its head already.
  Status finish_record() {
    record_start_ = field_start_ = buffer_.size();
    return buffer_.size() < handed_size ? Status::ok : hand_over();
  }
  /// Takes the record under way away again, and fails.
  Status drop_record();
  /// Fails for `end123rec(Layout)` of a record that does not repeat that layout, or out of turn;
  /// a record under way is taken away.
  Status drop_unlike();
  /// The same for a record or DDR that was begun and not ended.
  void drop_unfinished();
  /// Gives the file the records gathered in `buffer_`, which then holds none.
  Status hand_over();

  File file_;
  Ddr ddr_;
  Stage stage_ = Stage::before_ddr;
  LeaderId leader_id_ = LeaderId::own;
  std::vector<std::array<char, FieldExtent::tag_size>> described_;  // the DDR's tags, in order
  std::size_t next_described_ = 0;  // where the search by tag for the next field starts
  std::vector<FieldExtent> fields_;
  std::vector<FieldExtent> reused_fields_;  // empty until an 'R' record is written
  std::string head_;
  std::vector<FieldExtent> head_fields_;  // the fields of a data record that `head_` holds
  LeaderId head_id_ = LeaderId::own;
  // The layout of the record ended last: its serial grows whenever it differs from the one before.
  std::uint64_t layout_serial_ = 0;
  LeaderId last_id_ = LeaderId::own;
  std::size_t last_size_ = 0;  // of its fields
  // The records that the file has yet to take, whole, and behind them the record under way, which
  // is put together in place: one buffer, reused.
  std::string buffer_;
  std::size_t record_start_ = 0;  // where the record under way begins in `buffer_`
  std::size_t head_room_ = 0;     // the bytes left before its fields for its leader and directory
  std::size_t field_start_ = 0;   // where the data of the next field begin in `buffer_`
};

}  // namespace zor::iso8211
