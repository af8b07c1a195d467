/*
 * Reads rows of pixels from the blocks of a NITF image and delivers them as band planes, one after
 * another, each NCOLS samples wide. An uncompressed row is found by arithmetic alone: the row
 * picks a line of blocks, each block's share becomes a run of pixels at a bit position, and the
 * run is unpacked into its plane. JPEG rows come from one decoder shared by the whole process,
 * which must be started before rows are asked for and moves only forwards. A JPEG image of several
 * blocks is first decoded into a raw file, whose rows can then be read in any order.
 */
#include "raster/nitf/image_blocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/jfif/jpeg_codec.h"
#include "raster/nitf/jpeg_tables.h"

namespace zor::raster {

namespace {

/// What one block interleave reads of a row.
enum class BlockMode { by_block, by_pixel, sequential };

// The whole text must match, so a padded value gives nothing. Any other interleave gives nothing
// too, and the row read then fails.
std::optional<BlockMode> block_mode(std::string_view imode) {
  if (imode == "B") return BlockMode::by_block;
  if (imode == "P") return BlockMode::by_pixel;
  if (imode == "S") return BlockMode::sequential;
  return std::nullopt;
}

/// Pixels `first`, `first + stride`, ... of the image data, `count` of them, each NBPP bits.
struct PixelRun {
  // Counted in pixels from the start of the pixel data, not in bytes, because pixels of 12 bits or
  // fewer than 8 need not begin on a byte.
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::uint64_t stride = 1;
};

/// The layout of one image's uncompressed rows, checked once.
struct BlockLayout {
  std::uint64_t data = 0;  ///< first byte of the pixels
  std::uint64_t bits = 0;  ///< NBPP
  // A block is `width` by `height` pixels and the image is `across` by `down` blocks. `columns` is
  // NCOLS, which may be less than `across * width`.
  std::uint64_t bands = 0, columns = 0, across = 0, down = 0, width = 0, height = 0;
  // Bytes of one delivered sample, 1 or 2, whatever the packed width in the file.
  int sample_bytes = 0;
};

/// Fields of 4 digits at most: products of them stay far inside 64 bits.
std::optional<BlockLayout> block_layout(const NitfFile& nitf, const NitfImageSubheader& image,
                                        std::uint64_t data) {
  BlockLayout layout;
  layout.sample_bytes = nitf_sample_bytes(image);
  // These fields are refused at zero because `height` and `across` are later divisors, and because
  // `columns - 1` style arithmetic on unsigned values would wrap. A sample size of 0 means NBPP
  // outside 1 to 16.
  if (layout.sample_bytes == 0 || image.nbpr < 1 || image.nbpc < 1 || image.nppbh < 1 ||
      image.nppbv < 1 || image.ncols < 1 || image.nbands < 1) {
    return std::nullopt;
  }
  layout.data = data;
  layout.bits = std::uint64_t(image.nbpp);
  layout.bands = std::uint64_t(image.nbands);
  layout.columns = std::uint64_t(image.ncols);
  layout.across = std::uint64_t(image.nbpr);
  layout.down = std::uint64_t(image.nbpc);
  layout.width = std::uint64_t(image.nppbh);
  layout.height = std::uint64_t(image.nppbv);
  // The blocks must cover every column; columns beyond are pad and never delivered.
  if (layout.across * layout.width < layout.columns) return std::nullopt;
  if (!nitf.file) return std::nullopt;
  return layout;
}

// `at` counts samples, not bytes. Two-byte samples are stored in the machine's own byte order, and
// by memcpy because a byte buffer need not be aligned for 16-bit access.
void store_sample(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value,
                  int sample_bytes) {
  if (sample_bytes == 1) {
    out[at] = static_cast<std::uint8_t>(value);
  } else {
    const auto sample = static_cast<std::uint16_t>(value);
    std::memcpy(out.data() + at * 2, &sample, 2);
  }
}

/// Reads `run` into `plane` from column `column`, as many pixels as fit before NCOLS.
bool read_run(File& file, const BlockLayout& layout, const PixelRun& run,
              std::span<std::uint8_t> plane, std::uint64_t column) {
  // A run that starts beyond NCOLS is all padding: it succeeds without touching the file or the
  // plane.
  if (column >= layout.columns || run.count == 0) return true;
  // With 600 columns and blocks 256 wide, the third block starts at column 512 and only 88 of its
  // pixels are taken.
  const std::uint64_t count = std::min(run.count, layout.columns - column);
  const std::uint64_t first_bit = run.first * layout.bits;
  // The end of the last pixel wanted, not of the last stride, so nothing past it is read. For
  // 12-bit pixels with first 1, count 2 and stride 1, the bits are 12 to 36; the read starts at
  // byte 1 and is 4 bytes long.
  const std::uint64_t last_bit = (run.first + (count - 1) * run.stride + 1) * layout.bits;
  const std::uint64_t first_byte = first_bit / 8;
  const auto length = static_cast<std::size_t>((last_bit + 7) / 8 - first_byte);
  // Bytes a pixel at a time: straight into the plane.
  if (layout.bits == 8 && run.stride == 1 && layout.sample_bytes == 1) {
    const auto to = std::span(reinterpret_cast<char*>(plane.data()) + column, length);
    return file.read_at(layout.data + first_byte, to) == File::Read::ok;
  }
  // Two bytes beyond the run let every pixel be taken from a window of three.
  static thread_local std::vector<char> bytes;
  // The buffer is kept per thread to spare an allocation for each run. Refilling it with zeros
  // also clears the two extra bytes, which the last pixel's window may touch.
  bytes.assign(length + 2, 0);
  if (file.read_at(layout.data + first_byte, std::span(bytes).first(length)) != File::Read::ok) {
    return false;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // Twelve-bit pixels two to three bytes, from a whole byte on.
  if (layout.bits == 12 && run.stride == 1 && first_bit % 8 == 0 && layout.sample_bytes == 2) {
    auto* out = plane.data() + column * 2;
    std::uint64_t j = 0;
    // Three bytes hold two pixels: 0x12 0x34 0x56 become 0x123 and 0x456.
    for (; j + 1 < count; j += 2, data += 3, out += 4) {
      const auto first = static_cast<std::uint16_t>(data[0] << 4 | data[1] >> 4);
      const auto second = static_cast<std::uint16_t>((data[1] & 15) << 8 | data[2]);
      std::memcpy(out, &first, 2);
      std::memcpy(out + 2, &second, 2);
    }
    // An odd count leaves one pixel, held in a whole byte and the upper half of the next.
    if (j < count) {
      const auto last = static_cast<std::uint16_t>(data[0] << 4 | data[1] >> 4);
      std::memcpy(out, &last, 2);
    }
    return true;
  }
  const std::uint32_t mask = (1u << layout.bits) - 1;
  for (std::uint64_t j = 0; j < count; ++j) {
    // The position is relative to the first byte read, not to the start of the data. In the
    // example of bits 12 to 36, the second pixel begins at bit 24 - 8 = 16, so its window starts
    // at byte 2 of the buffer.
    const std::uint64_t bit = (run.first + j * run.stride) * layout.bits - first_byte * 8;
    const std::size_t at = std::size_t(bit / 8);
    const std::uint32_t window = std::uint32_t(data[at]) << 16 | std::uint32_t(data[at + 1]) << 8 |
                                 std::uint32_t(data[at + 2]);
    // Pixels are packed from the highest bit down. A pixel starts at most 7 bits into the window
    // and is at most 16 bits wide, so 23 of the 24 bits suffice. A 12-bit pixel starting at bit 4
    // is shifted right by 24 - 4 - 12 = 8.
    const auto value = (window >> (24 - bit % 8 - layout.bits)) & mask;
    store_sample(plane, std::size_t(column + j), value, layout.sample_bytes);
  }
  return true;
}

// Planes are packed by NCOLS, not by the width of the blocks: with 600 columns of two bytes, plane
// 1 starts at byte 1200.
std::span<std::uint8_t> plane_of(std::span<std::uint8_t> out, const BlockLayout& layout, int k) {
  const auto size = std::size_t(layout.columns) * std::size_t(layout.sample_bytes);
  return out.subspan(std::size_t(k) * size, size);
}

/// One block's part of one row, by the image's interleave.
bool read_block_row(File& file, const BlockLayout& layout, BlockMode mode, const NitfBands& bands,
                    std::uint64_t block, std::uint64_t row_in_block, std::span<std::uint8_t> out) {
  // Blocks are stored whole, padding included, so offsets count full blocks even at the right and
  // bottom edges.
  const std::uint64_t block_pixels = layout.width * layout.height;
  const std::uint64_t column = (block % layout.across) * layout.width;
  // Runs are given at the full block width; `read_run` cuts them at NCOLS.
  const auto run_of = [&](std::uint64_t first, std::uint64_t stride) {
    return PixelRun{first, layout.width, stride};
  };
  switch (mode) {
    case BlockMode::by_block:
      for (int k = 0; k < bands.count; ++k) {
        // Each block holds its bands one after another. With blocks of 256 by 256 and three bands,
        // block 2, band 1, row 5 begins at pixel 2 * 196608 + 65536 + 1280 = 460032.
        const auto first = block * block_pixels * layout.bands +
                           std::uint64_t(bands.bands[k]) * block_pixels +
                           row_in_block * layout.width;
        if (!read_run(file, layout, run_of(first, 1), plane_of(out, layout, k), column))
          return false;
      }
      return true;
    case BlockMode::by_pixel: {
      // Bands alternate pixel by pixel, so a row of the block takes `width * bands` pixels and one
      // band is every `bands`-th of them.
      const auto start =
          block * block_pixels * layout.bands + row_in_block * layout.width * layout.bands;
      if (bands.count == 1) {
        return read_run(file, layout, run_of(start + std::uint64_t(bands.bands[0]), layout.bands),
                        plane_of(out, layout, 0), column);
      }
      for (int value = 0; value < 3; ++value) {
        // The search goes from file band to output plane: with wanted bands 2, 1, 0, file band 0
        // is found at position 2 and goes to plane 2.
        const auto* plane = std::ranges::find(bands.bands, value);
        if (plane == bands.bands.end()) continue;
        const int k = int(plane - bands.bands.begin());
        if (!read_run(file, layout, run_of(start + std::uint64_t(value), layout.bands),
                      plane_of(out, layout, k), column)) {
          return false;
        }
      }
      return true;
    }
    case BlockMode::sequential:
      for (int k = 0; k < bands.count; ++k) {
        // A single band is taken by its number, but three planes are the file's bands 0, 1 and 2
        // in that order, whatever numbers were asked for.
        const std::uint64_t band =
            bands.count == 1 ? std::uint64_t(bands.bands[0]) : std::uint64_t(k);
        // Every block of one band precedes the next band. With 2 by 3 blocks of 256 by 256, band
        // 1, block 2, row 5 begins at 393216 + 131072 + 1280 = 525568.
        const auto first = band * layout.down * layout.across * block_pixels +
                           block * block_pixels + row_in_block * layout.width;
        if (!read_run(file, layout, run_of(first, 1), plane_of(out, layout, k), column))
          return false;
      }
      return true;
  }
  return false;
}

bool valid_bands(const NitfImageSubheader& image, const NitfBands& bands, BlockMode mode) {
  if (bands.count != 1 && bands.count != 3) return false;
  // Band numbers are checked where they enter an offset. Three-band reads by pixel or sequentially
  // work with file bands 0 to 2 instead, so for them the last line asks only for three bands in
  // the image.
  const int wanted = (mode == BlockMode::by_block || bands.count == 1) ? bands.count : 0;
  for (int k = 0; k < wanted; ++k) {
    if (bands.bands[k] < 0 || bands.bands[k] >= image.nbands) return false;
  }
  return bands.count == 1 || mode == BlockMode::by_block || image.nbands >= 3;
}

/// A one-band image with a colour table of three: its samples become three planes.
bool has_colour_table(const NitfImageSubheader& image) {
  return image.nbands == 1 && image.bands.size() == 1 && image.bands[0].nluts == 3 &&
         image.irep.starts_with("RGB/LUT");
}

// Replaces the samples in the first plane by three planes, in place. Fails for samples wider than
// a byte, a buffer too small for three planes, or a sample outside the table; in the last case
// some columns are already replaced.
bool expand_colour_table(const NitfImageSubheader& image, std::span<std::uint8_t> out) {
  const auto& band = image.bands[0];
  const auto columns = std::size_t(image.ncols);
  if (nitf_sample_bytes(image) != 1 || out.size() < 3 * columns) return false;
  // The samples are copied first because plane 0 of the result overwrites them.
  std::vector<std::uint8_t> samples(out.begin(), out.begin() + std::ptrdiff_t(columns));
  const auto entries = std::size_t(band.nelut);
  // The three tables lie one after another in LUTD. With 256 entries, sample 5 takes its values
  // from entries 5, 261 and 517.
  for (std::size_t i = 0; i < columns; ++i) {
    if (samples[i] >= entries) return false;
    for (std::size_t k = 0; k < 3; ++k)
      out[k * columns + i] = static_cast<std::uint8_t>(band.lutd[k * entries + samples[i]]);
  }
  return true;
}

/// Where the pixels of image 0 begin: after the mask table of a masked image.
std::optional<std::uint64_t> pixel_data(NitfFile& nitf, const NitfImageSubheader& image,
                                        std::int64_t index, bool allow_block_mask) {
  // Without a mask table the pixels start where the image data does. With one, the table itself
  // comes first and its IMDATOFF counts from the start of the image data.
  const auto data = nitf_image_data_offset(nitf, index);
  if (!data) return std::nullopt;
  if (!nitfHasMaskTable(image)) return data;
  NitfMaskTable mask;
  if (nitfReadMaskTable(index, nitf, image, mask) != Status::ok) return std::nullopt;
  // Blocks placed one by one through the block mask are a layout this reader does not follow.
  if (!allow_block_mask && mask.bmrlnth != 0) return std::nullopt;
  return *data + mask.imdatoff;
}

// The JPEG decoder of the one image being read.

struct NitfDecoder {
  // `codec` points at `errors` in the same object, and the destructor releases what `codec` owns,
  // which is why the decoder must not be copied.
  jpeg_decompress_struct codec{};
  jpeg_error_mgr errors{};
  FileSource source;
  std::vector<std::uint8_t> row;
  // True only between a successful start of decompression and the end of that stream; rows may be
  // read only then.
  bool started = false;

  NitfDecoder(File& file, std::uint64_t offset) {
    // libjpeg reports failures through the error manager, even those of creation, so it must be
    // set before the codec is created.
    codec.err = jpeg_error_manager(errors);
    jpeg_create_decompress(&codec);
    attach_source(codec, source, file, offset);
  }
  NitfDecoder(const NitfDecoder&) = delete;
  NitfDecoder& operator=(const NitfDecoder&) = delete;
  ~NitfDecoder() { jpeg_destroy_decompress(&codec); }
};

// The decoder outlives any one call and is shared by all threads without a lock. It is empty until
// `nitfJpegStart` and again after `nitfJpegEnd`.
std::unique_ptr<NitfDecoder>& decoder() {
  static std::unique_ptr<NitfDecoder> state;
  return state;
}

void install_huffman(JHUFF_TBL*& table, j_common_ptr codec, std::span<const std::uint8_t> bits,
                     std::span<const std::uint8_t> values) {
  // A table the stream brought itself is kept; the default fills only an empty slot.
  if (table) return;
  table = jpeg_alloc_huff_table(codec);
  // libjpeg counts codes by length from 1 to 16, so entry 0 is unused and the counts go in from
  // entry 1.
  table->bits[0] = 0;
  std::ranges::copy(bits, table->bits + 1);
  std::fill(std::begin(table->huffval), std::end(table->huffval), UINT8{0});
  std::ranges::copy(values, table->huffval);
  table->sent_table = FALSE;
}

/// The natural position of each zigzag index.
constexpr std::array<int, 64> natural_order = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

void install_tables(NitfDecoder& state, const NitfImageSubheader& image) {
  auto& codec = state.codec;
  const auto common = reinterpret_cast<j_common_ptr>(&codec);
  install_huffman(codec.dc_huff_tbl_ptrs[0], common, nitf::dc_bits, nitf::dc_values);
  install_huffman(codec.ac_huff_tbl_ptrs[0], common, nitf::ac_bits, nitf::ac_values);
  // The fourth character of COMRAT selects the default quantisation: "00.3" takes the third table.
  // Any other character than 1 to 5 leaves slot 0 as the header reading left it.
  const char digit = image.comrat.size() >= 4 ? image.comrat[3] : '0';
  if (digit < '1' || digit > '5') return;
  if (!codec.quant_tbl_ptrs[0]) codec.quant_tbl_ptrs[0] = jpeg_alloc_quant_table(common);
  const auto& zigzag = nitf::default_quantisation[std::size_t(digit - '1')];
  // The defaults are listed in zigzag order while libjpeg keeps `quantval` in natural order, so
  // entry 3 goes to position 16.
  for (std::size_t k = 0; k < zigzag.size(); ++k)
    codec.quant_tbl_ptrs[0]->quantval[natural_order[k]] = zigzag[k];
  codec.quant_tbl_ptrs[0]->sent_table = FALSE;
}

// Overrides the colour space libjpeg guessed from markers and component numbers, so that RGB data
// is not converted as though it were YCbCr. An IREP matching none of these keeps the guess.
void set_colour_space(jpeg_decompress_struct& codec, std::string_view irep) {
  if (irep.substr(0, 3) == "RGB") codec.jpeg_color_space = JCS_RGB;
  if (irep.starts_with("MONO")) codec.jpeg_color_space = JCS_GRAYSCALE;
  if (irep.starts_with("YCbCr601")) codec.jpeg_color_space = JCS_YCbCr;
}

/// Ends the current stream: finished when it was read through, abandoned otherwise.
void end_stream(NitfDecoder& state) {
  if (!state.started) return;
  // Cleared first, so that a failure while finishing does not make a later call try to end the
  // same stream again.
  state.started = false;
  // libjpeg treats finishing with rows still unread as an error, so such a stream is aborted.
  // Finishing a complete one reads through its end marker, ahead of the next block's stream.
  if (state.codec.output_scanline < state.codec.output_height) {
    jpeg_abort_decompress(&state.codec);
  } else {
    static_cast<void>(jpeg_finish_decompress(&state.codec));
  }
}

// The order matters: the header may bring its own tables and sets the colour space guess, so both
// are adjusted after it, and before decompression starts and uses them. The output size that `row`
// needs is known only after the start.
bool begin_stream(NitfDecoder& state, const NitfImageSubheader& image) {
  return jpeg_guarded([&] {
    end_stream(state);
    static_cast<void>(jpeg_read_header(&state.codec, TRUE));
    set_colour_space(state.codec, image.irep);
    install_tables(state, image);
    static_cast<void>(jpeg_start_decompress(&state.codec));
    state.row.resize(std::size_t(state.codec.output_width) *
                     std::size_t(state.codec.output_components));
    state.started = true;
  });
}

/// Row `row` (from 0) of a JPEG image of one block, as planes of NCOLS samples: the block, and so
/// its stream, may be wider than the image, its pad columns not delivered.
Status read_jpeg_image_row(const NitfImageSubheader& image, const NitfBands& bands,
                           std::int64_t row, std::span<std::uint8_t> out) {
  const auto& state = decoder();
  if (!state || !state->started || row < 0 || row >= image.nrows || image.ncols < 1 ||
      (bands.count != 1 && bands.count != 3)) {
    return Status::failed;
  }
  const auto width = std::size_t(state->codec.output_width);
  const auto columns = std::size_t(image.ncols);
  if (width < columns || out.size() < std::size_t(bands.count) * columns) return Status::failed;
  static thread_local std::vector<std::uint8_t> decoded;
  decoded.assign(std::size_t(bands.count) * width, 0);
  // Rows count from 0 here and from 1 in the decoder. The row is decoded at the stream's width and
  // then closed up to NCOLS, plane by plane.
  if (nitfReadJpegRow(image, bands, row + 1, decoded) != Status::ok) return Status::failed;
  for (std::size_t k = 0; k < std::size_t(bands.count); ++k)
    std::copy_n(decoded.begin() + std::ptrdiff_t(k * width), columns,
                out.begin() + std::ptrdiff_t(k * columns));
  return Status::ok;
}

}  // namespace

// Returns 0 for an NBPP outside 1 to 16, which callers take as unsupported.
int nitf_sample_bytes(const NitfImageSubheader& image) {
  if (image.nbpp < 1) return 0;
  if (image.nbpp <= 8) return 1;
  if (image.nbpp <= 16) return 2;
  return 0;
}

// The buffer size `nitfReadRows` needs: a colour table turns one band into three planes. A
// negative NCOLS or an unsupported NBPP gives 0.
std::size_t nitf_row_bytes(const NitfImageSubheader& image, const NitfBands& bands) {
  const int planes = has_colour_table(image) ? 3 : bands.count;
  return std::size_t(planes) * std::size_t(std::max<std::int64_t>(image.ncols, 0)) *
         std::size_t(nitf_sample_bytes(image));
}

// Reads image 0 only. After a failed read, `out` may hold the parts of the blocks before it.
Status nitfReadUncompressedRow(NitfFile& nitf, const NitfImageSubheader& image,
                               const NitfBands& bands, std::int64_t row,
                               std::span<std::uint8_t> out) {
  const auto mode = block_mode(image.imode);
  const auto data = pixel_data(nitf, image, 0, false);
  if (!mode || !data || row < 0 || row >= image.nrows || !valid_bands(image, bands, *mode)) {
    return Status::failed;
  }
  const auto layout = block_layout(nitf, image, *data);
  if (!layout) return Status::failed;
  // With blocks 256 high, row 700 lies in block row 2, at row 188 of its blocks. If the image is 3
  // blocks across, these are blocks 6, 7 and 8.
  const auto block_row = std::uint64_t(row) / layout->height;
  // NROWS may claim more rows than the blocks hold.
  if (block_row >= layout->down) return Status::failed;
  if (out.size() < std::size_t(bands.count) * layout->columns * std::size_t(layout->sample_bytes)) {
    return Status::failed;
  }
  for (std::uint64_t column = 0; column < layout->across; ++column) {
    if (!read_block_row(*nitf.file, *layout, *mode, bands, block_row * layout->across + column,
                        std::uint64_t(row) % layout->height, out)) {
      return Status::failed;
    }
  }
  return Status::ok;
}

// Chooses the reader by the first two characters of IC; rows count from 0. JPEG rows need
// `nitfJpegStart` beforehand. An unsupported or unknown compression fails, the known ones with a
// message on standard output.
Status nitfReadRows(NitfFile& nitf, const NitfImageSubheader& image, const NitfBands& bands,
                    std::int64_t row, std::span<std::uint8_t> out) {
  const auto code = std::string_view(image.ic).substr(0, 2);
  Status read = Status::failed;
  if (code == "NC" || code == "NM") {
    read = nitfReadUncompressedRow(nitf, image, bands, row, out);
  } else if (code == "C3" || code == "M3") {
    // The decoder follows one stream, so only a single-block image can be read row by row. Several
    // blocks go through `nitfJpegToRaw` and `nitfReadRawRow`.
    if (image.nbpr == 1 && image.nbpc == 1) read = read_jpeg_image_row(image, bands, row, out);
  } else if (code == "C1") {
    std::fputs("BI-LEVEL Compression is not supported!\n", stdout);
  } else if (code == "C2") {
    std::fputs("ARIDPCM Compression is not supported!\n", stdout);
  } else if (code == "C4" || code == "M4") {
    std::fputs("Vector Quantization Compression not supported!\n", stdout);
  }
  if (read != Status::ok) return Status::failed;
  if (has_colour_table(image) && !expand_colour_table(image, out)) return Status::failed;
  return Status::ok;
}

// Drops any earlier decoder, makes one at the pixels of image `index` and begins its first stream.
// On failure no decoder remains.
Status nitfJpegStart(NitfFile& nitf, const NitfImageSubheader& image, std::int64_t index) {
  nitfJpegEnd();
  const auto data = pixel_data(nitf, image, index, false);
  if (!data || !nitf.file) return Status::failed;
  bool created =
      jpeg_guarded([&] { decoder() = std::make_unique<NitfDecoder>(*nitf.file, *data); });
  if (!created || nitfJpegBegin(image) != Status::ok) {
    nitfJpegEnd();
    return Status::failed;
  }
  return Status::ok;
}

// Begins the stream at the decoder's present position, ending the current one first. Between
// blocks this is what moves on to the next.
Status nitfJpegBegin(const NitfImageSubheader& image) {
  auto& state = decoder();
  if (!state) return Status::failed;
  return status_of(begin_stream(*state, image));
}

// Rows count from 1 and must not go backwards: the stream is never rewound, and the planes are
// taken from the last row decoded. Asking for the same row again, perhaps for another band,
// decodes nothing.
Status nitfJpegReadRow(const NitfBands& bands, std::int64_t row, std::span<std::uint8_t> out) {
  auto& state = decoder();
  if (!state || !state->started || row < 1) return Status::failed;
  auto& codec = state->codec;
  // A row beyond the stream's last is none of its rows.
  if (row > std::int64_t(codec.output_height)) return Status::failed;
  const int components = codec.output_components;
  const auto width = std::size_t(codec.output_width);
  if (bands.count != 1 && bands.count != 3) return Status::failed;
  for (int k = 0; k < bands.count; ++k) {
    if (bands.bands[k] < 0 || bands.bands[k] >= components) return Status::failed;
  }
  if (out.size() < std::size_t(bands.count) * width) return Status::failed;
  const bool decoded = jpeg_guarded([&] {
    // Rows skipped over must still be decoded, since a JPEG stream cannot be entered in the
    // middle. Going from row 10 to row 13 decodes three rows and keeps the last.
    while (std::int64_t(codec.output_scanline) < row &&
           codec.output_scanline < codec.output_height) {
      JSAMPROW line = state->row.data();
      if (jpeg_read_scanlines(&codec, &line, 1) != 1) throw JpegError{"Unable to read JPEG row"};
    }
  });
  if (!decoded) return Status::failed;
  for (int k = 0; k < bands.count; ++k) {
    const auto component = std::size_t(bands.bands[k]);
    // The decoder delivers components alternating; each wanted one is gathered into its own plane.
    for (std::size_t i = 0; i < width; ++i)
      out[std::size_t(k) * width + i] = state->row[i * std::size_t(components) + component];
  }
  return Status::ok;
}

Status nitfReadJpegRow(const NitfImageSubheader& image, const NitfBands& bands, std::int64_t row,
                       std::span<std::uint8_t> out) {
  // The decoder's samples are bytes, so only 8-bit images fit.
  if (image.nbpp != 8) return Status::failed;
  return nitfJpegReadRow(bands, row, out);
}

void nitfJpegEnd() {
  auto& state = decoder();
  if (!state) return;
  static_cast<void>(jpeg_guarded([&] { end_stream(*state); }));
  // Done even when ending the stream failed, so the decoder is always gone afterwards.
  state.reset();
}

/// The largest raw block row held while its blocks are decoded.
constexpr std::uint64_t raw_block_row_limit = std::uint64_t{1} << 30;

namespace {

/// Decodes the rows of the current block's stream into `block_row` from column `offset`, each of
/// the wanted planes `columns` wide; columns beyond are dropped.
bool decode_block(const NitfImageSubheader& image, const NitfBands& wanted, std::int64_t offset,
                  std::int64_t columns, std::span<std::uint8_t> block_row) {
  const auto width = std::int64_t(decoder()->codec.output_width);
  const auto row_bytes = std::size_t(wanted.count) * std::size_t(columns);
  std::vector<std::uint8_t> decoded(std::size_t(wanted.count) * std::size_t(width));
  // Zero when the block lies wholly beyond `columns`. Its rows are decoded all the same, so that
  // its stream is read through and the next one can begin.
  const auto copied = std::max<std::int64_t>(0, std::min({image.nppbh, width, columns - offset}));
  for (std::int64_t r = 0; r < image.nppbv; ++r) {
    if (nitfJpegReadRow(wanted, r + 1, decoded) != Status::ok) return false;
    for (int k = 0; k < wanted.count; ++k) {
      std::copy_n(decoded.begin() + std::ptrdiff_t(k * width), copied,
                  block_row.begin() + std::ptrdiff_t(std::size_t(r) * row_bytes +
                                                     std::size_t(k * columns + offset)));
    }
  }
  return true;
}

}  // namespace

// Needs `nitfJpegStart` first, with the first block's stream begun and none of it skipped. Writes
// every row of every block row, padding rows included, each as its planes of `columns` bytes one
// after another: the layout `nitfReadRawRow` reads.
Status nitfJpegToRaw(const NitfImageSubheader& image, const NitfBands& bands, std::int64_t columns,
                     File& raw) {
  if (!decoder() || columns < 1 || image.nbpr < 1 || image.nbpc < 1 || image.nppbh < 1 ||
      image.nppbv < 1 || (bands.count != 1 && bands.count != 3)) {
    return Status::failed;
  }
  // Three planes are taken as components 0, 1 and 2 whatever their order in `bands`; a single band
  // keeps its number.
  const NitfBands wanted = bands.count == 3 ? NitfBands{{0, 1, 2}, 3} : bands;
  const auto row_bytes = std::uint64_t(bands.count) * std::uint64_t(columns);
  // Checked before allocating: three planes of 20000 columns with blocks 20000 high would need 1.2
  // billion bytes and are refused.
  if (row_bytes * std::uint64_t(image.nppbv) > raw_block_row_limit) return Status::failed;
  std::vector<std::uint8_t> block_row(std::size_t(row_bytes * std::uint64_t(image.nppbv)));
  for (std::int64_t down = 0; down < image.nbpc; ++down) {
    // Columns that no block covers come out as 0, not as remains of the block row before.
    std::ranges::fill(block_row, 0);
    for (std::int64_t across = 0; across < image.nbpr; ++across) {
      if (!decode_block(image, wanted, across * image.nppbh, columns, block_row)) {
        return Status::failed;
      }
      // Every block but the very last is followed by the next one's stream.
      const bool last = down == image.nbpc - 1 && across == image.nbpr - 1;
      if (!last && nitfJpegBegin(image) != Status::ok) return Status::failed;
    }
    if (raw.write(std::string_view(reinterpret_cast<const char*>(block_row.data()),
                                   block_row.size())) != Status::ok) {
      return Status::failed;
    }
  }
  return raw.flush();
}

// Rows count from 0 and have a fixed size, so any order works. `band_count` and `columns` must be
// those the file was written with, or the offsets fall in the wrong rows.
Status nitfReadRawRow(const NitfImageSubheader& image, File& raw, std::int64_t row, int band_count,
                      std::int64_t columns, std::span<std::uint8_t> out) {
  const int sample = nitf_sample_bytes(image);
  if (sample == 0 || row < 0 || band_count < 1 || columns < 1) return Status::failed;
  const auto bytes = std::uint64_t(band_count) * std::uint64_t(columns) * std::uint64_t(sample);
  if (out.size() < bytes) return Status::failed;
  const auto read = raw.read_at(std::uint64_t(row) * bytes,
                                std::span(reinterpret_cast<char*>(out.data()), std::size_t(bytes)));
  return status_of(read == File::Read::ok);
}

// Digits outside 1 to 5 are moved to the nearest one, so 0 gives the first table and 9 the last.
// The values are in zigzag order.
std::span<const std::uint8_t, 64> nitf_default_quantisation(int digit) {
  return nitf::default_quantisation[std::size_t(std::clamp(digit, 1, 5) - 1)];
}

}  // namespace zor::raster
