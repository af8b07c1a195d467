/*
 * Reads and writes the header of a NITF file and works out where its segments start. Tables of
 * widths and members drive reading and writing alike, so their order is the order of the fields in
 * the file. Opening for reading goes through nitfReadHeader to read_fields, which fills a separate
 * record that replaces the old one only when complete. Writing builds all the bytes in memory
 * first, and nitfSegmentOffset adds up the lengths that the header lists.
 */
#include "raster/nitf/file_header.h"

#include <limits>

#include "raster/nitf/fields.h"

namespace zor::raster {

namespace {

using nitf::FieldReader;
using nitf::FieldWriter;
using nitf::NumberField;
using nitf::TextField;
using Header = NitfFileHeader;

constexpr std::string_view nitf_profile = "NITF02.00";
// This value of fsdwng means that a 40-character fsdevt follows; with other values the field is
// absent from the file.
constexpr std::string_view downgrade_on_event = "999998";

// FHDR (9) and CLEVEL (2) come first.
constexpr std::array<TextField<Header>, 3> opening_texts = {
    {{4, &Header::stype}, {10, &Header::ostaid}, {14, &Header::fdt}}};

// fsdwng has to stay last: it decides whether fsdevt comes directly after this table.
constexpr std::array<TextField<Header>, 8> security_texts = {{{80, &Header::ftitle},
                                                              {1, &Header::fsclas},
                                                              {40, &Header::fscode},
                                                              {40, &Header::fsctlh},
                                                              {40, &Header::fsrel},
                                                              {20, &Header::fscaut},
                                                              {20, &Header::fsctln},
                                                              {6, &Header::fsdwng}}};
constexpr std::array<NumberField<Header>, 2> copy_numbers = {
    {{5, &Header::fscop}, {5, &Header::fscpys}}};
constexpr std::array<TextField<Header>, 3> originator_texts = {
    {{1, &Header::encryp}, {27, &Header::oname}, {18, &Header::ophone}}};
// Both are written as the record holds them; nothing here computes them. hl is also the base of
// every segment offset.
constexpr std::array<NumberField<Header>, 2> length_numbers = {
    {{12, &Header::fl}, {6, &Header::hl}}};

/// The widths of a group's count and of its subheader and data lengths.
struct GroupWidths {
  std::size_t subheader;
  std::size_t data;
};
// Indexed like header.groups, in file order. A first group of 2 segments takes 3 + 2 × (6 + 10) =
// 35 characters.
constexpr std::array<GroupWidths, 6> group_widths = {
    {{6, 10}, {4, 6}, {4, 3}, {4, 5}, {4, 9}, {4, 7}}};
constexpr std::size_t count_width = 3;

// The constant has digits only, so this agrees with the exact comparison in nitf_header_bytes.
bool has_event(const Header& header) {
  return nitf::same_letters(header.fsdwng, downgrade_on_event);
}

// Appends to the group, which must therefore come in empty. Lengths are pushed in pairs, so both
// lists end up equally long, as nitfSegmentOffset needs.
bool read_group(FieldReader& in, NitfSegmentGroup& group, const GroupWidths& widths) {
  const auto count = in.number(count_width);
  if (!count || *count < 0) return false;
  for (std::int64_t at = 0; at < *count; ++at) {
    const auto subheader = in.number(widths.subheader);
    const auto data = in.number(widths.data);
    if (!subheader || !data || *subheader < 0 || *data < 0) return false;
    group.subheader_lengths.push_back(*subheader);
    group.data_lengths.push_back(*data);
  }
  return true;
}

// The fields have no separators, so each read depends on all earlier ones having consumed their
// exact widths; a step added, dropped or moved here needs the same change in nitf_header_bytes.
bool read_fields(FieldReader& in, Header& header) {
  const auto profile = in.text(9);
  if (!profile || *profile != nitf_profile) return false;
  header.fhdr = *profile;
  const auto clevel = in.number(2);
  if (!clevel) return false;
  header.clevel = *clevel;
  if (!nitf::read_texts<Header>(in, header, opening_texts) ||
      !nitf::read_texts<Header>(in, header, security_texts)) {
    return false;
  }
  header.fsdevt.clear();
  if (has_event(header)) {
    auto event = in.text(40);
    if (!event) return false;
    header.fsdevt = std::move(*event);
  }
  if (!nitf::read_numbers<Header>(in, header, copy_numbers) ||
      !nitf::read_texts<Header>(in, header, originator_texts) ||
      !nitf::read_numbers<Header>(in, header, length_numbers)) {
    return false;
  }
  for (std::size_t kind = 0; kind < header.groups.size(); ++kind) {
    if (!read_group(in, header.groups[kind], group_widths[kind])) return false;
  }
  // The user-defined data has an overflow field inside its length, whereas the null pointer makes
  // the whole of xhdl count as data. The && keeps the two in file order.
  return nitf::read_extension(in, header.udhdl, &header.udhofl, header.udhd) &&
         nitf::read_extension(in, header.xhdl, nullptr, header.xhd);
}

}  // namespace

// Texts are blank at full width, while numbers and groups keep the record's defaults. fhdr is
// blank too, so a caller that writes a new header must set the profile, or read_fields will refuse
// the result.
NitfFileHeader nitf_reset_header() {
  Header header;
  header.fhdr = std::string(9, ' ');
  for (const auto& field : opening_texts)
    header.*field.member = std::string(field.width, ' ');
  for (const auto& field : security_texts)
    header.*field.member = std::string(field.width, ' ');
  for (const auto& field : originator_texts)
    header.*field.member = std::string(field.width, ' ');
  return header;
}

Status nitfReadHeader(NitfFile& nitf) {
  if (!nitf.file) return Status::failed;
  Header header = nitf_reset_header();
  FieldReader in(*nitf.file, 0);
  if (!read_fields(in, header)) return Status::failed;
  // Reached only after a complete read, so a failure leaves the previous header in place.
  nitf.header = std::move(header);
  return Status::ok;
}

std::optional<std::string> nitf_header_bytes(const Header& header) {
  FieldWriter out;
  // Covers lists and lengths that contradict each other; out.ok() covers values too wide for their
  // fields. Both are tested once, at the end.
  bool ok = true;
  out.text(header.fhdr, 9);
  out.number(header.clevel, 2);
  nitf::write_texts<Header>(out, header, opening_texts);
  nitf::write_texts<Header>(out, header, security_texts);
  if (header.fsdwng == downgrade_on_event) out.text(header.fsdevt, 40);
  nitf::write_numbers<Header>(out, header, copy_numbers);
  nitf::write_texts<Header>(out, header, originator_texts);
  nitf::write_numbers<Header>(out, header, length_numbers);
  for (std::size_t kind = 0; kind < header.groups.size(); ++kind) {
    const auto& group = header.groups[kind];
    // More than 999 segments do not fit the three digits and fail through the writer.
    out.number(std::int64_t(group.count()), count_width);
    // Clearing ok also stops the loop below before it could index past the end of a shorter
    // data_lengths.
    if (group.data_lengths.size() != group.count()) ok = false;
    for (std::size_t at = 0; at < group.count() && ok; ++at) {
      // A negative length is one the reader refuses.
      if (group.subheader_lengths[at] < 0 || group.data_lengths[at] < 0) ok = false;
      out.number(group.subheader_lengths[at], group_widths[kind].subheader);
      out.number(group.data_lengths[at], group_widths[kind].data);
    }
  }
  nitf::write_extension(out, header.udhdl, &header.udhofl, header.udhd, ok);
  nitf::write_extension(out, header.xhdl, nullptr, header.xhd, ok);
  if (!ok || !out.ok()) return std::nullopt;
  return out.written();
}

Status nitfWriteHeader(NitfFile& nitf) {
  if (!nitf.file) return Status::failed;
  // Built before the file is touched, so a header that is refused leaves the file as it was.
  const auto bytes = nitf_header_bytes(nitf.header);
  if (!bytes) return Status::failed;
  return nitf.file->write_at(0, *bytes);
}

// Whatever nitf held is dropped first, even if the opening then fails. Any mode but read truncates
// an existing file, and no header is written until nitfWriteHeader is called.
Status nitfOpen(std::string_view path, NitfMode mode, NitfFile& nitf) {
  nitf = NitfFile{};
  if (path.empty()) return Status::failed;
  auto file = File::open(std::string(path),
                         mode == NitfMode::read ? File::Mode::read : File::Mode::truncate);
  if (!file) return Status::failed;
  nitf.file.emplace(std::move(*file));
  // The file must already be in nitf, since nitfReadHeader reads from there. On failure nitfClose
  // leaves nitf empty.
  if (mode == NitfMode::read && nitfReadHeader(nitf) != Status::ok) {
    static_cast<void>(nitfClose(nitf));
    return Status::failed;
  }
  return Status::ok;
}

Status nitfClose(NitfFile& nitf) {
  Status closed = Status::ok;
  if (nitf.file) closed = nitf.file->close();
  // The record is reset even when closing fails; the status still tells of it. Without an open
  // file the result is ok.
  nitf = NitfFile{};
  return closed;
}

// Sums hl and the subheader and data lengths of all segments before the wanted one. With hl 400
// and a first group of (439, 1000) and (439, 2000), index 1 of kind 1 starts at 400 + 439 + 1000 =
// 1839.
std::optional<std::uint64_t> nitfSegmentOffset(NitfSegment kind, std::int64_t index,
                                               const NitfFile& nitf) {
  if (kind == NitfSegment::header) return 0;
  if (index < 0) return std::nullopt;
  const auto& header = nitf.header;
  if (header.hl < 0) return std::nullopt;
  std::uint64_t offset = static_cast<std::uint64_t>(header.hl);
  const auto add = [&offset](std::int64_t length) {
    if (std::numeric_limits<std::uint64_t>::max() - offset < std::uint64_t(length)) return false;
    offset += static_cast<std::uint64_t>(length);
    return true;
  };
  for (int before = 1; before <= static_cast<int>(kind); ++before) {
    const auto& group = header.group(static_cast<NitfSegment>(before));
    // Earlier groups count in full, the wanted one only up to index. An index past its last
    // segment gives the end of the group, not a failure.
    const std::size_t counted = before < static_cast<int>(kind)
                                    ? group.count()
                                    : std::min(group.count(), static_cast<std::size_t>(index));
    for (std::size_t at = 0; at < counted; ++at) {
      if (!add(group.subheader_lengths[at]) || !add(group.data_lengths[at])) return std::nullopt;
    }
  }
  return offset;
}

}  // namespace zor::raster
