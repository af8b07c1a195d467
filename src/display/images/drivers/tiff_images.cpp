/*
 * Opens a TIFF file as an image record from which rows can be read. Both opens go through one
 * shared path that reads the directory into a TiffImageInfo, repairs and checks that description,
 * and derives the strip layout from it. They then size the buffers and choose a row reader by
 * compression, an unpack step by depth and a colour table, and finish in imgTiffStartStrips. One
 * process-wide record carries a flag from the reading of the directory to its checking, and keeps
 * the last header for queries that come after a close. The order matters throughout, since later
 * steps divide by, index with or allocate from values that earlier steps have checked. Failures
 * give a null pointer, an empty optional, false or -1, in most cases after a message.
 */
#include "display/images/drivers/tiff_images.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "display/images/drivers/tiff_samples.h"
#include "display/images/record/allocation.h"
#include "platform/vkbase/messages.h"
#include "platform/vkgridio/ccitt/ccitt_expanders.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

using raster::TiffAccess;
using raster::TiffDirectoryId;
using raster::TiffEntry;
using raster::TiffHandle;

// The number this driver is installed under. open_state stamps it on the record, and the
// run-reader functions compare against it before they touch TIFF state.
constexpr std::int32_t tiff_image_type = 7;
constexpr std::uint32_t no_compression = 1;
constexpr std::uint32_t modified_huffman = 2;
constexpr std::uint32_t group_3 = 3;
constexpr std::uint32_t group_4 = 4;
constexpr std::uint32_t lzw = 5;
constexpr std::uint32_t packbits = 32773;
// A bit of t6Options. A group 4 image with it set is handled as plain rows: stored_plain is true,
// expands_itself is false, and imgTiffRowPlain reads it.
constexpr std::uint32_t t6_uncompressed = 2;
constexpr std::uint32_t palette_photometric = 3;
constexpr std::uint32_t black_is_zero = 1;
/// Samples of one row beyond this are no image this display can show, whatever the file says.
constexpr std::int64_t most_row_samples = std::int64_t{1} << 26;
/// What one byte of a strip can decode to at most, with room to spare: an LZW code of 12 bits
/// stands for at most 3841 bytes, a PackBits pair for 128.
constexpr std::int64_t lzw_expansion = 4096;
// A PackBits pair is two bytes, so 128 decoded bytes a pair make 64 for one byte of input.
constexpr std::int64_t packbits_expansion = 64;

/// What outlives a drawing: the last directory read, for the snapshot.
struct Saved {
  // Set by open_state once the directory has passed its checks, before the band and the
  // compression are looked at; imgForgetTiffHeader clears it.
  bool opened = false;
  // Belongs to one directory read: imgReadTiffInfo clears it, the make text or a tag from 32801 to
  // 32809 sets it, and settle uses it to choose the photometric meaning.
  bool nonStandard = false;
  TiffImageInfo info;
  // The two byte-order marks of a TIFF header as numbers: 0x4949 for little-endian "II", 0x4D4D
  // for big-endian "MM".
  std::int32_t byteOrder = 0x4949;
};
// One instance serves the whole process, so a later open replaces the header that an earlier one
// left, whichever record it belongs to.
Saved& saved() {
  static Saved s;
  return s;
}

// Pairs a tag with the field it fills. The pointer to member lets read_entry store any of these
// numbers with one statement in place of a case for each tag.
struct ValueTag {
  std::uint16_t tag;
  std::uint32_t TiffImageInfo::*member;
};
// The closing row has no member. read_entry skips rows with a null member, so an entry with tag 0
// does not match it and the null pointer is not followed.
constexpr std::array<ValueTag, 20> value_tags{{
    {254, &TiffImageInfo::newSubfileType}, {255, &TiffImageInfo::subfileType},
    {256, &TiffImageInfo::imageWidth},     {257, &TiffImageInfo::imageLength},
    {259, &TiffImageInfo::compression},    {262, &TiffImageInfo::photometric},
    {263, &TiffImageInfo::thresholding},   {264, &TiffImageInfo::cellWidth},
    {265, &TiffImageInfo::cellLength},     {266, &TiffImageInfo::fillOrder},
    {274, &TiffImageInfo::orientation},    {277, &TiffImageInfo::samplesPerPixel},
    {278, &TiffImageInfo::rowsPerStrip},   {280, &TiffImageInfo::minSampleValue},
    {281, &TiffImageInfo::maxSampleValue}, {284, &TiffImageInfo::planarConfiguration},
    {293, &TiffImageInfo::t6Options},      {296, &TiffImageInfo::resolutionUnit},
    {317, &TiffImageInfo::predictor},      {0, nullptr},
}};

struct TextTag {
  std::uint16_t tag;
  std::string TiffImageInfo::*member;
};
constexpr std::array<TextTag, 5> text_tags{{
    {269, &TiffImageInfo::documentName},
    {270, &TiffImageInfo::imageDescription},
    {271, &TiffImageInfo::make},
    {272, &TiffImageInfo::model},
    {305, &TiffImageInfo::software},
}};

