// The lowest layer of the interpreter: it tells the three encodings apart and feeds the element
// readers from one fixed buffer of 32-bit words with one read position counted in bits. Binary
// data is read as bit fields across refills and partitions; the character encoding as bytes of a
// record layer with its tilde substitution; clear text as one character per word.
//
//   auto detected = cgm_detect_encoding(context, path, nullptr);
//   cgx_read_bits(context, 16, 1, values);   // fields read, or a negative status
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "cgm/core/context.h"

namespace zor::cgm {

struct DetectedFile {
  Status status = Status::ok;
  Encoding encoding = Encoding::unset;
  std::FILE* stream = nullptr;  // the stream opened, or the one passed in
};

/// Opens `path` (unless `stream` is standard input) and decides its encoding from its first
/// 256 bytes; the stream is left at offset 0. On failure a stream this call opened is closed.
[[nodiscard]] DetectedFile cgm_detect_encoding(cgx_context& context, std::string_view path,
                                               std::FILE* stream);

/// Positions `stream`; 0 on success.
[[nodiscard]] int cgx_seek(std::FILE* stream, long offset, int origin);

/// Sets the buffer positions of the encoding so that the first read fills.
void cgx_input_setup(cgx_context& context);

/// Refills the buffer in the current encoding; `cbpont` becomes 0.
[[nodiscard]] Status cgx_fill_buffer(cgx_context& context);

/// The unsigned field of `width` bits (1 to 32) at bit `offset` of `words`, counted from the most
/// significant bit of word 0. The field must lie inside `words`.
[[nodiscard]] std::uint32_t cgx_get_bits(std::span<const std::uint32_t> words, int offset,
                                         int width);

/// Reads up to `values.size()` fields of `width` bits of binary element data across refills and
/// partitions. Answers the number of whole fields read, or a negative status.
[[nodiscard]] int cgx_read_bits(cgx_context& context, int width, std::span<std::uint32_t> values);

/// Binary only: reads the partition word of a long element, its continuation bit and length.
[[nodiscard]] Status cgx_read_partition_word(cgx_context& context);

/// Binary only: skips the padding up to the next multiple of 16 bits inside element data.
[[nodiscard]] Status cgx_align_data(cgx_context& context);

/// The next byte of the buffer (character encoding), refilling when needed; -1 with `status` set
/// when the refill fails. `peek` leaves the position.
[[nodiscard]] int cgx_next_byte(cgx_context& context, Status& status, bool peek = false);

/// The next character of a clear-text buffer, as `cgx_next_byte`.
[[nodiscard]] int cgx_next_text_character(cgx_context& context, Status& status, bool peek = false);

/// The file offset of the read position.
[[nodiscard]] inline int cgx_file_position(const cgx_context& context) {
  return context.buffer_offset + context.cbpont / 8;
}

}  // namespace zor::cgm
