/*
 * Builds an ISO 8211 module in a memory buffer and appends it to a file in runs of whole records.
 * A stage value makes the DDR come first and the data records after it. Fields are closed one
 * after another behind room for the record's leader and directory; ending the record fills that
 * room, and dropping it cuts the buffer back to where the record began. The head and field lengths
 * of an earlier record are kept, so that one of the same layout needs no new directory.
 */
#include "platform/iso8211/writer.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace zor::iso8211 {
namespace {

/// Whether two records have the same tags and field lengths, and so the same directory. A tag is
/// compared as its four bytes at once, which the record's many short fields call for.
bool same_layout(std::span<const FieldExtent> one, std::span<const FieldExtent> other) {
  return std::ranges::equal(one, other, [](const FieldExtent& a, const FieldExtent& b) {
    return a.length == b.length &&
           std::memcmp(a.tag.data(), b.tag.data(), FieldExtent::tag_size) == 0;
  });
}

}  // namespace

std::unique_ptr<Writer> Writer::beg123file(const std::string& path, FileTraits traits) {
  // The level is checked before the file is created, so a refused level leaves no file behind.
  if (traits.interchange_level < 2 || traits.interchange_level > 3) return nullptr;
  auto file = File::open(path, File::Mode::create);
  if (!file) return nullptr;
  return std::unique_ptr<Writer>(new Writer(*std::move(file), std::move(traits)));
}

// The base class is initialised first, so it reads the path and the level before `file` and
// `traits` are moved from.
Writer::Writer(File file, FileTraits traits)
    : ModuleFile(file.path(), traits.interchange_level), file_(std::move(file)) {
  ddr_.traits = std::move(traits);
}

Status Writer::beg123ddrec() {
  if (!advance(Stage::before_ddr, Stage::in_ddr)) return Status::failed;
  begin_record({});
  return Status::ok;
}

Status Writer::wr123ddfld(std::string_view tag, std::string_view description) {
  if (stage_ != Stage::in_ddr || tag.size() != FieldExtent::tag_size) return Status::failed;
  auto field = FieldDescription::parse(tag, description, written_control_length);
  // Adding to the DDR comes last among the checks, so a refused field leaves the tags and the
  // buffer as they were.
  if (!field || description_fault(*field) || !ddr_.add(*std::move(field))) return Status::failed;
  tag.copy(described_.emplace_back().data(), FieldExtent::tag_size);
  buffer_ += description;
  add_field(DescribedField(described_.size() - 1));
  return Status::ok;
}

Status Writer::end123ddrec() {
  if (stage_ != Stage::in_ddr || !ddr_head(ddr_.traits, fields_, head_)) return Status::failed;
  // `head_` now holds the DDR's head, which must not be taken for that of a data record.
  head_fields_.clear();
  stage_ = Stage::between_records;
  return finish_record(head_);
}

Status Writer::beg123rec(LeaderId id) {
  if (!advance(Stage::between_records, Stage::in_record)) return Status::failed;
  leader_id_ = id;
  // Records of one module mostly repeat the layout of the one before, and so its head; those
  // behind an 'R' record have none.
  begin_record(reused_fields_.empty() && !head_fields_.empty() ? head_ : std::string_view());
  return Status::ok;
}

Status Writer::wr123fld(std::string_view tag, std::string_view data) {
  const std::optional<DescribedField> field = find_described(tag);
  if (stage_ != Stage::in_record || !field) return Status::failed;
  // Bytes appended through `field_data()` but not yet made a field give way to `data`.
  buffer_.resize(field_start_);
  buffer_ += data;
  add_field(*field);
  return Status::ok;
}

Status Writer::wr123fld(std::string_view tag) {
  const std::optional<DescribedField> field = find_described(tag);
  return field ? wr123fld(*field) : drop_field();
}

std::optional<Writer::DescribedField> Writer::described_field(std::string_view tag) const {
  const auto found = std::ranges::find_if(
      described_, [&](const auto& described) { return std::ranges::equal(described, tag); });
  if (found == described_.end()) return std::nullopt;
  return DescribedField(static_cast<std::size_t>(found - described_.begin()));
}

