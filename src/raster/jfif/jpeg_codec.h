// What every reader and writer of JPEG streams in this library shares with libjpeg: an error exit
// that throws in place of ending the process, warnings at INFORM, and a source that feeds the
// decoder from a file a chunk at a time from any offset, so that streams packed one after another
// in a larger file are read in turn.
//
//   jpeg_decompress_struct codec{};
//   jpeg_error_mgr errors{};
//   codec.err = jpeg_error_manager(errors);
//   jpeg_create_decompress(&codec);
//   attach_source(codec, source, file, offset);
//   if (!jpeg_guarded([&] { jpeg_read_header(&codec, TRUE); })) return Status::failed;
#pragma once

#include <cstdio>
// After cstdio, which it needs.
#include <jpeglib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "raster/library/messages.h"
#include "support/file.h"

namespace zor::raster {

/// What the error exit throws: libjpeg's message, shown when the call that met it fails.
struct JpegError {
  std::string message;
};

/// Sets up `manager` as the standard one with the throwing exit.
[[nodiscard]] jpeg_error_mgr* jpeg_error_manager(jpeg_error_mgr& manager);

inline constexpr std::size_t jpeg_chunk_bytes = 64 * 1024;

/// Feeds libjpeg from a file, a chunk at a time, so that a header costs one chunk. A cut file ends
/// as if its end-of-image marker were there, with libjpeg's warning.
struct FileSource {
  jpeg_source_mgr manager{};
  File* file = nullptr;
  std::uint64_t offset = 0;
  std::vector<char> chunk = std::vector<char>(jpeg_chunk_bytes);
};

/// The memory a decoder may take for whole-image buffers: a base and so many times the bytes of
/// its stream (a coefficient takes two bytes where a stream rarely codes one in less than a
/// tenth of a byte), at most `jpeg_most_memory`.
inline constexpr std::uint64_t jpeg_base_memory = std::uint64_t{64} << 20;
inline constexpr std::uint64_t jpeg_memory_ratio = 256;
inline constexpr std::uint64_t jpeg_most_memory = std::uint64_t{1} << 40;

/// Makes `source`, reading `file` from `offset`, the source of `codec`, and limits the memory of
/// the decoder's whole-image buffers by the stream's length.
void attach_source(jpeg_decompress_struct& codec, FileSource& source, File& file,
                   std::uint64_t offset);

/// Runs `step`, turning a libjpeg error into its message at INFORM and false.
template <class Step>
[[nodiscard]] bool jpeg_guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const JpegError& error) {
    imgInform(error.message + "\n");
    return false;
  }
}

}  // namespace zor::raster
