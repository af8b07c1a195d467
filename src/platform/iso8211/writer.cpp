#include "platform/iso8211/writer.h"

#include <algorithm>
#include <utility>

namespace zor::iso8211 {
namespace {

/// How many bytes of whole records are gathered before the file takes them: one call of the file
/// for many short records.
constexpr std::size_t handed_size = std::size_t{64} * 1024;

}  // namespace

std::unique_ptr<Writer> Writer::beg123file(const std::string& path, FileTraits traits) {
  if (traits.interchange_level < 2 || traits.interchange_level > 3) return nullptr;
  auto file = File::open(path, File::Mode::create);
  if (!file) return nullptr;
  return std::unique_ptr<Writer>(new Writer(*std::move(file), std::move(traits)));
}

Writer::Writer(File file, FileTraits traits)
    : ModuleFile(file.path(), traits.interchange_level), file_(std::move(file)) {
  ddr_.traits = std::move(traits);
}

Status Writer::beg123ddrec() { return status_of(advance(Stage::before_ddr, Stage::in_ddr)); }

Status Writer::wr123ddfld(std::string_view tag, std::string_view description) {
  if (stage_ != Stage::in_ddr || tag.size() != FieldExtent::tag_size) return Status::failed;
  auto field = FieldDescription::parse(tag, description, written_control_length);
  if (!field || !ddr_.add(*std::move(field))) return Status::failed;
  tag.copy(described_.emplace_back().data(), FieldExtent::tag_size);
  area_.resize(field_start_);
  area_ += description;
  add_field(tag);
  return Status::ok;
}

Status Writer::end123ddrec() {
  if (stage_ != Stage::in_ddr || !ddr_head(ddr_.traits, fields_, head_)) return Status::failed;
  head_fields_.clear();
  stage_ = Stage::between_records;
  return write_record();
}

Status Writer::beg123rec(LeaderId id) {
  if (!advance(Stage::between_records, Stage::in_record)) return Status::failed;
  leader_id_ = id;
  fields_.clear();
  area_.clear();
  field_start_ = 0;
  return Status::ok;
}

Status Writer::wr123fld(std::string_view tag, std::string_view data) {
  if (stage_ != Stage::in_record || !describes(tag)) return Status::failed;
  area_.resize(field_start_);
  area_ += data;
  add_field(tag);
  return Status::ok;
}

Status Writer::wr123fld(std::string_view tag) {
  if (stage_ != Stage::in_record || !describes(tag)) {
    if (area_.size() > field_start_) area_.resize(field_start_);
    return Status::failed;
  }
  add_field(tag);
  return Status::ok;
}

Status Writer::end123rec() {
  if (!advance(Stage::in_record, Stage::between_records)) return Status::failed;
  if (!reused_fields_.empty()) {
    if (fields_ != reused_fields_) return Status::failed;
    return pass_on(area_);
  }
  // Records of one module mostly repeat the layout of the one before, and so its head.
  const bool same_head = head_fields_ == fields_ && head_id_ == leader_id_;
  if (!same_head) {
    head_fields_.clear();
    if (!data_record_head(leader_id_, fields_, head_)) return Status::failed;
    head_fields_ = fields_;
    head_id_ = leader_id_;
  }
  if (leader_id_ == LeaderId::reused) reused_fields_ = fields_;
  return write_record();
}

Writer::~Writer() {
  // The records that were ended reach the file even when it is never closed, as when a run
  // stops half-way; the file's own close reports nothing then either.
  static_cast<void>(hand_over());
}

Status Writer::close() {
  const bool whole = stage_ == Stage::between_records;
  const bool handed_over = hand_over() == Status::ok;
  return status_of(file_.close() == Status::ok && handed_over && whole);
}

bool Writer::advance(Stage from, Stage to) {
  if (stage_ != from) return false;
  stage_ = to;
  return true;
}

bool Writer::describes(std::string_view tag) {
  if (tag.size() != FieldExtent::tag_size) return false;
  // Records name their fields in the order of the DDR as a rule, so the search begins behind the
  // field named last.
  const std::size_t count = described_.size();
  std::size_t at = next_described_ < count ? next_described_ : 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::ranges::equal(described_[at], tag)) {
      next_described_ = at + 1;
      return true;
    }
    if (++at == count) at = 0;
  }
  return false;
}

void Writer::add_field(std::string_view tag) {
  area_ += field_terminator;
  FieldExtent& field = fields_.emplace_back();
  // Every tag has been checked for its size, which a copy of that constant size does not call for.
  std::copy_n(tag.data(), FieldExtent::tag_size, field.tag.data());
  field.length = area_.size() - field_start_;
  field_start_ = area_.size();
}

Status Writer::write_record() {
  pending_ += head_;
  return pass_on(area_);
}

Status Writer::pass_on(std::string_view bytes) {
  pending_ += bytes;
  return pending_.size() < handed_size ? Status::ok : hand_over();
}

Status Writer::hand_over() {
  if (pending_.empty()) return Status::ok;
  const Status appended = file_.append(pending_);
  pending_.clear();
  return appended;
}

}  // namespace zor::iso8211