/// `count` values of `entry` from the first, in host order, when the file holds them all.
template <class T>
std::optional<std::vector<T>> values_of(TiffHandle& tiff, TiffDirectoryId directory,
                                        const TiffEntry& entry, std::uint32_t count) {
  // T must have the size of the entry's type, so asking for 16-bit values of a 32-bit entry gives
  // nothing. The count is held against the file size before memory is taken, and in 64 bits,
  // because a count of 0xFFFFFFFF four-byte values would wrap in 32. The 4 spare bytes are the
  // size of an entry's own value field.
  const std::uint32_t size = raster::tifTypeSize(entry.type);
  if (size != sizeof(T) || std::uint64_t{count} * size > tiff.file().size() + 4) return {};
  std::vector<char> bytes;
  if (!allocate(bytes, std::size_t{count} * size)) return {};
  // With a count of 0 nothing is read and the result is an empty vector, which callers can tell
  // from the empty optional of a failure.
  if (count > 0 &&
      raster::tifReadTagData(tiff, directory, entry.tag, 0, bytes, count, TiffAccess::values) != 1)
    return {};
  // The bytes sit in a char buffer with no alignment promised for T, so the values are copied out
  // rather than read through a cast pointer.
  std::vector<T> out(count);
  for (std::size_t i = 0; i < count; ++i)
    std::memcpy(&out[i], bytes.data() + i * size, size);
  return out;
}

std::string text_of(TiffHandle& tiff, TiffDirectoryId directory, const TiffEntry& entry) {
  auto bytes = values_of<char>(tiff, directory, entry, entry.count);
  if (!bytes) return {};
  std::string text(bytes->begin(), bytes->end());
  // Cuts the text at its first zero byte: five stored bytes "abc", 0, 0 give a string of length 3.
  // Text without a zero keeps its full length, as c_str() supplies the end.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// A single value is taken as it stands, whatever it is. With several samples, up to the first
// three are read, and a value other than 8 makes the whole directory unusable.
bool read_bits_per_sample(TiffHandle& tiff, TiffDirectoryId directory, const TiffEntry& entry,
                          TiffImageInfo& info) {
  if (entry.count == 1) {
    info.bitsPerSample = entry.value;
    return true;
  }
  // Starts as zeros so that the message below still has three numbers to print when the values
  // cannot be read.
  std::array<std::uint32_t, 3> three{};
  const auto values = values_of<std::uint16_t>(tiff, directory, entry, std::min(entry.count, 3U));
  if (values) std::copy(values->begin(), values->end(), three.begin());
  if (!values || std::any_of(values->begin(), values->end(), [](auto v) { return v != 8; })) {
    raster::imgInform(
        MESSUB("Non_Standard true color image (%1%,%2%,%3%)\n", three[0], three[1], three[2]));
    return false;
  }
  info.bitsPerSample = 8;
  return true;
}

// Leaves `into` as it was unless the entry is a readable rational with both halves nonzero. A
// resolution still at 0 is filled in later by settle.
void read_resolution(TiffHandle& tiff, TiffDirectoryId directory, const TiffEntry& entry,
                     double& into) {
  std::array<char, 8> bytes{};
  if (entry.type != static_cast<std::uint16_t>(raster::TiffType::rational) ||
      raster::tifReadTagData(tiff, directory, entry.tag, 0, bytes, 1, TiffAccess::values) != 1)
    return;
  // A TIFF rational is two 32-bit numbers, numerator first: 600 and 2 give 300.
  std::uint32_t numerator = 0, denominator = 0;
  std::memcpy(&numerator, bytes.data(), 4);
  std::memcpy(&denominator, bytes.data() + 4, 4);
  if (numerator != 0 && denominator != 0) into = double(numerator) / double(denominator);
}

/// The first and fourth numbers of the model pixel scale text give the resolutions.
void read_pixel_scale(const std::string& text, TiffImageInfo& info) {
  // Stops at the first thing that is not a number, so a text with fewer than four changes neither
  // resolution. For "0.5 0 0 -0.25" the results are 1 / 0.5 = 2 across and |1 / -0.25| = 4 down.
  std::array<double, 4> numbers{};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (double& n : numbers) {
    // from_chars does not skip leading white space, so that is done here.
    while (at < end && std::isspace(static_cast<unsigned char>(*at)) != 0)
      ++at;
    const auto [next, error] = std::from_chars(at, end, n);
    if (error != std::errc{}) return;
    at = next;
  }
  if (numbers[0] != 0) info.xResolution = std::abs(1 / numbers[0]);
  if (numbers[3] != 0) info.yResolution = std::abs(1 / numbers[3]);
}

/// The bytes of a plain image in one strip, each row filled out to a byte.
std::uint32_t whole_image_bytes(const TiffImageInfo& info) {
  // Interleaved samples share a row, while in the other layout one plane is counted. With 3
  // interleaved samples of 8 bits, 100 columns and 50 rows, a row is 300 bytes and the result
  // 15000. A row of 10 one-bit pixels rounds up to 2 bytes.
  const std::uint64_t samples = info.planarConfiguration == 1 ? info.samplesPerPixel : 1;
  const std::uint64_t row = (samples * info.imageWidth * info.bitsPerSample + 7) / 8;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(row * info.imageLength, std::numeric_limits<std::uint32_t>::max()));
}

