/*
 * Reads, appends to, creates and deletes shapefiles: shapes in the .shp, a fixed-size index entry
 * for each record in the .shx and a row of values for each in the .dbf. Callers hold handles into
 * one shared table of OpenFile objects, and failures are noted as one shared code. A read goes
 * from index entry to record bytes to parsed shape, then to the table row if a table is open. An
 * append encodes the shape, writes row, record and index entry, and only then moves the count and
 * length. Headers wait for ShapeFile_Close, which also commits a created file's replacements.
 */
#include "platform/vkshape/shape_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/vkshape/attribute_tables.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor::shapeio {
namespace {

// Sizes in bytes. The index has a header of the same size and then one entry for each record, so
// the entry of record 3 begins at 100 + 2 * 8 = 116.
constexpr std::uint64_t header_size = 100;
constexpr std::uint64_t index_entry_size = 8;
constexpr std::int32_t file_code = 9994;
constexpr std::int32_t format_version = 1000;
/// The largest file the format can describe: its length is a 32-bit count of 16-bit words.
constexpr std::uint64_t largest_file = std::uint64_t{INT32_MAX} * 2;

/// The three names of a shapefile.
struct ShapeNames {
  std::string shp, shx, dbf;
};

// Only an extension wholly in lower or upper case is taken off: "roads.shp" and "roads" both give
// roads.shx, "ROADS.SHP" gives ROADS.SHX, but "roads.Shp" gives roads.Shp.shx. A path of just
// ".shp" counts as a base name.
ShapeNames names_of(std::string_view path) {
  std::string base(path);
  bool upper = false;
  if (base.size() > 4) {
    const std::string_view extension = std::string_view(base).substr(base.size() - 4);
    if (extension == ".shp" || extension == ".SHP") {
      // The extension is a view into `base`, so it has to be compared before the string is cut.
      upper = extension == ".SHP";
      base.resize(base.size() - 4);
    }
  }
  return upper ? ShapeNames{base + ".SHP", base + ".SHX", base + ".DBF"}
               : ShapeNames{base + ".shp", base + ".shx", base + ".dbf"};
}

// The overload with an error code does not throw for a path that cannot be examined; the answer is
// then false.
bool is_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

/// An open shapefile: its two geometry files and, once opened or created, its table. A created
/// one writes every file beside its name.
struct OpenFile {
  ShapeNames names;
  ShapeType type = ShapeType::none;
  ShapeBox extent;
  std::int32_t count = 0;
  std::uint64_t length = header_size;  ///< of the .shp, in bytes
  bool writable = false;
  bool changed = false;
  bool abandoned = false;  ///< a created file given up: nothing is left of it
  bool dropTable = false;  ///< a created file that is to leave no table of its name
  std::optional<File> shp, shx, dbf;
  std::optional<FileReplacement> newShp, newShx, newDbf;
  // Holds a pointer to the File inside `dbf` or `newDbf`, so it has to be reset before either of
  // them. Being declared after them, it is also destroyed first.
  std::optional<AttributeTable> table;
  std::string buffer;
  /// Of a file opened to append to: each part's length and leading bytes as it was opened, which
  /// a close that fails puts back.
  struct Kept {
    std::string path;
    std::uint64_t size = 0;
    std::string head;
  };
  // Filled only for files opened with mode 2, and empty for a created file, whose failure is
  // handled by abandon() instead.
  std::vector<Kept> kept;

