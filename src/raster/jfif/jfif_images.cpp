/*
 * Reads and writes JPEG images a row at a time through libjpeg, holding at most one open decoder
 * and one open encoder in a static state that the functions share. Reading goes from `jfifOpen`
 * through `jfifReadRows`, downwards only, to `jfifClose`; writing goes from `jfifWriteOpen`
 * through one call per row to `jfifWriteClose`, which alone reports failed file writes. Codec work
 * runs inside `jpeg_guarded`, whose false result becomes a failed status. The state has no lock,
 * so calls must not overlap between threads.
 */
#include "raster/jfif/jfif_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "raster/jfif/jpeg_codec.h"
#include "raster/library/messages.h"

namespace zor::raster {

namespace {

/// Collects what libjpeg writes, and appends it to the file a chunk at a time.
struct FileDestination {
  // Must stay the first member: libjpeg keeps a pointer to it, and the callbacks cast that pointer
  // back to the whole structure.
  jpeg_destination_mgr manager{};
  // Not owned; the file must outlive the encoder.
  File* file = nullptr;
  std::vector<char> chunk = std::vector<char>(jpeg_chunk_bytes);
  bool failed = false;
};

void destination_start(j_compress_ptr codec) {
  auto* destination = reinterpret_cast<FileDestination*>(codec->dest);
  // Offers the whole chunk as free space; `destination_empty` calls this again after each flush.
  destination->manager.next_output_byte = reinterpret_cast<JOCTET*>(destination->chunk.data());
  destination->manager.free_in_buffer = destination->chunk.size();
}

void flush(FileDestination& destination, std::size_t count) {
  if (destination.file->append(std::string_view(destination.chunk.data(), count)) != Status::ok) {
    // Remembered and not raised, so encoding carries on; `jfifWriteClose` turns it into a failure.
    destination.failed = true;
  }
}

boolean destination_empty(j_compress_ptr codec) {
  auto* destination = reinterpret_cast<FileDestination*>(codec->dest);
  // libjpeg calls this when the buffer is full and expects all of it to be written, whatever
  // `free_in_buffer` says.
  flush(*destination, destination->chunk.size());
  destination_start(codec);
  // FALSE would ask libjpeg to suspend the compression.
  return TRUE;
}

void destination_end(j_compress_ptr codec) {
  auto* destination = reinterpret_cast<FileDestination*>(codec->dest);
  // Writes only the used part: were the chunk 1000 bytes with 300 free, 700 would go out.
  flush(*destination, destination->chunk.size() - destination->manager.free_in_buffer);
}

/// The image being read.
struct Decoder {
  jpeg_decompress_struct codec{};
  jpeg_error_mgr errors{};
  FileSource source;
  std::vector<std::uint8_t> row;
  // 0 asks for all the components as planes; from 1 up it names a single one.
  int band = 0;
  bool open = false;

  explicit Decoder(File& file) {
    // Set before the create call, which already reports its errors through it. The source is
    // attached afterwards because creating clears the structure.
    codec.err = jpeg_error_manager(errors);
    jpeg_create_decompress(&codec);
    attach_source(codec, source, file, 0);
  }
  // The codec holds pointers into this object, so a copy would point into the original.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() { jpeg_destroy_decompress(&codec); }

  JfifHeader header() {
    static_cast<void>(jpeg_read_header(&codec, TRUE));
    return {static_cast<std::int32_t>(codec.image_width),
            static_cast<std::int32_t>(codec.image_height), codec.num_components,
            codec.data_precision};
  }
};

/// The image being written.
struct Encoder {
  jpeg_compress_struct codec{};
  jpeg_error_mgr errors{};
  FileDestination destination;
  std::vector<std::uint8_t> row;