/// Reads an entry of a text; false when the tag is none.
bool read_text(TiffHandle& tiff, TiffDirectoryId directory, const TiffEntry& entry,
               TiffImageInfo& info) {
  const auto text = std::find_if(text_tags.begin(), text_tags.end(),
                                 [&](const TextTag& t) { return t.tag == entry.tag; });
  if (text == text_tags.end()) return false;
  std::string& into = info.*text->member;
  into = text_of(tiff, directory, entry);
  // A copy is folded to upper case for the comparison, so the stored text keeps its own case. The
  // cast to unsigned char is needed because toupper is undefined for negative values.
  std::string upper = into;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (entry.tag == 271 && upper.starts_with("OPTI")) saved().nonStandard = true;
  return true;
}

// Returns false so that read_entry can report the entry and fail in one statement.
bool unreadable_values(const TiffHandle& tiff, const TiffEntry& entry) {
  raster::imgInform(MESSUB("TIFF file %1% has values of tag %2% that cannot be read\n",
                           tiff.file().path(), entry.tag));
  return false;
}

/// The first value of a number's entry: nothing for an entry of no values, or of more than the
/// file holds.
std::optional<std::uint32_t> first_value(TiffHandle& tiff, TiffDirectoryId directory,
                                         const TiffEntry& entry) {
  // A lone value is already in the entry, so the file is read for two or more. The array then has
  // at least two elements, which is what makes front() valid below.
  if (entry.count <= 1) return entry.count == 1 ? std::optional(entry.value) : std::nullopt;
  const auto values = imgTiffLongArray(tiff, directory, entry);
  return values ? std::optional(values->front()) : std::nullopt;
}

/// Reads one entry into `info`; false, after the message, when the directory cannot be used.
bool read_entry(TiffHandle& tiff, TiffDirectoryId directory, const TiffEntry& entry,
                TiffImageInfo& info) {
  const auto number = std::find_if(value_tags.begin(), value_tags.end(), [&](const ValueTag& t) {
    return t.member != nullptr && t.tag == entry.tag;
  });
  if (number != value_tags.end()) {
    const auto value = first_value(tiff, directory, entry);
    if (!value) return unreadable_values(tiff, entry);
    info.*number->member = *value;
    return true;
  }
  if (read_text(tiff, directory, entry, info)) return true;
  // Reached by tags that are in neither table. Those with no case here are ignored and do not fail
  // the directory.
  switch (entry.tag) {
    case 258: return read_bits_per_sample(tiff, directory, entry, info);
    case 273:
    case 279: {
      auto values = imgTiffLongArray(tiff, directory, entry);
      if (!values) return unreadable_values(tiff, entry);
      (entry.tag == 273 ? info.stripOffsets : info.stripByteCounts) = std::move(*values);
      // A lone count of an uncompressed image is raised to the size its dimensions ask for: 100
      // becomes 15000 for a 15000-byte image. This uses the fields read so far, so it depends on
      // compression and dimensions coming earlier in the directory, as they do in ascending tag
      // order. repair_byte_counts later lowers the count if the file has less room.
      if (entry.tag == 279 && entry.count == 1 && info.compression == no_compression)
        info.stripByteCounts[0] = std::max(info.stripByteCounts[0], whole_image_bytes(info));
      return true;
    }
    case 282: read_resolution(tiff, directory, entry, info.xResolution); return true;
    case 283: read_resolution(tiff, directory, entry, info.yResolution); return true;
    case 320: {
      auto map = values_of<std::uint16_t>(tiff, directory, entry, entry.count);
      if (!map) return unreadable_values(tiff, entry);
      info.colourMap = std::move(*map);
      return true;
    }
    // Entries are taken in directory order, so a usable scale here replaces resolutions that tags
    // 282 and 283 gave before it.
    case 34442: read_pixel_scale(text_of(tiff, directory, entry), info); return true;
    default:
      if (entry.tag >= 32801 && entry.tag <= 32809) saved().nonStandard = true;
      return true;
  }
}

/// Where the room of a strip that begins at `offset` ends: at the first byte after it of the first
/// directory or of a value that one of its entries keeps elsewhere, else at the end of the file.
/// None of those bytes are pixels, whatever a strip's count says.
std::uint64_t strip_room_end(const TiffHandle& tiff, std::uint64_t offset) {
  std::uint64_t end = imgTiffFileSize(tiff);
  const auto* held = tiff.directory(TiffDirectoryId{0});
  if (held == nullptr) return end;
  // Keeps the nearest position past the strip's start. For a strip at 8 in a file of 10000 bytes,
  // with the directory at 9000 and a value list at 8900, the end drops from 10000 to 9000 and then
  // to 8900.
  const auto take = [&](std::uint64_t at) {
    if (at > offset) end = std::min(end, at);
  };
  take(held->offset);
  // Values of up to 4 bytes lie in the entry itself; beyond that its value field is a file offset.
  // Three shorts take 6 bytes and so are kept elsewhere, while one long is not.
  for (const TiffEntry& entry : held->entries)
    if (std::uint64_t{entry.count} * raster::tifTypeSize(entry.type) > 4) take(entry.value);
  return end;
}

// The offset must not be past the end of the file, or the subtraction would wrap to a huge room.
// The callers test this first; an offset equal to the file size gives 0.
std::uint32_t room_of(const TiffHandle& tiff, std::uint32_t offset) {
  return static_cast<std::uint32_t>(strip_room_end(tiff, offset) - offset);
}