  // Precondition for both accessors: the file is not abandoned, since an abandoned one has neither
  // the replacement nor the opened part. The callers test `abandoned` first.
  File& shp_file() { return newShp ? newShp->file() : *shp; }
  File& shx_file() { return newShx ? newShx->file() : *shx; }
  // abandon() clears newShp, so the flag is what still marks such a file as a created one.
  [[nodiscard]] bool created() const { return newShp.has_value() || abandoned; }
};

// Each OpenFile is on the heap and owned by this table until ShapeFile_Close removes it, so the
// pointers an AttributeTable keeps into it do not move.
HandleTable<ShapeFileHandle, OpenFile>& open_files() {
  static HandleTable<ShapeFileHandle, OpenFile> files;
  return files;
}

// One code for all handles. Success does not clear it, so it tells of the latest failure, not of
// the latest call.
std::int32_t& last_error() {
  static std::int32_t code = 0;
  return code;
}

/// What the last failed open found wrong with a file, in words that name it.
std::string& last_problem() {
  static std::string problem;
  return problem;
}

/// Notes `error` as the last failure and answers its code.
std::int32_t failure(ShapeError error) {
  last_error() = code_of(error);
  return code_of(error);
}

std::int32_t outcome(ShapeError error) { return error == ShapeError::ok ? 0 : failure(error); }

/// The header that both geometry files share, for a file of `bytes` bytes.
std::string header_of(const OpenFile& file, std::uint64_t bytes) {
  // The byte order changes midway: 4 + 20 + 4 = 28 bytes big-endian, then 4 + 4 + 64 = 72
  // little-endian, 100 in all. Both writers append to the same string, so the order of the calls
  // is the layout.
  std::string header;
  ByteWriter big(header, std::endian::big);
  big.write(file_code);
  for (int i = 0; i < 5; ++i)
    big.write(std::int32_t{0});
  // The length is stored in 16-bit words: a file of 128 bytes stores 64.
  big.write(static_cast<std::int32_t>(bytes / 2));
  ByteWriter little(header, std::endian::little);
  little.write(format_version);
  little.write(static_cast<std::int32_t>(file.type));
  // The last four numbers are the ranges of heights and measures, which the shape types handled
  // here do not have.
  for (const double value : {file.extent.xMinimum, file.extent.yMinimum, file.extent.xMaximum,
                             file.extent.yMaximum, 0.0, 0.0, 0.0, 0.0})
    little.write(value);
  return header;
}

/// What a header says: its shape type, box and the file's length in bytes.
struct HeaderFields {
  std::int32_t type = 0;
  ShapeBox box;
  std::uint64_t bytes = 0;
};

/// The kind of the shape types with heights or measures that the format defines beside these.
std::string_view extended_kind(std::int32_t type) {
  switch (type) {
    case 11:
    case 13:
    case 15:
    case 18: return "with Z";
    case 21:
    case 23:
    case 25:
    case 28: return "with M";
    case 31: return "a multipatch";
    default: return {};
  }
}

/// `code` after noting `problem` as what is wrong with the file being opened.
ShapeError refused(ShapeError code, std::string problem) {
  last_problem() = std::move(problem);
  return code;
}

/// What is wrong with a header whose fields all read, or nothing.
std::optional<std::string> header_problem(std::int32_t code, std::int32_t version,
                                          const HeaderFields& fields) {
  if (code != file_code || version != format_version) return "is not a shapefile";
  // Asked before known_shape_type, so that a file of type 15, say, is reported as "with Z" rather
  // than as unknown.
  if (const auto kind = extended_kind(fields.type); !kind.empty())
    return fmt::format("has shape type {} ({}), which is not read", fields.type, kind);
  if (!known_shape_type(fields.type))
    return fmt::format("has shape type {}, which is unknown", fields.type);
  if (fields.bytes < header_size) return "gives a length shorter than its header";
  return std::nullopt;
}

/// The header of `file`, checked against its size: 4 for a file shorter than it says, 6 for
/// one that is no shapefile, each with its problem noted.
Result<HeaderFields, ShapeError> read_header(File& file) {
  std::string header(header_size, '\0');
  if (file.read_at(0, header) != File::Read::ok)
    return refused(
        ShapeError::not_a_shapefile,
        file.path() + (file.size() == 0 ? " is empty" : " is cut short within its header"));
  ByteReader big(header, std::endian::big);
  const auto code = big.read<std::int32_t>();
  // Passes the five unused numbers: the code ends at byte 4, the length stands at 24, and the
  // little-endian part begins at 28.
  big.skip(20);
  const auto words = big.read<std::int32_t>();
  ByteReader little(std::string_view(header).substr(28), std::endian::little);
  const auto version = little.read<std::int32_t>();
  HeaderFields fields;
  fields.type = little.read<std::int32_t>();
  // Braces evaluate their reads from left to right, which keeps the four numbers in file order; as
  // arguments in parentheses their order would be unspecified.
  fields.box = {little.read<double>(), little.read<double>(), little.read<double>(),
                little.read<double>()};
  // A negative length becomes 0 here, which header_problem refuses as shorter than a header,
  // instead of wrapping to a huge unsigned number.
  fields.bytes = static_cast<std::uint64_t>(std::max(words, 0)) * 2;
  if (const auto problem = header_problem(code, version, fields))
    return refused(ShapeError::not_a_shapefile, file.path() + " " + *problem);
  // The sizes must match exactly. A header of 64 words means 128 bytes: a file of 120 is cut
  // short, and one of 130 is refused as no shapefile.
  if (fields.bytes != file.size()) {
    const bool cut = fields.bytes > file.size();
    return refused(
        cut ? ShapeError::end_of_file : ShapeError::not_a_shapefile,
        fmt::format("{} is {}: its header gives {} bytes, the file holds {}", file.path(),
                    cut ? "cut short" : "longer than its header says", fields.bytes, file.size()));
  }
  return fields;
}

/// Checks the two headers of an opened file against each other and the sizes.
ShapeError read_headers(OpenFile& file) {
  const auto shp = read_header(*file.shp);
  if (!shp) return shp.error();
  const auto shx = read_header(*file.shx);
  if (!shx) return shx.error();
  // Cannot wrap, because read_header has refused lengths below 100. An index of 124 bytes gives 24
  // / 8 = 3 entries; one of 126 leaves a remainder of 2 and is refused below.
  const std::uint64_t entries = (shx->bytes - header_size) / index_entry_size;
  if (shx->type != shp->type)
    return refused(ShapeError::not_a_shapefile,
                   fmt::format("{} gives shape type {}, {} shape type {}", file.shx->path(),
                               shx->type, file.shp->path(), shp->type));
  if ((shx->bytes - header_size) % index_entry_size != 0 ||
      entries > static_cast<std::uint64_t>(INT32_MAX))
    return refused(ShapeError::not_a_shapefile,
                   file.shx->path() + " holds no whole number of index entries");
  // Filled in only after every check has passed. The record count comes from the index alone,
  // while the box and length come from the .shp.
  file.type = static_cast<ShapeType>(shp->type);
  file.extent = shp->box;
  file.count = static_cast<std::int32_t>(entries);
  file.length = shp->bytes;
  return ShapeError::ok;
}

// Whatever keeps the file from opening is reported as no_file.
Result<File, ShapeError> open_part(const std::string& path, File::Mode mode) {
  auto file = File::open(path, mode);
  if (!file) return ShapeError::no_file;
  return std::move(*file);
}

/// The points of a record from `in`, `count` of them, which the reader holds.
ShapeError read_points(ByteReader& in, std::int32_t count, ShapeRecord& record) {
  // `record.points` must already have room for `count` points; the callers resize it first.
  // Infinite coordinates are refused along with NaN.
  for (std::int32_t i = 0; i < count; ++i) {
    ShapePoint& p = record.points[static_cast<std::size_t>(i)];
    p.x = in.read<double>();
    p.y = in.read<double>();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return ShapeError::coordinate;
  }
  return ShapeError::ok;
}

/// Part starts that begin at 0, ascend and stay below the point count.
ShapeError read_parts(ByteReader& in, std::int32_t parts, std::int32_t points,
                      ShapeRecord& record) {
  for (std::int32_t i = 0; i < parts; ++i) {
    const auto start = in.read<std::int32_t>();
    // With -1 before the first part, one comparison serves them all. For 10 points the starts 0,
    // 4, 7 pass; 0, 4, 4 fails for an empty part, and 0, 10 for a part that begins past the last
    // point. With 0 points even a start of 0 fails.
    const std::int32_t previous = i == 0 ? -1 : record.parts[static_cast<std::size_t>(i - 1)];
    if ((i == 0 && start != 0) || start <= previous || start >= points)
      return ShapeError::part_past_points;
    record.parts[static_cast<std::size_t>(i)] = start;
  }
  return ShapeError::ok;
}

ShapeBox read_box(ByteReader& in) {
  // The braces fix the order of the four reads, which would be unspecified in a call with
  // parentheses.
  return {in.read<double>(), in.read<double>(), in.read<double>(), in.read<double>()};
}

/// The shape in a record's content (after its header), of a file of `type`.
ShapeError parse_shape(std::string_view content, ShapeType type, ShapeRecord& record) {
  ByteReader in(content, std::endian::little);
  const auto code = in.read<std::int32_t>();
  if (!in.ok()) return ShapeError::end_of_file;
  record.shapeType = static_cast<ShapeType>(code);
  // Cleared before anything else can fail, so that a refused record does not keep the counts of
  // the shape read into it before.
  record.pointCount = record.partCount = 0;
  // A null shape may stand in a file of any type; its content ends after the code.
  if (code == 0) return ShapeError::ok;
  if (code != static_cast<std::int32_t>(type)) return ShapeError::not_a_shapefile;
  if (type == ShapeType::point) {
    if (!in.holds(1, 16) || !Shape_Resize(record, 1, 0)) return ShapeError::end_of_file;
    record.pointCount = 1;
    const auto fault = read_points(in, 1, record);
    record.extent = {record.points[0].x, record.points[0].y, record.points[0].x,
                     record.points[0].y};
    return fault;
  }
  record.extent = read_box(in);
  // A multipoint has no part count in its content, so the next number is already the point count.
  const auto parts = type == ShapeType::multipoint ? 0 : in.read<std::int32_t>();
  const auto points = in.read<std::int32_t>();
  if (!in.ok()) return ShapeError::end_of_file;
  if (parts < 0 || points < 0) return ShapeError::negative_count;
  // The counts are held against the bytes present before anything is allocated, so a damaged count
  // cannot ask for a huge buffer. Both arrays also have to fit together: 1 part and 5 points need
  // 4 + 80 = 84 bytes. Bytes left over after them are accepted.
  if (!in.holds(parts, 4) || !in.holds(points, 16) ||
      in.remaining() < static_cast<std::size_t>(parts) * 4 + static_cast<std::size_t>(points) * 16)
    return ShapeError::end_of_file;
  if (!Shape_Resize(record, points, parts)) return ShapeError::no_memory;
  if (const auto fault = read_parts(in, parts, points, record); fault != ShapeError::ok)
    return fault;
  // Set only once the part starts have passed, so the counts stay 0 when read_parts fails.
  record.partCount = parts;
  record.pointCount = points;
  return read_points(in, points, record);
}

/// Record `number` of `file` into its buffer, its 8-byte header and then its content, checked
/// against its index entry and the file.
ShapeError read_content(OpenFile& file, std::int32_t number) {
  std::array<char, 8> entry{};
  // Records are numbered from 1, and a number of 0 would wrap here. ShapeFile_ReadRandom has
  // checked the range.
  if (file.shx_file().read_at(header_size + (static_cast<std::uint64_t>(number) - 1) * 8, entry) !=
      File::Read::ok)
    return ShapeError::end_of_file;
  ByteReader index(std::string_view(entry.data(), entry.size()), std::endian::big);
  const auto offset = index.read<std::int32_t>(), words = index.read<std::int32_t>();
  const std::uint64_t at = static_cast<std::uint64_t>(offset) * 2;
  const std::uint64_t bytes = static_cast<std::uint64_t>(words) * 2;
  // An entry of offset 50 and length 10 means a record at byte 100 with 8 + 20 bytes, ending at
  // 128. Since the end is held against the file's length before the resize below, the buffer
  // cannot outgrow the file.
  if (offset < 0 || words < 0 || at < header_size || at + 8 + bytes > file.length)
    return ShapeError::end_of_file;
  // The record's header and content in one read: the index entry has put both in the file.
  file.buffer.resize(8 + bytes);
  if (file.shp_file().read_at(at, file.buffer) != File::Read::ok) return ShapeError::end_of_file;
  ByteReader header(std::string_view(file.buffer).substr(0, 8), std::endian::big);
  // The record repeats its number and length; a difference means that the index points at
  // something other than this record.
  if (header.read<std::int32_t>() != number || header.read<std::int32_t>() != words)
    return ShapeError::not_a_shapefile;
  return ShapeError::ok;
}

/// The content of `record` as the format writes it, appended to `out`.
void encode_shape(const ShapeRecord& record, std::string& out) {
  ByteWriter le(out, std::endian::little);
  le.write(static_cast<std::int32_t>(record.shapeType));
  // `pointCount` must lie within `points`, and a point shape needs at least one. check_layout runs
  // before this when a shape is appended.
  const auto points = std::span(record.points).first(static_cast<std::size_t>(record.pointCount));
  if (record.shapeType == ShapeType::none) return;
  if (record.shapeType == ShapeType::point) {
    le.write(points[0].x);
    le.write(points[0].y);
    return;
  }
  for (const double v : {record.extent.xMinimum, record.extent.yMinimum, record.extent.xMaximum,
                         record.extent.yMaximum})
    le.write(v);
  if (record.shapeType != ShapeType::multipoint) le.write(record.partCount);
  le.write(record.pointCount);
  for (std::int32_t i = 0; i < record.partCount; ++i)
    le.write(record.parts[static_cast<std::size_t>(i)]);
  for (const auto& p : points) {
    le.write(p.x);
    le.write(p.y);
  }
}

// The first box replaces whatever `box` held. After that each side only moves outward: (0, 0, 2,
// 2) widened by (1, -1, 3, 1) gives (0, -1, 3, 2).
void widen(ShapeBox& box, const ShapeBox& by, bool first) {
  if (first) {
    box = by;
    return;
  }
  box.xMinimum = std::min(box.xMinimum, by.xMinimum);
  box.yMinimum = std::min(box.yMinimum, by.yMinimum);
  box.xMaximum = std::max(box.xMaximum, by.xMaximum);
  box.yMaximum = std::max(box.yMaximum, by.yMaximum);
}

/// Writes the headers of a file that was written to and finishes its table.
ShapeError write_headers(OpenFile& file) {
  if (!file.changed) return ShapeError::ok;
  // The .shx length is worked out from the count: 3 records give 100 + 24 = 124 bytes.
  const std::uint64_t index = header_size + static_cast<std::uint64_t>(file.count) * 8;
  const bool written = file.shp_file().write_at(0, header_of(file, file.length)) == Status::ok &&
                       file.shx_file().write_at(0, header_of(file, index)) == Status::ok;
  if (!written) return ShapeError::write_failed;
  return file.table ? file.table->finish() : ShapeError::ok;
}

/// Notes the length and first `bytes` bytes of a part of a file opened to append to.
void keep_part(OpenFile& file, File& part, std::size_t bytes) {
  OpenFile::Kept kept{part.path(), part.size(), std::string(bytes, '\0')};
  // A part whose first bytes cannot be read is not noted, so restore() leaves it alone rather than
  // writing zeros over its header.
  if (part.read_at(0, kept.head) == File::Read::ok) file.kept.push_back(std::move(kept));
}

/// Puts the parts of an opened file back as they were opened, after a close that failed: what
/// was appended is cut off and the headers are those that described the older contents, which
/// takes no new room on a full disk.
void restore(OpenFile& file) {
  // The table goes first because it points to the .dbf, and the open parts are given up before the
  // same paths are opened again.
  file.table.reset();
  for (auto* part : {&file.shp, &file.shx, &file.dbf}) {
    if (*part) (*part)->abandon();
  }
  for (const OpenFile::Kept& kept : file.kept) {
    // Each part is tried on its own, so one that cannot be opened does not keep the others from
    // being put back. Results are dropped because ShapeFile_Close already has a failure to report.
    auto part = File::open(kept.path, File::Mode::update);
    if (!part) continue;
    static_cast<void>(part->write_at(0, kept.head));
    static_cast<void>(part->resize(kept.size));
    static_cast<void>(part->close());
  }
}

/// Closes the files of an opened file, or commits those of a created one.
ShapeError close_parts(OpenFile& file) {
  bool closed = true;
  if (file.created()) {
    file.table.reset();
    if (file.newDbf) closed = file.newDbf->commit() == Status::ok;
    // The .shp comes last, and the first failed commit stops those after it. The caller then
    // abandons the file, which drops the replacements.
    closed = closed && file.newShx->commit() == Status::ok && file.newShp->commit() == Status::ok;
    std::error_code ignored;
    // Waits for the commits, so a failed close leaves an older table in place. Without this step
    // that table would stand beside shapes it does not belong to.
    if (closed && !file.newDbf && file.dropTable) std::filesystem::remove(file.names.dbf, ignored);
    return closed ? ShapeError::ok : ShapeError::write_failed;
  }
  file.table.reset();
  if (file.dbf) closed = file.dbf->close() == Status::ok;
  // An opened file gets here with a new table if it held no shapes when ShapeAttribute_Create was
  // called.
  if (file.newDbf) closed = closed && file.newDbf->commit() == Status::ok;
  // close() stands before `closed` so that it runs even after an earlier failure; the other way
  // round, && would skip it.
  closed = file.shx->close() == Status::ok && closed;
  closed = file.shp->close() == Status::ok && closed;
  return closed ? ShapeError::ok : ShapeError::write_failed;
}

/// Gives up a file still being created: nothing of it is left, whatever had its names stays.
void abandon(OpenFile& file) {
  // The entry stays in the handle table until it is closed. The flag makes later calls refuse the
  // handle, and lets ShapeFile_Close answer 0.
  file.table.reset();
  file.newDbf.reset();
  file.newShx.reset();
  file.newShp.reset();
  file.abandoned = true;
}

}  // namespace