  explicit Encoder(File& file) {
    codec.err = jpeg_error_manager(errors);
    jpeg_create_compress(&codec);
    destination.file = &file;
    destination.manager.init_destination = destination_start;
    destination.manager.empty_output_buffer = destination_empty;
    destination.manager.term_destination = destination_end;
    // Set after the create call, which clears the structure.
    codec.dest = &destination.manager;
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() { jpeg_destroy_compress(&codec); }
};

struct JfifState {
  std::unique_ptr<Decoder> decoder;
  std::unique_ptr<Encoder> encoder;
};

JfifState& state() {
  static JfifState jfif;
  return jfif;
}

}  // namespace

std::optional<JfifHeader> jfifReadHeader(File& file) {
  std::optional<JfifHeader> header;
  // Uses a decoder of its own, so an image opened by `jfifOpen` is left alone; on failure `header`
  // stays empty.
  static_cast<void>(jpeg_guarded([&] { header = Decoder(file).header(); }));
  return header;
}

std::optional<JfifHeader> jfifOpen(File& file, int band) {
  auto& jfif = state();
  // The previous image is dropped first, so a failed open leaves none open.
  jfif.decoder.reset();
  std::optional<JfifHeader> header;
  const bool opened = jpeg_guarded([&] {
    auto decoder = std::make_unique<Decoder>(file);
    header = decoder->header();
    // A row holds one sample or three to a pixel; other images (grey with alpha, CMYK) are not
    // read rather than read with bands that are not theirs.
    if (header->components != 1 && header->components != 3) {
      throw JpegError{fmt::format("JPEG image {} has {} components, not 1 (grey) or 3 (colour)",
                                  file.path(), header->components)};
    }
    static_cast<void>(jpeg_start_decompress(&decoder->codec));
    // The output dimensions are set by `jpeg_start_decompress`, so the row can be sized only after
    // it.
    decoder->row.resize(std::size_t(decoder->codec.output_width) *
                        std::size_t(decoder->codec.output_components));
    decoder->band = band;
    decoder->open = true;
    // Handed to the shared state last, so an error in any earlier step leaves no half-opened
    // decoder there.
    jfif.decoder = std::move(decoder);
  });
  // The header may be filled although a later step failed, so the guard's result decides.
  if (!opened) return std::nullopt;
  return header;
}

Status jfifReadRows(std::span<std::uint8_t> out, std::int32_t row, std::int32_t first,
                    std::int32_t count) {
  auto& jfif = state();
  if (!jfif.decoder) return Status::failed;
  auto& decoder = *jfif.decoder;
  auto& codec = decoder.codec;
  const auto width = static_cast<std::int64_t>(codec.output_width);
  const auto next = static_cast<std::int64_t>(codec.output_scanline);
  // Decoding only moves forward, so a row already passed, even the last one read, is refused. The
  // 64-bit sum keeps `first + count` from overflowing.
  if (row < 0 || first < 0 || count < 0 || row < next || row >= std::int64_t(codec.output_height) ||
      std::int64_t{first} + count > width) {
    return Status::failed;
  }
  const int components = codec.output_components;
  const bool planes = components == 3 && decoder.band == 0;
  const std::size_t needed = std::size_t(count) * (planes ? 3 : 1);
  if (out.size() < needed) return Status::failed;
  const bool decoded = jpeg_guarded([&] {
    // Rows before the wanted one are decoded and overwritten: with 2 next and 5 wanted, rows 2 to
    // 5 are read and 5 remains.
    while (std::int64_t(codec.output_scanline) <= row) {
      JSAMPROW line = decoder.row.data();
      // Without this error a call that yields no row would repeat forever.
      if (jpeg_read_scanlines(&codec, &line, 1) != 1) throw JpegError{"Unable to read JPEG row"};
    }
  });
  if (!decoded) return Status::failed;
  const auto* pixels = decoder.row.data() + std::size_t(first) * components;
  const auto wanted = std::size_t(count);
  if (planes) {
    // A pass for each plane, so that the stores of a pass go to one place in order: far faster
    // than sending each pixel to three places. Eight samples a step, or the loop's own counting
    // costs as much as the copying.
    for (std::size_t band = 0; band < 3; ++band) {
      // Planes are packed by `count`, not by image width: for 100 pixels the second begins at 100.
      auto* plane = out.data() + band * wanted;
#pragma GCC unroll 8
      for (std::size_t k = 0; k < wanted; ++k)
        plane[k] = pixels[3 * k + band];
    }
    return Status::ok;
  }
  // One band: the component asked for, or the only one.
  const int component = components == 1 ? 0 : std::clamp(decoder.band - 1, 0, components - 1);
  for (std::size_t k = 0; k < wanted; ++k)
    out[k] = pixels[k * std::size_t(components) + std::size_t(component)];
  return Status::ok;
}

Status jfifClose() {
  auto& jfif = state();
  if (!jfif.decoder) return Status::ok;
  auto& codec = jfif.decoder->codec;
  const bool closed = jpeg_guarded([&] {
    // `jpeg_finish_decompress` raises an error while rows remain unread, so a partly read image is
    // aborted instead.
    if (codec.output_scanline < codec.output_height) {
      jpeg_abort_decompress(&codec);
    } else {
      static_cast<void>(jpeg_finish_decompress(&codec));
    }
  });
  jfif.decoder.reset();
  return status_of(closed);
}

Status jfifWriteOpen(File& file, const JfifHeader& header) {
  auto& jfif = state();
  jfif.encoder.reset();
  if (header.width <= 0 || header.height <= 0) return Status::failed;
  return status_of(jpeg_guarded([&] {
    auto encoder = std::make_unique<Encoder>(file);
    auto& codec = encoder->codec;
    codec.image_width = JDIMENSION(header.width);
    codec.image_height = JDIMENSION(header.height);
    // One or two components are written as grey, three or more as RGB.
    codec.input_components = header.components < 3 ? 1 : 3;
    codec.in_color_space = header.components < 3 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that must be set first.
    jpeg_set_defaults(&codec);
    jpeg_start_compress(&codec, TRUE);
    encoder->row.resize(std::size_t(header.width) * std::size_t(codec.input_components));
    jfif.encoder = std::move(encoder);
  }));
}

namespace {

Status write_row() {
  // Callers have already checked that an encoder is open.
  auto& encoder = *state().encoder;
  return status_of(jpeg_guarded([&] {
    JSAMPROW line = encoder.row.data();
    static_cast<void>(jpeg_write_scanlines(&encoder.codec, &line, 1));
  }));
}

}  // namespace

Status jfifWriteRow(std::span<const std::int32_t> values, std::size_t step, std::size_t count) {
  auto& jfif = state();
  if (!jfif.encoder) return Status::failed;
  auto& encoder = *jfif.encoder;
  const auto components = std::size_t(encoder.codec.input_components);
  if (count > encoder.codec.image_width) return Status::failed;
  if (components == 1) {
    // The last value used is at `(count - 1) * step`: 4 values at step 3 need 10. The test for 0
    // keeps `count - 1` from wrapping.
    if (count > 0 && (count - 1) * step >= values.size()) return Status::failed;
    for (std::size_t k = 0; k < count; ++k)
      encoder.row[k] = std::uint8_t(values[k * step]);
  } else {
    // Colour comes as three planes of `count` values and ignores `step`; with a count of 100,
    // `values[102]` goes to `row[7]`.
    if (values.size() < 3 * count) return Status::failed;
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t c = 0; c < 3; ++c)
        encoder.row[3 * k + c] = std::uint8_t(values[c * count + k]);
    }
  }
  return write_row();
}