/// Fills in strip byte counts that the file leaves out or overstates: a strip holds no bytes past
/// its room.
bool repair_byte_counts(TiffHandle& tiff, TiffImageInfo& info) {
  const std::uint64_t size = imgTiffFileSize(tiff);
  const std::size_t strips = info.stripOffsets.size();
  const auto& offsets = info.stripOffsets;
  auto& counts = info.stripByteCounts;
  const bool given = !counts.empty();
  // Without counts, a strip is taken to run to the start of the next one, limited by its room.
  // Offsets 8, 1008 and 2008 with the room ending at 2500 give 1000, 1000 and 492.
  if (!given && strips >= 2) {
    if (!allocate(counts, strips)) {
      raster::imgInform("Unable to allocate memory for StripByteCount\n");
      return false;
    }
    // A strip whose successor does not lie after it, or that starts past the file's end, gets 0.
    // The last strip has no successor, so the loop stops short of it and its room alone decides.
    for (std::size_t i = 0; i + 1 < strips; ++i)
      counts[i] = offsets[i + 1] > offsets[i] && offsets[i] < size
                      ? std::min(offsets[i + 1] - offsets[i], room_of(tiff, offsets[i]))
                      : 0;
    counts[strips - 1] = offsets[strips - 1] < size ? room_of(tiff, offsets[strips - 1]) : 0;
  } else if (strips == 1 && offsets[0] <= size) {
    // A lone uncompressed strip without a count starts from the size its dimensions ask for. A
    // compressed one has no such size, so its count stays empty and becomes the whole room below.
    if (!given && info.compression == no_compression) counts.assign(1, whole_image_bytes(info));
    const std::uint32_t room = room_of(tiff, offsets[0]);
    if (counts.empty() || counts[0] > room) {
      counts.assign(1, room);
      raster::imgInform(MESSUB("StripByteCount is Adjusted to: %1%\n", counts[0]));
    }
  }
  return true;
}

/// The checks of the display's own: a refusal names the file.
std::optional<std::string> refusal(const TiffImageInfo& info) {
  // The width is compared by division, which cannot overflow as width times samples could. The
  // test for zero samples comes earlier in the chain, so the divisor is not 0. With 3 samples the
  // widest row is 67108864 / 3 = 22369621 columns.
  if (info.imageWidth == 0 || info.imageLength == 0 || info.samplesPerPixel == 0 ||
      info.imageLength > std::uint32_t{std::numeric_limits<std::int32_t>::max()} ||
      info.imageWidth > most_row_samples / info.samplesPerPixel)
    return "TIFF file %1% gives no usable image size\n";
  // strips_per_plane divides by this value, and header_refusal calls it soon after, so zero has to
  // be turned away here.
  if (info.rowsPerStrip == 0) return "TIFF file %1% has no strips for its rows\n";
  return std::nullopt;
}

/// Bytes of one row of one plane.
std::int64_t plane_row_bytes(const TiffImageInfo& info) {
  const std::int64_t samples =
      info.planarConfiguration == tiff_separate_planes ? 1 : info.samplesPerPixel;
  return (samples * info.imageWidth * info.bitsPerSample + 7) / 8;
}

std::int64_t strips_per_plane(const TiffImageInfo& info) {
  // Rounds up so that a shorter last strip counts: 100 rows at 16 a strip are (100 + 15) / 16 = 7
  // strips. The sum is made in 64 bits, so a rowsPerStrip of 0xFFFFFFFF does not overflow and
  // gives 1.
  return (std::int64_t{info.imageLength} + info.rowsPerStrip - 1) / info.rowsPerStrip;
}

bool stored_plain(const TiffImageInfo& info) {
  return info.compression == no_compression ||
         (info.compression == group_4 && (info.t6Options & t6_uncompressed) != 0);
}

/// The strips the rows of every plane need.
std::size_t needed_strips(const TiffImageInfo& info) {
  // Separate planes have their own strips one plane after another, so 7 strips a plane with 3
  // samples need 21 offsets and counts.
  const std::int64_t planes =
      info.planarConfiguration == tiff_separate_planes ? info.samplesPerPixel : 1;
  return static_cast<std::size_t>(strips_per_plane(info) * planes);
}

/// Every strip the rows need is given and starts in the file; plain strips hold their rows.
std::optional<std::string> strip_refusal(const TiffImageInfo& info, std::uint64_t size) {
  const std::int64_t per_plane = strips_per_plane(info);
  const std::size_t needed = needed_strips(info);
  if (info.stripOffsets.size() < needed || info.stripByteCounts.size() < needed)
    return "TIFF file %1% has no strips for its rows\n";
  for (std::size_t t = 0; t < needed; ++t) {
    if (info.stripByteCounts[t] > size) return "TIFF file %1% has strips outside the file\n";
    // Turns the index over all planes into one within its plane: with 7 strips a plane, index 9 is
    // strip 2 of the second plane.
    const std::int64_t s = static_cast<std::int64_t>(t) % per_plane;
    // The last strip of a plane may hold fewer rows: for 100 rows at 16 a strip, strip 6 has 100 -
    // 96 = 4.
    const std::int64_t rows =
        std::min<std::int64_t>(info.rowsPerStrip, info.imageLength - s * info.rowsPerStrip);
    // Compressed strips are not measured against their rows here, because their byte count says
    // nothing exact about the decoded size.
    if (stored_plain(info) && info.stripByteCounts[t] < rows * plane_row_bytes(info))
      return "TIFF file %1% is shorter than its strips say\n";
  }
  return std::nullopt;
}