std::int32_t ShapeFile_Exists(std::string_view path, std::int32_t table) {
  const ShapeNames names = names_of(path);
  // Geometry counts as present only if both of its files are, since ShapeFile_Open needs both.
  return table == 1 ? static_cast<std::int32_t>(is_file(names.dbf))
                    : static_cast<std::int32_t>(is_file(names.shp) && is_file(names.shx));
}

ShapeFileHandle ShapeFile_Open(std::string_view path, std::int32_t mode) {
  last_problem().clear();
  auto file = std::make_unique<OpenFile>();
  file->names = names_of(path);
  file->writable = mode == 2;
  const auto access = file->writable ? File::Mode::update : File::Mode::read;
  auto shp = open_part(file->names.shp, access);
  // The .shx is tried only once the .shp is open; otherwise the first error is carried over, so
  // the one test below covers both. A missing file notes no problem text, and
  // ShapeFile_OpenProblem is then empty.
  auto shx = shp ? open_part(file->names.shx, access) : Result<File, ShapeError>(shp.error());
  if (!shx) {
    static_cast<void>(failure(ShapeError::no_file));
    return {};
  }
  file->shp = std::move(*shp);
  file->shx = std::move(*shx);
  if (const auto fault = read_headers(*file); fault != ShapeError::ok) {
    static_cast<void>(failure(fault));
    return {};
  }
  if (file->writable) {
    // The 100 bytes are the whole header, the only older geometry bytes that appending and closing
    // write over.
    keep_part(*file, *file->shp, header_size);
    keep_part(*file, *file->shx, header_size);
  }
  return open_files().add(std::move(file));
}