Status jfifWriteRowMapped(std::span<const std::int32_t> values, std::size_t count,
                          std::span<const std::uint8_t, 256> red,
                          std::span<const std::uint8_t, 256> green,
                          std::span<const std::uint8_t, 256> blue) {
  auto& jfif = state();
  if (!jfif.encoder || jfif.encoder->codec.input_components != 3) return Status::failed;
  auto& encoder = *jfif.encoder;
  if (count > encoder.codec.image_width || values.size() < count) return Status::failed;
  for (std::size_t k = 0; k < count; ++k) {
    // Keeping the low eight bits holds the index within the 256 entries; 256 becomes 0 and -1
    // becomes 255.
    const auto index = std::uint8_t(values[k]);
    encoder.row[3 * k] = red[index];
    encoder.row[3 * k + 1] = green[index];
    encoder.row[3 * k + 2] = blue[index];
  }
  return write_row();
}

Status jfifWriteClose() {
  auto& jfif = state();
  if (!jfif.encoder) return Status::failed;
  // Finishing flushes the last chunk and fails when fewer rows were written than the height
  // promised.
  const bool finished = jpeg_guarded([&] { jpeg_finish_compress(&jfif.encoder->codec); });
  // Read after the finish, whose flush can still set it, and before the reset destroys it.
  const bool written = !jfif.encoder->destination.failed;
  jfif.encoder.reset();
  return status_of(finished && written);
}

}  // namespace zor::raster