/// The bytes of the file's header, in which no strip can begin.
constexpr std::uint32_t header_bytes = 8;

/// A strip of the image that begins inside the file's header holds the header's bytes, not pixels.
std::optional<std::string> header_refusal(const TiffImageInfo& info) {
  // This runs before strip_refusal has compared the number of offsets with the number needed, so
  // the smaller of the two bounds the range.
  const std::size_t needed = std::min(needed_strips(info), info.stripOffsets.size());
  const auto inside = [](std::uint32_t offset) { return offset < header_bytes; };
  if (std::any_of(info.stripOffsets.begin(), info.stripOffsets.begin() + std::ptrdiff_t(needed),
                  inside))
    return "TIFF file %1% has a strip inside its header\n";
  return std::nullopt;
}

// Returns true when there was something to refuse, so that checks can be chained with ||. The
// form's %1% is filled with the file's path.
bool refuse(const TiffHandle& tiff, const std::optional<std::string>& form) {
  if (!form) return false;
  raster::imgInform(MESSUB(*form, tiff.file().path()));
  return true;
}

// True for the codings whose expanders write finished pixel rows. imgOpenTiff then clears the
// unpack step for a single-band image.
bool expands_itself(const TiffImageInfo& info) {
  return info.compression == modified_huffman ||
         (info.compression == group_4 && (info.t6Options & t6_uncompressed) == 0);
}

/// The part of the checks that refuses what the display cannot decode.
bool decodable(const TiffImageInfo& info) {
  if (info.photometric == palette_photometric && info.colourMap.empty()) {
    raster::imgInform("ColorMap is missing\n");
    return false;
  }
  if (!raster::tiff_depth_is_readable(info.bitsPerSample)) {
    raster::imgInform(MESSUB("BitsPerSample = %1% is not supported\n", info.bitsPerSample));
    return false;
  }
  if (info.compression == group_3) {
    raster::imgInform("CCITT group 3 compression is not supported\n");
    return false;
  }
  // Tested whatever the compression is; a bit other than t6_uncompressed refuses the file.
  if ((info.t6Options & ~t6_uncompressed) != 0) {
    raster::imgInform(MESSUB("Unknown CCITT group 4 options(%1%)\n", info.t6Options));
    return false;
  }
  // The facsimile codings are of one bit a pixel; their expanders write rows of that depth only.
  if (expands_itself(info) && info.bitsPerSample != 1) {
    raster::imgInform(
        MESSUB("CCITT compression of %1%-bit samples is not supported\n", info.bitsPerSample));
    return false;
  }
  if (info.predictor != 1) {
    raster::imgInform("Can't handle PREDICTION scheme\n");
    return false;
  }
  if (info.orientation != 1) {
    raster::imgInform(MESSUB("Can't handle Orientation (%1%)\n", info.orientation));
    return false;
  }
  // An unknown compression number still passes here. The open functions refuse it when they choose
  // a row reader.
  return true;
}

// Runs after decodable and before strip_refusal, which relies on the limited rowsPerStrip. The
// first two messages inform and change nothing.
void settle(TiffImageInfo& info) {
  if ((info.newSubfileType & 3U) != 0 || info.subfileType == 2)
    raster::imgInform("It is a reduced images or transparency mask\n");
  if (info.thresholding != 1)
    raster::imgInform(MESSUB("Tag THRESHOLD = %1% is ignored\n", info.thresholding));
  // A file may give a huge number here to say that the image is one strip. Limited to the image
  // length, it can size the decoded strip buffer.
  info.rowsPerStrip = std::min(info.rowsPerStrip, info.imageLength);
  // Files marked as non-standard while their entries were read have black-is-zero taken as
  // white-is-zero; other photometric values stay.
  if (saved().nonStandard && info.photometric == black_is_zero)
    info.photometric = tiff_white_is_zero;
  // With neither resolution known both become 1; with one known the other copies it, giving square
  // pixels.
  if (info.xResolution == 0 && info.yResolution == 0)
    info.xResolution = info.yResolution = 1.0;
  else if (info.yResolution == 0)
    info.yResolution = info.xResolution;
  else if (info.xResolution == 0)
    info.xResolution = info.yResolution;
}

/// Opens the file and its directory into a new state of `record`; null after the message.
TiffState* open_state(ImageRecord& record, std::string_view path) {
  record.imageType = tiff_image_type;
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) {
    raster::imgInform(
        MESSUB("Image file %1% cannot be opened: %2%\n", path, file.error().message()));
    return nullptr;
  }
  // The state owns both the file and the handle opened on it. Until it is moved into the record,
  // each return destroys it and leaves record.driver as it was.
  auto state = std::make_unique<TiffState>(std::move(*file));
  state->handle = raster::tifOpen(state->file, raster::tiff_magic, raster::TiffMode::read);
  if (!state->handle) {
    raster::imgInform(MESSUB(
        state->file.size() == 0 ? "TIFF file %1% is empty\n" : "TIFF file %1% has no TIFF header\n",
        path));
    return nullptr;
  }
  // Reading comes first, then the checks that repair `info`. The strip layout below is derived
  // after both, when rowsPerStrip is known to be nonzero and is limited to the image length.
  const auto directory = imgReadTiffInfo(*state->handle, state->info);
  if (!directory || imgCheckTiffInfo(*state->handle, state->info) != 0) return nullptr;
  state->directory = *directory;
  state->bigEndian = state->handle->file_order() == std::endian::big;
  state->stripsPerPlane = strips_per_plane(state->info);
  state->planeRowBytes = plane_row_bytes(state->info);
  saved().opened = true;
  // A copy, so the header can still be asked for after imgCloseTiff has emptied the state's own
  // lists.
  saved().info = state->info;
  saved().byteOrder = state->bigEndian ? 0x4D4D : 0x4949;
  // The local pointer is null after the move, so the state is fetched back from the record.
  record.driver = std::move(state);
  return tiff_state(record);
}