ShapeFileHandle ShapeFile_Create(std::string_view path, ShapeType type) {
  if (!known_shape_type(static_cast<std::int32_t>(type))) {
    static_cast<void>(failure(ShapeError::unknown_shape_type));
    return {};
  }
  auto file = std::make_unique<OpenFile>();
  file->names = names_of(path);
  auto shp = FileReplacement::begin(file->names.shp);
  auto shx = shp ? FileReplacement::begin(file->names.shx) : shp.error();
  if (!shx) {
    static_cast<void>(failure(ShapeError::no_write_access));
    return {};
  }
  file->newShp.emplace(std::move(*shp));
  file->newShx.emplace(std::move(*shx));
  file->type = type;
  // Counts as changed from the start, so that closing writes both headers even when no shape was
  // added; such a file has two parts of 100 bytes.
  file->writable = file->changed = true;
  return open_files().add(std::move(file));
}

std::int32_t ShapeFile_Close(ShapeFileHandle handle) {
  // The handle is gone from here on, whatever the outcome, so a close that fails cannot be tried
  // again.
  auto file = open_files().remove(handle);
  if (!file) return failure(ShapeError::column_number);
  if (file->abandoned) return 0;
  auto fault = write_headers(*file);
  if (fault == ShapeError::ok) fault = close_parts(*file);
  // A created file is dropped whole, while an opened one is put back only if shapes were appended
  // to it.
  if (fault != ShapeError::ok && file->created()) abandon(*file);
  if (fault != ShapeError::ok && !file->created() && file->changed) restore(*file);
  return outcome(fault);
}

