// NITF 2.0 files: the open file with its header, the lengths of every segment, and where each
// segment lies. A segment is its subheader followed by its data, segments lying after the header
// in group order: images, symbols, labels, texts, data extensions, reserved extensions.
//
//   NitfFile nitf;
//   if (nitfOpen("frame.ntf", NitfMode::read, nitf) != Status::ok) return Status::failed;
//   const auto at = nitfSegmentOffset(NitfSegment::image, 0, nitf);
//
// Lengths and offsets are 64-bit: a file may be larger than 4 GB. Nothing here says anything;
// every failure is the result alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file.h"
#include "support/status.h"

namespace zor::raster {

enum class NitfSegment : int {
  header = 0,
  image = 1,
  symbol = 2,
  label = 3,
  text = 4,
  data_extension = 5,
  reserved_extension = 6,
};

/// The lengths of one kind of segment.
struct NitfSegmentGroup {
  std::vector<std::int64_t> subheader_lengths;
  std::vector<std::int64_t> data_lengths;
  [[nodiscard]] std::size_t count() const { return subheader_lengths.size(); }
};

/// The file header; texts as read, at their widths.
struct NitfFileHeader {
  std::string fhdr, stype, ostaid, fdt, ftitle;
  std::string fsclas, fscode, fsctlh, fsrel, fscaut, fsctln, fsdwng, fsdevt;
  std::string encryp, oname, ophone;
  std::int64_t clevel = 0, fscop = 0, fscpys = 0, fl = 0, hl = 0;
  std::array<NitfSegmentGroup, 6> groups;
  std::int64_t udhdl = 0, udhofl = 0;
  std::string udhd;
  std::int64_t xhdl = 0;
  std::string xhd;

  [[nodiscard]] const NitfSegmentGroup& group(NitfSegment kind) const {
    return groups[static_cast<std::size_t>(kind) - 1];
  }
};

/// The header as a reset leaves it: every text blanks at its width, every number 0.
[[nodiscard]] NitfFileHeader nitf_reset_header();

struct NitfFile {
  std::optional<File> file;
  NitfFileHeader header = nitf_reset_header();
};

enum class NitfMode { read, write };

/// Opens the file; for reading, reads its header at once and fails (closing it) when that fails.
/// For writing, creates or empties it with the reset header.
[[nodiscard]] Status nitfOpen(std::string_view path, NitfMode mode, NitfFile& nitf);
/// Closes the file and forgets the header.
Status nitfClose(NitfFile& nitf);
/// Reads the header at the start of the file. A profile other than "NITF02.00", a negative count,
/// or a length field that cannot hold a length fails.
[[nodiscard]] Status nitfReadHeader(NitfFile& nitf);
/// Writes the header at the start of the file; fails when a value does not fit its field or a
/// segment length is negative.
[[nodiscard]] Status nitfWriteHeader(NitfFile& nitf);
/// The header's bytes, as `nitfWriteHeader` writes them.
[[nodiscard]] std::optional<std::string> nitf_header_bytes(const NitfFileHeader& header);

/// Where the subheader of segment `index` of `kind` lies: the header length and the lengths of
/// every segment before it. The index is not checked against the count; a segment beyond it counts
/// the segments that exist. Nothing for a negative index or an offset beyond 64 bits.
[[nodiscard]] std::optional<std::uint64_t> nitfSegmentOffset(NitfSegment kind, std::int64_t index,
                                                             const NitfFile& nitf);

}  // namespace zor::raster