void set_sizes(ImageRecord& record, const TiffImageInfo& info) {
  record.bitsPerSample = static_cast<std::int32_t>(info.bitsPerSample);
  record.rows = static_cast<std::int32_t>(info.imageLength);
  record.columns = static_cast<std::int32_t>(info.imageWidth);
  record.bands = static_cast<std::int32_t>(info.samplesPerPixel);
  // Counts the samples of all bands even when planes are separate, unlike planeRowBytes, which
  // then covers one band.
  record.rowBytes =
      (std::int64_t{info.samplesPerPixel} * info.imageWidth * info.bitsPerSample + 7) / 8;
}

/// The buffer a compressed strip decodes into, refused when no strip of the file could fill it.
bool decoded_strip_buffer(ImageRecord& record, TiffState& tiff, std::int64_t planes,
                          std::int64_t expansion) {
  // The record's rowBuffer must already be allocated, because its size, the largest compressed
  // strip, sets the limit. For PackBits and a 1000-byte buffer up to 64 * 1000 + 4096 = 68096
  // decoded bytes are accepted. A larger claim is refused before the memory is taken.
  const std::int64_t bytes = planes * record.rowBytes * tiff.info.rowsPerStrip;
  if (bytes > expansion * std::ssize(record.rowBuffer) + 4096) {
    raster::imgInform(
        MESSUB("TIFF file %1% is too small for the image it describes\n", tiff.file.path()));
    return false;
  }
  if (!allocate(record.workBuffer, static_cast<std::size_t>(bytes))) return false;
  // Gives the decoder the same size as the buffer. The PackBits branch drops the call's result
  // through the comma operator and counts as success.
  return tiff.info.compression == lzw ? imgLzwPrepare(tiff.lzw, bytes) == 0
                                      : (imgPackBitsRoom(tiff.packBits, bytes), true);
}

/// The row reader of a one-band open by compression; false after the message.
bool set_band_reader(ImageRecord& record, TiffState& tiff) {
  switch (tiff.info.compression) {
    case no_compression: record.readRow = imgTiffRowPlain; return true;
    case modified_huffman: record.readRow = imgTiffRowCcitt1d; return true;
    case group_3: record.readRow = imgTiffRowRefused; return true;
    case group_4:
      record.readRow =
          (tiff.info.t6Options & t6_uncompressed) != 0 ? imgTiffRowPlain : imgTiffRowG4;
      return true;
    case lzw:
      record.readRow = imgTiffRowLzw;
      return decoded_strip_buffer(record, tiff, 1, lzw_expansion);
    case packbits:
      record.readRow = imgTiffRowPackBits;
      return decoded_strip_buffer(record, tiff, 1, packbits_expansion);
    default:
      raster::imgInform(MESSUB("Unknown compression(%1%)\n", tiff.info.compression));
      return false;
  }
}

RecordSlot extractor_of(std::uint32_t bits) {
  switch (bits) {
    case 1: return imgTiffBits1;
    case 2: return imgTiffBits2;
    case 4: return imgTiffBits4;
    case 8: return imgTiffBits8;
    case 16: return imgTiffBits16;
    case 24: return imgTiffBits24;
    case 32: return imgTiffBits32;
    // Depths below 8 without a reader of their own, such as 3 or 5, share one; a larger depth not
    // listed gives null, which imgOpenTiff reports as unsupported.
    default: return bits < 8 ? imgTiffBitsN : nullptr;
  }
}

/// The colour table from the colour map; a grey ramp for deep samples without one.
bool set_colours(ImageRecord& record, const TiffImageInfo& info) {
  ColourTable& t = record.colourTable;
  const auto& map = info.colourMap;
  if (!map.empty()) {
    // The map holds n reds, then n greens, then n blues, so entry i is found at i, n + i and 2n +
    // i.
    const std::size_t n = map.size() / 3;
    // Finds whether the map uses 8 or 16 bits. A nonzero value lifts k to 256, and a later one of
    // 256 or more lifts it to 65536. The factor 256 / k is then 1 or 1/256, so 200 stays 200 in
    // the first case and 65535 becomes floor(255.99) = 255 in the second. A map of zeros leaves k
    // at 1 and is reported, but is still used.
    double k = 1;
    for (const std::uint16_t v : map)
      if (v >= k) k *= 256;
    if (k > 1)
      k = 256 / k;
    else
      raster::imgInform("Blank color map\n");
    if (!allocate(t.red, n) || !allocate(t.green, n) || !allocate(t.blue, n)) return false;
    const auto scaled = [&](std::size_t i) {
      return static_cast<std::uint8_t>(std::min(255.0, std::floor(k * map[i])));
    };
    for (std::size_t i = 0; i < n; ++i) {
      t.red[i] = scaled(i);
      t.green[i] = scaled(n + i);
      t.blue[i] = scaled(2 * n + i);
    }
    t.count = static_cast<std::int32_t>(n);
  } else if (info.bitsPerSample > 8) {
    // The ramp has 256 entries whatever the depth. Samples of 8 bits or fewer without a map leave
    // the table's colours and count alone.
    if (!allocate(t.red, 256)) return false;
    for (int v = 0; v < 256; ++v)
      t.red[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
    t.green = t.blue = t.red;
    t.count = 256;
  }
  t.stretchScale = 0;
  return true;
}

}  // namespace