std::int32_t ShapeFile_Delete(std::string_view path, std::int32_t code) {
  const ShapeNames names = names_of(path);
  for (const auto handle : open_files().handles()) {
    OpenFile& file = *open_files().find(handle);
    // Only a file still being created is dealt with in memory, and whatever is on disk under its
    // names is left alone for now. A file merely opened falls through to the removal below.
    if (!file.created() || file.names.shp != names.shp) continue;
    if (code == 1) {
      abandon(file);
    } else {
      file.table.reset();
      file.newDbf.reset();
      // The removal of an older table waits for close_parts. Creating another table for the file
      // before then takes the mark off again.
      file.dropTable = true;
    }
    return 0;
  }
  std::error_code error;
  if (code == 1) {
    // remove() answers false for a missing file without setting an error, so a missing .shp is a
    // failure here, while a missing .dbf below counts as done.
    if (!std::filesystem::remove(names.shp, error)) return failure(ShapeError::delete_failed);
    std::filesystem::remove(names.shx, error);
  }
  std::filesystem::remove(names.dbf, error);
  return error ? failure(code == 1 ? ShapeError::table_not_deleted : ShapeError::delete_failed) : 0;
}

std::int32_t ShapeFile_ErrorCode() { return last_error(); }

std::string_view ShapeFile_OpenProblem() { return last_problem(); }