Status Writer::wr123flds(std::span<const FieldExtent> fields) {
  if (stage_ != Stage::in_record) return Status::failed;
  std::size_t end = field_start_;
  // Nothing is added until all lengths have been checked. From a `field_start_` of 100, lengths 3
  // and 5 need terminators at 102 and 107, and the next field then starts at 108.
  for (const FieldExtent& field : fields) {
    end += field.length;
    if (field.length == 0 || end > buffer_.size() || buffer_[end - 1] != field_terminator) {
      return Status::failed;
    }
  }
  fields_.insert(fields_.end(), fields.begin(), fields.end());
  field_start_ = end;
  return Status::ok;
}

Status Writer::drop_field() {
  buffer_.resize(field_start_);
  return Status::failed;
}

Status Writer::end123rec() {
  if (!advance(Stage::in_record, Stage::between_records)) return Status::failed;
  if (!reused_fields_.empty()) {
    return same_layout(fields_, reused_fields_) ? finish_record({}) : drop_record();
  }
  // Records of one module mostly repeat the layout of the one before, and so its head, which
  // then stands in place already.
  const bool same_head = head_id_ == leader_id_ && same_layout(head_fields_, fields_);
  if (!same_head) {
    head_fields_.clear();
    ++layout_serial_;  // the head is no longer that of the last layout
    // When this fails, `head_fields_` stays empty, so the next record begins without room for a
    // head.
    if (!data_record_head(leader_id_, fields_, head_)) return drop_record();
    head_fields_ = fields_;
    head_id_ = leader_id_;
    note_layout();
  }
  if (leader_id_ == LeaderId::reused) {
    reused_fields_ = fields_;
    note_layout();
  }
  return same_head && head_room_ == head_.size() ? finish_record() : finish_record(head_);
}

Status Writer::drop_unlike() {
  return advance(Stage::in_record, Stage::between_records) ? drop_record() : Status::failed;
}

void Writer::drop123rec() {
  if (advance(Stage::in_record, Stage::between_records)) static_cast<void>(drop_record());
}

void Writer::note_layout() {
  ++layout_serial_;
  last_id_ = leader_id_;
  last_size_ = 0;
  // The lengths include the field terminators, so the sum can be compared with a count of bytes in
  // the buffer.
  for (const FieldExtent& field : fields_)
    last_size_ += field.length;
}

Writer::~Writer() {
  // The records that were ended reach the file even when it is never closed, as when a run
  // stops half-way; the file's own close reports nothing then either.
  drop_unfinished();
  static_cast<void>(hand_over());
}

Status Writer::close() {
  const bool whole = stage_ == Stage::between_records;
  drop_unfinished();
  const bool handed_over = hand_over() == Status::ok;
  // The file is closed even when the hand-over failed. The destructor then finds the buffer empty
  // and appends nothing more.
  return status_of(file_.close() == Status::ok && handed_over && whole);
}

bool Writer::advance(Stage from, Stage to) {
  if (stage_ != from) return false;
  stage_ = to;
  return true;
}

std::optional<Writer::DescribedField> Writer::find_described(std::string_view tag) const {
  if (tag.size() != FieldExtent::tag_size) return std::nullopt;
  const std::size_t count = described_.size();
  // With three tags and `next_described_` at 2, the order of the search is 2, 0, 1. Behind the
  // last tag it starts again at 0.
  std::size_t at = next_described_ < count ? next_described_ : 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::ranges::equal(described_[at], tag)) return DescribedField(at);
    if (++at == count) at = 0;
  }
  return std::nullopt;
}

Status Writer::finish_record(std::string_view head) {
  if (head.size() == head_room_) {
    head.copy(buffer_.data() + record_start_, head.size());
  } else {
    // A head of another size shifts the fields: with room for 60 bytes and a head of 72, they move
    // back by 12.
    buffer_.replace(record_start_, head_room_, head);
  }
  return finish_record();
}

Status Writer::drop_record() {
  buffer_.resize(record_start_);
  field_start_ = record_start_;
  return Status::failed;
}

void Writer::drop_unfinished() {
  if (stage_ == Stage::in_ddr || stage_ == Stage::in_record) static_cast<void>(drop_record());
}

Status Writer::hand_over() {
  if (buffer_.empty()) return Status::ok;
  const Status appended = file_.append(buffer_);
  // The buffer is emptied whatever the append returned, and the offsets into it must go back to 0
  // with it.
  buffer_.clear();
  record_start_ = 0;
  field_start_ = 0;
  return appended;
}

}  // namespace zor::iso8211
