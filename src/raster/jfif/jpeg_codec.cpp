#include "raster/jfif/jpeg_codec.h"

// After jpeglib.h, which it needs.
#include <jerror.h>

#include <algorithm>
#include <array>

namespace zor::raster {

namespace {

[[noreturn]] void throw_error(j_common_ptr codec) {
  // The decoder has no backing store: wanting one means passing the memory its stream allows.
  if (codec->err->msg_code == JERR_NO_BACKING_STORE)
    throw JpegError{"JPEG stream too short for the image its header describes"};
  std::array<char, JMSG_LENGTH_MAX> text{};
  (*codec->err->format_message)(codec, text.data());
  throw JpegError{text.data()};
}

/// Warnings about damaged data come as messages at INFORM.
void inform_message(j_common_ptr codec) {
  std::array<char, JMSG_LENGTH_MAX> text{};
  (*codec->err->format_message)(codec, text.data());
  imgInform(std::string(text.data()) + "\n");
}

/// libjpeg's own handling of messages, which counts warnings and passes them on.
void (*const standard_emit)(j_common_ptr, int) = [] {
  jpeg_error_mgr manager{};
  return jpeg_std_error(&manager)->emit_message;
}();

/// A marker met while the entropy data still owed bits means that rows are missing, which the
/// decoder would give in grey as if they were the image's: that warning ends the decoding.
void emit_message(j_common_ptr codec, int level) {
  if (level < 0 && codec->err->msg_code == JWRN_HIT_MARKER) throw_error(codec);
  standard_emit(codec, level);
}

}  // namespace

jpeg_error_mgr* jpeg_error_manager(jpeg_error_mgr& manager) {
  jpeg_std_error(&manager);
  manager.error_exit = throw_error;
  manager.emit_message = emit_message;
  manager.output_message = inform_message;
  return &manager;
}

namespace {

void source_start(j_decompress_ptr) {}
void source_end(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr codec) {
  auto* source = reinterpret_cast<FileSource*>(codec->src);
  const std::uint64_t size = source->file->size();
  const std::uint64_t left = size > source->offset ? size - source->offset : 0;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, jpeg_chunk_bytes));
  if (count == 0 || source->file->read_at(source->offset, std::span(source->chunk).first(count)) !=
                        File::Read::ok) {
    // A cut file ends as if its end-of-image marker were there; libjpeg warns, and the decoder
    // fails if rows were still to come.
    codec->err->msg_code = JWRN_JPEG_EOF;
    (*codec->err->emit_message)(reinterpret_cast<j_common_ptr>(codec), -1);
    source->chunk[0] = char(0xFF);
    source->chunk[1] = char(JPEG_EOI);
    source->manager.next_input_byte = reinterpret_cast<const JOCTET*>(source->chunk.data());
    source->manager.bytes_in_buffer = 2;
    return TRUE;
  }
  source->offset += count;
  source->manager.next_input_byte = reinterpret_cast<const JOCTET*>(source->chunk.data());
  source->manager.bytes_in_buffer = count;
  return TRUE;
}

void source_skip(j_decompress_ptr codec, long count) {
  auto& manager = codec->src;
  while (count > 0) {
    if (static_cast<std::size_t>(count) <= manager->bytes_in_buffer) {
      manager->next_input_byte += count;
      manager->bytes_in_buffer -= static_cast<std::size_t>(count);
      return;
    }
    count -= static_cast<long>(manager->bytes_in_buffer);
    static_cast<void>(source_fill(codec));
  }
}

}  // namespace

void attach_source(jpeg_decompress_struct& codec, FileSource& source, File& file,
                   std::uint64_t offset) {
  source.file = &file;
  source.offset = offset;
  source.manager = {nullptr,   0, source_start, source_fill, source_skip, jpeg_resync_to_restart,
                    source_end};
  codec.src = &source.manager;
  // The whole-image coefficients of a progressive stream are what a header of a few bytes can
  // make the decoder take; libjpeg refuses the stream when they would pass this.
  const std::uint64_t stream = file.size() > offset ? file.size() - offset : 0;
  codec.mem->max_memory_to_use = static_cast<long>(
      jpeg_base_memory +
      std::min<std::uint64_t>(stream, jpeg_most_memory / jpeg_memory_ratio) * jpeg_memory_ratio);
}

}  // namespace zor::raster