std::string_view ShapeIO_Message(std::int32_t code) {
  struct Text {
    ShapeError code;
    std::string_view text;
  };
  static constexpr std::array texts{
      Text{ShapeError::ok, "no error"},
      Text{ShapeError::no_file, "the file is missing, of the wrong kind or not accessible"},
      Text{ShapeError::wrong_shape_type, "a shape of another type than the file's"},
      Text{ShapeError::end_of_file, "the file ends before the record"},
      Text{ShapeError::no_memory, "out of memory"},
      Text{ShapeError::not_a_shapefile, "not a shapefile, or its headers disagree"},
      Text{ShapeError::write_failed, "the file could not be written"},
      Text{ShapeError::delete_failed, "the shapefile could not be removed"},
      Text{ShapeError::table_not_deleted, "the attribute table could not be removed"},
      Text{ShapeError::name_taken, "the new shapefile would replace the one it is made from"},
      Text{ShapeError::no_write_access, "the file cannot be created there"},
      Text{ShapeError::bad_table_header, "the attribute table's header disagrees with the file"},
      Text{ShapeError::row_count, "the attribute table has another number of rows than shapes"},
      Text{ShapeError::table_open, "the attribute table is open already"},
      Text{ShapeError::table_read_only, "the shapefile is open to read"},
      Text{ShapeError::table_not_empty, "the shapefile holds shapes already"},
      Text{ShapeError::bad_column, "a column that cannot be written"},
      Text{ShapeError::column_count, "no column, or more than 1023"},
      Text{ShapeError::value_type, "a value of another type than its column"},
      Text{ShapeError::column_number, "no such column or file"},
      Text{ShapeError::not_convertible, "a value that does not fit its column"},
      Text{ShapeError::point_count, "a point count that does not fit"},
      Text{ShapeError::part_count, "a part count that does not fit"},
      Text{ShapeError::no_parts, "a line or polygon of no part"},
      Text{ShapeError::negative_count, "a negative count"},
      Text{ShapeError::part_past_points, "a part outside the points"},
      Text{ShapeError::open_ring, "a ring that is not closed"},
      Text{ShapeError::unknown_shape_type, "an unknown shape type"},
      Text{ShapeError::bounds, "a box that does not hold the points"},
      Text{ShapeError::coordinate, "a coordinate that is not a number"},
      Text{ShapeError::no_attributes, "a shape without attributes"},
      Text{ShapeError::table_not_opened, "the attribute table is not open"},
      Text{ShapeError::collapsed_ring, "a ring of no area"},
      Text{ShapeError::crossing_rings, "rings that cross"},
      Text{ShapeError::hole_outside, "an inner ring outside every outer ring"},
      Text{ShapeError::outer_in_outer, "an outer ring inside another"},
  };
  // The projection turns each entry's code into its number for the comparison. The answer is a
  // view of a string literal and stays valid for the whole run.
  const auto* found = std::ranges::find(texts, code, [](const Text& t) { return code_of(t.code); });
  return found == texts.end() ? "unknown error" : found->text;
}

std::int32_t ShapeFile_MetaData(ShapeFileHandle handle, ShapeMetaData& out) {
  const OpenFile* file = open_files().find(handle);
  if (file == nullptr || file->abandoned) return failure(ShapeError::column_number);
  out.shapeType = file->type;
  out.extent = file->extent;
  out.shapeCount = file->count;
  // Columns are known only while the table is open; a .dbf that was not opened gives an empty list
  // and a count of 0.
  out.columns = file->table ? file->table->columns() : std::vector<ColumnDescriptor>{};
  out.columnCount = static_cast<std::int32_t>(out.columns.size());
  return 0;
}