// Starts from a fresh description and a cleared flag, so nothing from an earlier file carries
// over.
std::optional<TiffDirectoryId> imgReadTiffInfo(TiffHandle& tiff, TiffImageInfo& info) {
  info = TiffImageInfo{};
  saved().nonStandard = false;
  const auto unreadable = [&tiff]() -> std::optional<TiffDirectoryId> {
    raster::imgInform(
        MESSUB("TIFF file %1% has no image directory that can be read\n", tiff.file().path()));
    return std::nullopt;
  };
  const auto directory = raster::tifReadDirectory(tiff);
  const auto* held = directory ? tiff.directory(*directory) : nullptr;
  if (held == nullptr) return unreadable();
  for (std::size_t i = 0; i < held->entries.size(); ++i) {
    const auto entry = raster::tifGetEntry(tiff, *directory, i);
    if (!entry) return unreadable();
    // read_entry has already given its message, so no second one is added.
    if (!read_entry(tiff, *directory, *entry, info)) return std::nullopt;
  }
  return directory;
}

// The order of the checks is part of the contract. refusal comes first so that later divisions
// have nonzero divisors, and repair_byte_counts precedes strip_refusal, which demands a count for
// each needed strip. On success both strip lists have exactly the needed length.
int imgCheckTiffInfo(TiffHandle& tiff, TiffImageInfo& info) {
  if (refuse(tiff, refusal(info))) return -1;
  if (info.stripOffsets.empty()) {
    raster::imgInform(MESSUB("TIFF file %1% has no strips for its rows\n", tiff.file().path()));
    return -1;
  }
  // Evaluated left to right, so byte counts are not repaired for a strip inside the header, and a
  // failed repair ends the checks.
  if (refuse(tiff, header_refusal(info)) || !repair_byte_counts(tiff, info) || !decodable(info))
    return -1;
  settle(info);
  if (refuse(tiff, strip_refusal(info, imgTiffFileSize(tiff)))) return -1;
  // Offsets and counts past the strips of the image are not the image's: they size nothing.
  info.stripOffsets.resize(needed_strips(info));
  info.stripByteCounts.resize(needed_strips(info));
  return 0;
}

std::optional<std::vector<std::uint32_t>> imgTiffLongArray(TiffHandle& tiff,
                                                           TiffDirectoryId directory,
                                                           const TiffEntry& entry) {
  // A lone value comes from the entry itself, whatever its type. Longer arrays are read as longs
  // or widened from shorts; a type of another size fails in values_of.
  if (entry.count == 1) return std::vector<std::uint32_t>{entry.value};
  if (entry.type == static_cast<std::uint16_t>(raster::TiffType::long_))
    return values_of<std::uint32_t>(tiff, directory, entry, entry.count);
  auto shorts = values_of<std::uint16_t>(tiff, directory, entry, entry.count);
  if (!shorts) return std::nullopt;
  return std::vector<std::uint32_t>(shorts->begin(), shorts->end());
}

// The size of the buffer that must take any one strip as stored; 0 when there are no counts.
std::uint32_t imgTiffMaxStripBytes(const TiffImageInfo& info) {
  const auto& c = info.stripByteCounts;
  return c.empty() ? 0 : *std::max_element(c.begin(), c.end());
}

std::uint64_t imgTiffFileSize(const TiffHandle& tiff) { return tiff.file().size(); }

int imgOpenTiff(ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t kind,
                std::int32_t /*imageType*/) {
  TiffState* tiff = open_state(record, path);
  if (tiff == nullptr) return -1;
  const TiffImageInfo& info = tiff->info;
  // The sign is tested before the cast, which would turn a negative band into a large unsigned
  // number.
  if (band < 0 || info.samplesPerPixel < static_cast<std::uint32_t>(band)) {
    raster::imgInform(
        MESSUB("Invalid band number, %1% has %2% band(s)\n", path, info.samplesPerPixel));
    return -1;
  }
  set_sizes(record, info);
  // Bands are numbered from 1 and offsets from 0; band 0 is accepted and gives the same offset as
  // band 1.
  record.bandOffset = band > 0 ? band - 1 : 0;
  // rowBuffer has to exist before set_band_reader, which measures the decoded size against it.
  if (!allocate(record.rowBuffer, imgTiffMaxStripBytes(info)) || !set_band_reader(record, *tiff))
    return -1;
  // Null means an unsupported depth at this point, so it must be tested before the next lines,
  // where null comes to mean that the row needs no unpacking.
  record.unpack = extractor_of(info.bitsPerSample);
  if (record.unpack == nullptr) {
    raster::imgInform(MESSUB("Tiff %1% bit data not supported\n", info.bitsPerSample));
    return -1;
  }
  if (expands_itself(info)) record.unpack = nullptr;
  // Comes last because images of two or more samples use this step in place of the choices above.
  if (info.samplesPerPixel >= 2) record.unpack = imgTiffSamples;
  if (!set_colours(record, info)) return -1;
  return imgTiffStartStrips(*tiff, 1, kind);
}

