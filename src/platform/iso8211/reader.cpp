#include "platform/iso8211/reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "platform/iso8211/leader.h"

namespace zor::iso8211 {
namespace {

/// How much is read ahead at a time: many records, so that each is a view of the window.
constexpr std::size_t window_size = std::size_t{64} * 1024;

/// Whether cutting the field's data by its formats can find damage: a binary value, of a fixed
/// number of bytes, cut short; a field whose values end before its labels do, which a lost unit
/// terminator gives where there are two labels or more; or a value shorter than its width.
bool cutting_finds_damage(const FieldDescription& description) {
  const bool counts_labels = !description.labels.empty() && !description.self_sized;
  if (counts_labels && description.labels.size() > 1) return true;
  for (std::size_t i = 0; i < description.formats.size(); ++i) {
    const Format format = description.formats.at(i);
    if (format.type == 'B' || (counts_labels && format.size() > 0)) return true;
  }
  return false;
}

/// A directory entry of the DDR, kept while the field area is read.
struct KeptEntry {
  std::string tag;
  std::size_t position;
  std::size_t length;
};

}  // namespace

std::unique_ptr<Reader> Reader::beg123file(const std::string& path) {
  auto file = File::open(path, File::Mode::read);
  std::array<char, leader_size> bytes{};
  if (!file || file->read_at(0, bytes) != File::Read::ok) return nullptr;
  auto leader = DdrLeader::parse({bytes.data(), bytes.size()});
  if (!leader) return nullptr;
  return std::unique_ptr<Reader>(
      new Reader(*std::move(file), std::move(leader->traits), leader->control_length));
}

Reader::Reader(File file, FileTraits traits, std::size_t control_length)
    : ModuleFile(file.path(), traits.interchange_level),
      file_(std::move(file)),
      file_size_(file_.size()),
      control_length_(control_length) {
  ddr_.traits = std::move(traits);
}

ReadStatus Reader::read123ddr() {
  restore({});
  bare_records_from_ = UINT64_MAX;
  filled_in_place_ = nullptr;
  layout_ = {};
  last_head_.clear();
  wanted_.clear();
  ddr_ = {.traits = ddr_.traits};

  std::vector<KeptEntry> entries;
  char id = ' ';
  std::size_t area_size = 0;
  std::string_view area;
  const auto keep = [&](const DirectoryEntry& entry) {
    entries.push_back({std::string(entry.tag), entry.position, entry.length});
    return true;
  };
  if (!read_head(id, area_size, keep) || !read_bytes(area_size, area)) return ReadStatus::failed;

  for (const KeptEntry& entry : entries) {
    std::string_view text = area.substr(entry.position, entry.length);
    if (text.ends_with(field_terminator)) text.remove_suffix(1);
    auto field = FieldDescription::parse(entry.tag, text, control_length_);
    if (field) damage_ = description_fault(*field).value_or("");
    if (!field || !damage_.empty() || !ddr_.add(*std::move(field))) {
      fail(Trouble::malformed);
      return ReadStatus::failed;
    }
  }
  // Escape sequences that switch character sets are control characters in the text.
  plain_text_ = ddr_.traits.inline_code_extension == ' ';
  at_end_ = only_padding_left();
  return at_end_ ? ReadStatus::end_of_file : ReadStatus::end_of_record;
}

const Record* Reader::read123rec() {
  if (at_end_ || failed()) return nullptr;
  const bool bare = position_.offset >= bare_records_from_;
  if (!bare && !read_layout()) return nullptr;
  const Layout& layout = bare ? reused_layout_ : layout_;
  std::string_view area;
  if (!read_bytes(layout.area_size, area)) return nullptr;
  // Most records have the layout of the one before.
  if (!(filled_in_place_ == &layout ? refill(layout, area) : fill(layout, area))) {
    if (!failed()) fail(Trouble::malformed);
    return nullptr;
  }

  if (!bare && layout.id == LeaderId::reused) {
    reused_layout_ = layout;
    bare_records_from_ = position_.offset;
  }
  ++position_.records_before;
  at_end_ = only_padding_left();
  return &record_;
}

void Reader::read_only(std::span<const std::string_view> tags) {
  wanted_.clear();
  for (const std::string_view tag : tags) {
    // A tag that the DDR lacks is in no record.
    if (const FieldDescription* field = ddr_.find(tag)) wanted_.push_back(field);
  }
  if (wanted_.empty() && !tags.empty()) wanted_.push_back(nullptr);
  plan(layout_);
  plan(reused_layout_);
}

void Reader::plan(Layout& layout) {
  filled_in_place_ = nullptr;
  layout.in_place = true;
  for (Slot& slot : layout.slots) {
    slot.in_place = Record::in_place(*slot.description, slot.length);
    // Leaving out a field whose values are cut would hide their damage.
    slot.left_out = (slot.in_place > 0 || !cutting_finds_damage(*slot.description)) &&
                    !wanted_.empty() &&
                    std::ranges::find(wanted_, slot.description) == wanted_.end();
    layout.in_place = layout.in_place && (slot.left_out || slot.in_place > 0);
  }
}

bool Reader::fill(const Layout& layout, std::string_view area) {
  filled_in_place_ = nullptr;
  record_.start(layout.id);
  for (const Slot& slot : layout.slots) {
    const std::string_view stored{area.data() + slot.position, slot.length};
    if (slot.left_out && stored.ends_with(field_terminator)) continue;
    if (!record_.add(*slot.description, stored, slot.in_place)) {
      if (const std::string_view label = record_.missing_label(); !label.empty()) {
        damage_ = fmt::format("record {} ends its field {} before its subfield {}",
                              position_.records_before + 1, slot.description->tag, label);
      }
      return false;
    }
  }
  record_.finish();
  if (!holds_its_formats()) return false;
  if (layout.in_place) filled_in_place_ = &layout;
  return true;
}

bool Reader::refill(const Layout& layout, std::string_view area) {
  // The same fields as before, each of the same size and found in place; a field left out or not
  // needs its terminator all the same.
  auto field = record_.fields_.begin();
  for (const Slot& slot : layout.slots) {
    if (slot.length == 0 || area[slot.position + slot.length - 1] != field_terminator) {
      filled_in_place_ = nullptr;
      return false;
    }
    if (slot.left_out) continue;
    (field++)->data = {area.data() + slot.position, slot.length - 1};
  }
  if (holds_its_formats()) return true;
  filled_in_place_ = nullptr;
  return false;
}

bool Reader::holds_its_formats() {
  if (!plain_text_) return true;
  const Field* field = record_.with_foreign_bytes();
  if (field == nullptr) return true;
  damage_ = fmt::format("record {} holds a value that its format does not allow in its field {}",
                        position_.records_before + 1, field->tag());
  return fail(Trouble::refused_value);
}

void Reader::restore(Position position) {
  position_ = position;
  trouble_ = Trouble::none;
  damage_.clear();
  at_end_ = only_padding_left();
}

template <class Take>
bool Reader::read_head(char& id, std::size_t& area_size, Take take) {
  std::string_view head;
  if (!read_bytes(leader_size, head)) return false;
  const std::optional<Leader> leader = Leader::parse(head);
  if (!leader) return fail(Trouble::malformed);
  if (!read_bytes(leader->directory_size(), head)) return false;
  if (head.empty() || head.back() != field_terminator) return fail(Trouble::malformed);

  std::size_t extent = 0;
  std::size_t total = 0;
  for (std::string_view rest = head; rest.size() > leader->entry_size();
       rest.remove_prefix(leader->entry_size())) {
    const std::optional<DirectoryEntry> entry = leader->entry(rest);
    if (!entry || !take(*entry)) return fail(Trouble::malformed);
    extent = std::max(extent, entry->position + entry->length);
    total += entry->length;
  }

  const std::optional<std::size_t> size = leader->area_size(extent);
  // Overlapping fields would let a small record stand for any number of subfields.
  if (!size || total > *size) return fail(Trouble::malformed);
  id = leader->id;
  area_size = *size;
  return true;
}

bool Reader::repeats_last_head() {
  if (last_head_.empty() || position_.offset + last_head_.size() > file_size_) return false;
  if (!holds(position_.offset, last_head_.size()) && !hold(position_.offset, last_head_.size())) {
    return false;
  }
  if (held(position_.offset, last_head_.size()) != last_head_) return false;
  position_.offset += last_head_.size();
  return true;
}

bool Reader::read_layout() {
  // The leader gives the size of the directory, so the same bytes up to its end are the same head,
  // and the layout read from it last holds again.
  if (repeats_last_head()) return true;
  const std::uint64_t head_start = position_.offset;
  last_head_.clear();
  if (!read_new_layout()) return false;
  const std::size_t head_size = position_.offset - head_start;
  if (hold(head_start, head_size)) last_head_ = held(head_start, head_size);
  return true;
}

bool Reader::read_new_layout() {
  filled_in_place_ = nullptr;
  std::vector<Slot>& slots = layout_.slots;
  std::size_t count = 0;
  const auto place = [&](const DirectoryEntry& entry) {
    if (count == slots.size()) slots.push_back({});
    Slot& slot = slots[count++];
    // Most records have the fields of the one before.
    if (slot.description == nullptr || slot.description->tag != entry.tag) {
      slot.description = ddr_.find(entry.tag);
    }
    slot.position = entry.position;
    slot.length = entry.length;
    return slot.description != nullptr;
  };

  char id = ' ';
  if (!read_head(id, layout_.area_size, place)) return false;
  slots.resize(count);
  plan(layout_);
  layout_.id = LeaderId{id};
  return layout_.id == LeaderId::own || layout_.id == LeaderId::reused || fail(Trouble::malformed);
}

bool Reader::read_bytes_moving(std::size_t count, std::string_view& into) {
  if (get123level() == 0) return fail(Trouble::malformed);
  const std::uint64_t offset = position_.offset;
  if (offset + count > file_size_) return fail(Trouble::cut_short);
  if (!holds(offset, count) && !hold(offset, count)) return fail(Trouble::malformed);
  into = {window_.data() + (offset - window_start_), count};
  position_.offset += count;
  return true;
}

bool Reader::hold(std::uint64_t offset, std::size_t count) {
  if (holds(offset, count)) return true;
  window_start_ = offset;
  window_.resize(
      std::max<std::uint64_t>(count, std::min<std::uint64_t>(window_size, file_size_ - offset)));
  if (file_.read_at(offset, window_) == File::Read::ok) return true;
  window_.clear();
  return false;
}

bool Reader::only_padding_to_end() {
  for (std::uint64_t offset = position_.offset; offset < file_size_; ++offset) {
    // The window is not moved, for the record just read is a view of it.
    char byte = '\0';
    if (offset >= window_start_ && offset < window_start_ + window_.size()) {
      byte = window_[offset - window_start_];
    } else if (file_.read_at(offset, {&byte, 1}) != File::Read::ok) {
      return false;
    }
    if (!is_padding(byte)) return false;
  }
  return true;
}

bool Reader::fail(Trouble trouble) {
  trouble_ = trouble;
  return false;
}

}  // namespace zor::iso8211