std::int32_t ShapeFile_ReadRandom(ShapeFileHandle handle, std::int32_t number,
                                  ShapeRecord& record) {
  OpenFile* file = open_files().find(handle);
  if (file == nullptr || file->abandoned) return failure(ShapeError::column_number);
  if (number < 1 || number > file->count) return failure(ShapeError::end_of_file);
  auto fault = read_content(*file, number);
  if (fault == ShapeError::ok)
    fault = parse_shape(std::string_view(file->buffer).substr(8), file->type, record);
  if (fault == ShapeError::ok && file->table)
    fault = file->table->read_row(number, record.attributes);
  if (fault != ShapeError::ok) return failure(fault);
  // Set only on success. ShapeAttribute_SetColumn uses the number to choose the row it writes to,
  // so it must name the record that was really read.
  record.file = handle;
  record.recordNumber = number;
  return 0;
}

std::int32_t ShapeFile_WriteSequential(ShapeFileHandle handle, std::int32_t& number,
                                       ShapeRecord& record) {
  OpenFile* file = open_files().find(handle);
  if (file == nullptr || file->abandoned) return failure(ShapeError::column_number);
  if (!file->writable) return failure(ShapeError::no_write_access);
  // An opened file with a .dbf must have it open before shapes are added, or the table would fall
  // a row behind. A created file is exempt, since a .dbf already under its name is not its own.
  if (!file->table && (file->newDbf || (!file->created() && is_file(file->names.dbf))))
    return failure(ShapeError::table_not_opened);
  if (const auto fault = check_layout(file->type, record, false); fault != ShapeError::ok)
    return failure(fault);
  // The record's header, filled in below, and its content, to be written in one.
  file->buffer.assign(8, '\0');
  encode_shape(record, file->buffer);
  // The stored length leaves out the record's header: a point has 4 + 16 = 20 bytes of content, so
  // 10 words, and takes 28 bytes in the file.
  const auto words = static_cast<std::int32_t>((file->buffer.size() - 8) / 2);
  // Comes before `count + 1`, which would overflow at INT32_MAX. The limit on the length also
  // keeps the offset below within 32 bits once halved.
  if (file->count == INT32_MAX || file->length + file->buffer.size() > largest_file)
    return failure(ShapeError::write_failed);
  std::string head;
  ByteWriter big(head, std::endian::big);
  big.write(file->count + 1);
  big.write(words);
  file->buffer.replace(0, 8, head);
  std::string entry;
  ByteWriter index(entry, std::endian::big);
  // The record starts at the current end of the file: the first at byte 100, stored as 50, and
  // after a point of 28 bytes the next at 128, stored as 64.
  index.write(static_cast<std::int32_t>(file->length / 2));
  index.write(words);
  // The row goes first, so a value that does not fit its column refuses the record before either
  // geometry file is touched.
  if (file->table) {
    if (const auto fault = file->table->append_row(record.attributes); fault != ShapeError::ok)
      return failure(fault);
  }
  const bool written =
      file->shp_file().write_at(file->length, file->buffer) == Status::ok &&
      file->shx_file().write_at(header_size + static_cast<std::uint64_t>(file->count) * 8, entry) ==
          Status::ok;
  if (!written) return failure(ShapeError::write_failed);
  if (record.shapeType != ShapeType::none) widen(file->extent, record.extent, file->count == 0);
  // The count and length move only after both writes have succeeded, so the next record is written
  // over the geometry of a failed one.
  file->length += file->buffer.size();
  number = ++file->count;
  file->changed = true;
  return 0;
}

std::int32_t ShapeAttribute_Open(ShapeFileHandle handle) {
  OpenFile* file = open_files().find(handle);
  if (file == nullptr || file->abandoned) return failure(ShapeError::column_number);
  if (file->table) return failure(ShapeError::table_open);
  auto part = open_part(file->names.dbf, file->writable ? File::Mode::update : File::Mode::read);
  if (!part) return failure(part.error());
  // Put in its final place before the table is opened, because the table keeps a pointer to this
  // File.
  file->dbf.emplace(std::move(*part));
  auto table = AttributeTable::open(*file->dbf);
  const ShapeError fault = !table                         ? table.error()
                           : table->rows() != file->count ? ShapeError::row_count
                                                          : ShapeError::ok;
  if (fault != ShapeError::ok) {
    // Lets go of the .dbf again, so that a refused table leaves the shapefile as it was and the
    // call can be repeated.
    file->dbf.reset();
    return failure(fault);
  }
  file->table.emplace(std::move(*table));
  if (file->writable) {
    // The whole header, which appending writes anew.
    std::array<char, 10> start{};
    // The header's own length stands at bytes 8 and 9 and depends on the columns: 3 of them give 3
    // * 32 + 33 = 129 bytes.
    if (file->dbf->read_at(0, start) == File::Read::ok)
      keep_part(*file, *file->dbf, load<std::uint16_t>(start.data() + 8, std::endian::little));
  }
  return 0;
}