int imgOpenTiffRgb(ImageRecord& record, std::string_view path, std::int32_t red, std::int32_t green,
                   std::int32_t blue, std::int32_t kind, std::int32_t /*imageType*/) {
  TiffState* tiff = open_state(record, path);
  if (tiff == nullptr) return -1;
  const TiffImageInfo& info = tiff->info;
  // Bands are numbered from 1 here with no value for "unspecified"; one out of range fails without
  // a message.
  for (const std::int32_t n : {red, green, blue})
    if (n < 1 || info.samplesPerPixel < static_cast<std::uint32_t>(n)) return -1;
  set_sizes(record, info);
  record.bandOffset = 0;
  record.redBandOffset = red - 1;
  record.greenBandOffset = green - 1;
  record.blueBandOffset = blue - 1;
  // With separate planes the three colours lie in three different strips, so the buffers get room
  // for three at once.
  const std::int64_t planes = info.planarConfiguration != 1 ? 3 : 1;
  if (!allocate(record.rowBuffer, std::size_t{imgTiffMaxStripBytes(info)} * planes)) return -1;
  // Facsimile codings fall to the default and are refused, unlike in the one-band open.
  switch (info.compression) {
    case no_compression: record.readRow = imgTiffRowPlain; break;
    case lzw:
      record.readRow = imgTiffRowLzw;
      if (!decoded_strip_buffer(record, *tiff, planes, lzw_expansion)) return -1;
      break;
    case packbits:
      record.readRow = imgTiffRowPackBits;
      if (!decoded_strip_buffer(record, *tiff, planes, packbits_expansion)) return -1;
      break;
    default:
      raster::imgInform(MESSUB("Compression %1% is not supported\n", info.compression));
      return -1;
  }
  if (info.bitsPerSample != 8) {
    raster::imgInform(
        MESSUB("True color image with depth %1% is not supported\n", info.bitsPerSample));
    return -1;
  }
  record.unpack = imgTiffRgb;
  record.colourTable.bandStretchScale = {};
  record.colourTable.stretchScale = 0;
  record.colourTable.count = 0;
  return imgTiffStartStrips(*tiff, 3, kind);
}

void imgCloseTiff(ImageRecord& record) {
  TiffState* tiff = tiff_state(record);
  // The handle is reset below, so a second close returns here and does nothing.
  if (tiff == nullptr || !tiff->handle) return;
  (void)raster::tifClose(*tiff->handle, false);
  tiff->handle.reset();
  tiff->info.stripOffsets = {};
  tiff->info.stripByteCounts = {};
  tiff->info.colourMap = {};
  // These take no argument and are called whatever the compression was, so they do not depend on
  // which reader this record used.
  gridio::G4Free();
  gridio::G3Free();
  imgLzwRelease(tiff->lzw);
}

// Answers 1 or 0 and changes nothing; imgTiffUseRunReader is the call that switches the record
// over.
int imgTiffCanReadRuns(ImageRecord& record) {
  const TiffState* tiff = tiff_state(record);
  return tiff != nullptr && saved().opened && record.imageType == tiff_image_type &&
                 record.bitsPerSample == 1 && record.bands == 1 &&
                 (tiff->info.compression == modified_huffman || tiff->info.compression == group_4)
             ? 1
             : 0;
}

int imgTiffUseRunReader(ImageRecord& record) {
  TiffState* tiff = tiff_state(record);
  if (tiff == nullptr || !saved().opened || record.imageType != tiff_image_type ||
      record.bitsPerSample > 1 || record.bands > 1 ||
      (tiff->info.compression != modified_huffman && tiff->info.compression != group_4))
    return -1;
  // Runs replace unpacked pixels from here on, so the unpack step is cleared along with the choice
  // of run reader.
  tiff->runReader = tiff->info.compression == modified_huffman ? imgTiffRunsCcitt1d : imgTiffRunsG4;
  record.unpack = nullptr;
  return 1;
}

// The header comes from the last successful open_state, while the colours come from the record
// passed in. `info` is already overwritten if copying the colours then fails.
int imgSavedTiffHeader(const ImageRecord& record, TiffImageInfo& info, ColourTable& colours) {
  if (!saved().opened) return -1;
  info = saved().info;
  return imgCopyColourTable(record.colourTable, colours) == -1 ? -1 : 0;
}

// Clears the flag and leaves the stored values. The header query and both run-reader functions
// then fail until another file is opened, while imgTiffByteOrder still answers.
void imgForgetTiffHeader() { saved().opened = false; }

// Before a first open this is the little-endian mark.
std::int32_t imgTiffByteOrder() { return saved().byteOrder; }

// Must run before TIFF files can be opened through the driver table; the number is the one
// open_state writes into imageType.
void install_tiff_images() {
  ImageDriver driver;
  driver.open = imgOpenTiff;
  driver.openRgb = imgOpenTiffRgb;
  driver.close = imgCloseTiff;
  driver.useRunReader = imgTiffUseRunReader;
  driver.canReadRuns = imgTiffCanReadRuns;
  install_image_driver(tiff_image_type, driver);
}

}  // namespace zor::images
