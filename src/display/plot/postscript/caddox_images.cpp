/*
 * Writes images as binary records to one file, with the open file and its current record held in a
 * single static ImageFile. A record starts with a header and an empty row table; rows are then
 * appended while their offsets are collected, and finish_record goes back to fill in the gaps.
 * Because data is appended at the end of the file, one record is finished before the next begins.
 * The order of calls is open, then header and rows for each image, then close.
 */
#include "display/plot/postscript/caddox_images.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "display/plot/options/numbers.h"
#include "platform/vkbase/messages.h"
#include "support/file.h"

namespace zor::drawing::plot::postscript {
namespace {

constexpr int most_files = 1000;
// Eight words of four bytes. finish_record finds the row table by this size, so it must change
// together with the list of words in psimg_file_header.
constexpr std::size_t header_bytes = 32;

// The image being written. The start is its offset in the file, done counts the rows written and
// is also the index of the next one, and row_positions holds offsets from the start of the file,
// not of the record.
struct Record {
  std::uint64_t start = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t done = 0;
  bool grey = false;
  std::vector<std::uint32_t> row_positions;
};

struct ImageFile {
  std::optional<File> file;
  std::string name;
  std::optional<Record> record;
};

ImageFile& images() {
  static ImageFile f;
  return f;
}

void put(std::string& bytes, std::uint32_t word) {
  // The highest byte goes first: 0x00000120 is stored as 00 00 01 20.
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes += static_cast<char>((word >> static_cast<unsigned>(shift)) & 0xFFU);
}

std::uint32_t thousandths(double points) {
  // 72.5 points become 72500. A negative position is stored in two's complement.
  return static_cast<std::uint32_t>(saturated(points * 1000));
}

/// One pixel as the record's type stores it.
void pixel_bytes(std::string& out, std::uint32_t word, bool grey) {
  const auto byte = [word](unsigned shift) { return static_cast<int>((word >> shift) & 0xFFU); };
  if (grey) {
    // The top three bytes are complemented and weighted 30, 59 and 11, which add up to 100, so the
    // result stays within 0 to 255. Three zero bytes give 25501 / 100 = 255, and three bytes of
    // 255 give 1 / 100 = 0.
    out += static_cast<char>(
        (30 * (255 - byte(24)) + 59 * (255 - byte(16)) + 11 * (255 - byte(8)) + 1) / 100);
    return;
  }
  // The lowest byte moves to the front: 0x11223344 is stored as 44 11 22 33.
  for (const unsigned shift : {0U, 24U, 16U, 8U})
    out += static_cast<char>(byte(shift));
}

/// A row in the run-length scheme, by pixel.
std::string encoded_row(std::span<const std::int32_t> row, bool grey) {
  std::string out;
  run_length(row, out, [grey](std::string& to, std::int32_t pixel) {
    pixel_bytes(to, static_cast<std::uint32_t>(pixel), grey);
  });
  return out;
}

void finish_record() {
  ImageFile& f = images();
  Record& r = *f.record;
  File& file = *f.file;
  // The end is taken before the patches below, which overwrite space already reserved. It replaces
  // the zero in the record's first word; table entries of rows that never came stay 0.
  const std::uint64_t end = file.size();
  std::string head;
  put(head, static_cast<std::uint32_t>(end));
  (void)file.write_at(r.start, head);
  std::string table;
  for (const std::uint32_t p : r.row_positions)
    put(table, p);
  (void)file.write_at(r.start + header_bytes, table);
  f.record.reset();
}

}  // namespace

std::int32_t psimg_open_file(std::string& name) {
  ImageFile& f = images();
  if (f.file) return 1;
  const std::string directory = std::filesystem::current_path().string();
  for (int n = 0; n < most_files; ++n) {
    const std::string candidate = fmt::format("{}/zpimages.{:03d}", directory, n);
    std::error_code failure;
    // A name whose existence cannot be determined is passed over like one that is taken.
    if (std::filesystem::exists(candidate, failure) || failure) continue;
    auto opened = File::open(candidate, File::Mode::create);
    // A free name that cannot be created ends the search instead of trying the next number.
    if (!opened) break;
    f.file = std::move(*opened);
    f.name = candidate;
    name = candidate;
    return 0;
  }
  NONFTL("Error opening %1%.", fmt::format("{}/zpimages.{:03d}", directory, most_files - 1));
  return -1;
}

void psimg_close_file() {
  ImageFile& f = images();
  if (!f.file) return;
  // A record with rows still to come is completed here, so that its end and row table reach the
  // file before it closes.
  if (f.record) finish_record();
  if (f.file->close() != Status::ok) {
    std::error_code failure;
    std::filesystem::remove(f.name, failure);
    NONFTL("Error writing %1%.", f.name);
  }
  f = {};
}

void psimg_file_header(const ImagePlace& place, std::int32_t columns, std::int32_t rows,
                       bool grey) {
  ImageFile& f = images();
  if (!f.file || columns < 1 || rows < 1) return;
  if (f.record) finish_record();
  Record r{.start = f.file->size(), .columns = columns, .rows = rows, .grey = grey};
  r.row_positions.assign(static_cast<std::size_t>(rows), 0);
  std::string head;
  for (const std::uint32_t word :
       {0U, grey ? 0U : 2U, static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(rows),
        thousandths(place.x), thousandths(place.y), thousandths(place.width),
        thousandths(place.height)})
    put(head, word);
  // Space for one offset a row. With 100 rows the table takes 400 bytes and the first row begins
  // 432 bytes after the record's start.
  head.append(static_cast<std::size_t>(rows) * 4, '\0');
  (void)f.file->append(head);
  f.record = std::move(r);
}

void psimg_file_rows(std::int32_t columns, std::int32_t count,
                     std::span<const std::int32_t> pixels) {
  ImageFile& f = images();
  if (!f.record || columns < 1) return;
  Record& r = *f.record;
  const auto width = static_cast<std::size_t>(columns);
  std::vector<std::int32_t> row(static_cast<std::size_t>(r.columns), 0);
  for (std::int32_t k = 0; k < count && r.done < r.rows; ++k) {
    // The row has the record's width, while columns is the spacing of rows in the input. Wider
    // input is cut, and narrower or missing pixels stay 0: a record of 4 columns fed rows of 3
    // gets a 0 as its fourth pixel.
    std::ranges::fill(row, 0);
    const std::size_t first = static_cast<std::size_t>(k) * width;
    for (std::size_t c = 0; c < row.size() && c < width && first + c < pixels.size(); ++c)
      row[c] = pixels[first + c];
    // The position is taken before the append, while the file's size is still the offset where
    // this row will start.
    r.row_positions[static_cast<std::size_t>(r.done)] = static_cast<std::uint32_t>(f.file->size());
    (void)f.file->append(encoded_row(row, r.grey));
    ++r.done;
  }
  // Completing the record clears it, so further rows are ignored until the next header.
  if (r.done >= r.rows) finish_record();
}

}  // namespace zor::drawing::plot::postscript