std::int32_t ShapeAttribute_Create(ShapeFileHandle handle,
                                   const std::vector<ColumnDescriptor>& columns,
                                   std::int32_t /*fillWithNil*/) {
  OpenFile* file = open_files().find(handle);
  if (file == nullptr || file->abandoned) return failure(ShapeError::column_number);
  if (!file->writable) return failure(ShapeError::table_read_only);
  if (file->table) return failure(ShapeError::table_open);
  // A table needs a row for each shape, so it can only be created before the first shape is
  // appended.
  if (file->count > 0) return failure(ShapeError::table_not_empty);
  auto dbf = FileReplacement::begin(file->names.dbf);
  if (!dbf) return failure(ShapeError::no_write_access);
  // As with an opened table, the file has to be in its final place before the table takes a
  // pointer to it.
  file->newDbf.emplace(std::move(*dbf));
  auto table = AttributeTable::create(file->newDbf->file(), columns);
  if (!table) {
    file->newDbf.reset();
    return failure(table.error());
  }
  file->table.emplace(std::move(*table));
  file->dropTable = false;
  return 0;
}

void ShapeAttribute_MakeNil(ShapeRecord& record) {
  const OpenFile* file = open_files().find(record.file);
  // Depends on `record.file`; a record whose handle finds no file with an open table ends up with
  // no attributes at all.
  if (file == nullptr || !file->table) {
    record.attributes.clear();
    return;
  }
  const auto& columns = file->table->columns();
  // The values' room is kept for the next record.
  record.attributes.resize(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    ColumnValue& value = record.attributes[i];
    // A nil value still carries its column's type.
    value.type = columns[i].type;
    value.nil = true;
    value.number = 0;
    value.text.clear();
    value.year = 0;
    value.month = value.day = 0;
  }
}

std::int32_t ShapeAttribute_GetColumn(const ShapeRecord& record, std::int32_t column,
                                      ColumnValue& out) {
  // Columns count from 1. cmp_greater compares the signed number with the unsigned size without
  // converting either. Only the record is consulted, so this works after its file is closed.
  if (column < 1 || std::cmp_greater(column, record.attributes.size()))
    return failure(ShapeError::column_number);
  out = record.attributes[static_cast<std::size_t>(column - 1)];
  return 0;
}

std::int32_t ShapeAttribute_SetColumn(ShapeRecord& record, std::int32_t column,
                                      const ColumnValue& value) {
  OpenFile* file = open_files().find(record.file);
  if (file == nullptr || !file->table || column < 1 ||
      std::cmp_greater(column, file->table->columns().size()))
    return failure(ShapeError::column_number);
  const auto index = static_cast<std::size_t>(column - 1);
  const ColumnDescriptor& descriptor = file->table->columns()[index];
  // F and N are both numbers and may stand for each other; a type of 0 leaves the choice to the
  // column. So an N value is accepted for an F column here, and whether it can be written is for
  // check() to say.
  auto kind = [](char type) { return type == 'F' ? 'N' : type; };
  if (value.type != 0 && kind(value.type) != kind(descriptor.type))
    return failure(ShapeError::value_type);
  ColumnValue stored = value;
  stored.type = descriptor.type;
  // Checked even if nothing is written to the file now, so that a value that does not fit is
  // refused here and not when the record is appended.
  if (const auto fault = file->table->check(index, stored); fault != ShapeError::ok)
    return failure(fault);
  // A record that was read from the file has its row changed at once, and only then the copy in
  // memory, so a failed write leaves the record as it was. A record without a row yet keeps the
  // value in memory until ShapeFile_WriteSequential appends it.
  if (file->writable && record.recordNumber > 0 && record.recordNumber <= file->table->rows()) {
    if (const auto fault = file->table->write_value(record.recordNumber, index, stored);
        fault != ShapeError::ok)
      return failure(fault);
  }
  // A record read before the table was opened may have no attributes yet; this makes room for
  // every column before one is set.
  record.attributes.resize(file->table->columns().size());
  record.attributes[index] = std::move(stored);
  return 0;
}

std::unique_ptr<ShapeRecord> Shape_Allocate(ShapeFileHandle handle, std::int32_t points,
                                            std::int32_t parts) {
  const OpenFile* file = open_files().find(handle);
  // Answers null for an unknown handle or a negative count without noting an error code.
  if (file == nullptr || points < 0 || parts < 0) return nullptr;
  auto record = std::make_unique<ShapeRecord>();
  if (!Shape_Resize(*record, points, parts)) return nullptr;
  // Has to be set before ShapeAttribute_MakeNil, which finds the columns through the record's
  // handle.
  record->file = handle;
  record->shapeType = file->type;
  ShapeAttribute_MakeNil(*record);
  return record;
}

std::int32_t Shape_Verify(ShapeFileHandle handle, ShapeRecord& record, std::int32_t checkBounds,
                          std::int32_t orient) {
  const OpenFile* file = open_files().find(handle);
  if (file == nullptr) return failure(ShapeError::column_number);
  // Any `checkBounds` but 0 asks for the check, whereas `orient` counts only when it is exactly 1.
  return outcome(verify_shape(file->type, record, checkBounds != 0, orient == 1));
}

}  // namespace zor::shapeio
