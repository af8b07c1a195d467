/*
 * Recognises the encoding of a metafile and then feeds its content to the readers through one
 * buffer of words. cgm_detect_encoding leaves the stream rewound, cgx_input_setup marks the buffer
 * as used up, and a reader that finds cbpont at buffer_bits calls cgx_fill_buffer. Binary and
 * character data are packed four bytes to a word, while clear text keeps one character per word;
 * cbpont counts 8 bits a character in both. Character files pass through two more layers: records,
 * then tilde substitution. Bit reads are also bounded by partition_bits, which
 * cgx_read_partition_word renews.
 */
#include "cgm/core/input.h"

#include <algorithm>
#include <array>

namespace zor::cgm {
namespace {

constexpr int examined_bytes = 256;
constexpr unsigned char escape = 27;
constexpr unsigned char tilde = '~';
constexpr int end_of_file_code = 128;
constexpr std::int16_t stands_for_itself = -1;
constexpr std::int16_t dropped = -2;

bool is_white(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first significant pair of bytes names the encoding: "BE" of BEGMF in clear text, "0 " of a
// character BEGIN METAFILE, a binary BEGIN METAFILE command word 0x0020 to 0x003F.
Status decide_encoding(std::FILE* stream, Encoding& encoding) {
  int a = std::fgetc(stream);
  int b = std::fgetc(stream);
  for (int i = 1; i < examined_bytes; ++i) {
    if (a == EOF || b == EOF) return Status::read_error;
    if ((a == 'B' || a == 'b') && (b == 'E' || b == 'e')) {
      encoding = Encoding::clear_text;
      return Status::ok;
    }
    if (a == '0' && b == ' ') {
      encoding = Encoding::character;
      return Status::ok;
    }
    if (a == 0 && b >= 0x20 && b <= 0x3F) {
      encoding = Encoding::binary;
      return Status::ok;
    }
    // Zero bytes and white space may come before the pair. The window moves one byte at a time, so
    // CR LF "BE" is found at the third pair.
    if (a != 0 && !is_white(a)) return Status::encoding_not_recognised;
    a = b;
    b = std::fgetc(stream);
  }
  return Status::encoding_not_recognised;
}

// The terminator of record `k` (from 1) of length `length` must sit where fixed records put it.
bool terminator_at(std::FILE* stream, long offset, int mode) {
  if (std::fseek(stream, offset, SEEK_SET) != 0) return false;
  const int first = std::fgetc(stream);
  if (mode == 2) return first == '\r' && std::fgetc(stream) == '\n';
  return first == (mode == 1 ? '\n' : '\r');
}

// Finds the record structure of a character file from its first terminator, confirmed by the
// four records that follow.
Status cgx_detect_records(cgx_context& context, std::FILE* stream) {
  if (std::fseek(stream, 0, SEEK_SET) != 0) return Status::seek_failed;
  // Records end in CR for mode 0, LF for mode 1 and CR LF for mode 2; mode 3 has no terminators.
  int mode = 3;
  int length = 0;
  int previous = -1;
  for (int index = 0; index < examined_bytes; ++index) {
    const int c = std::fgetc(stream);
    if (c == EOF) break;
    // A CR can only be judged by the byte after it. With 80 characters, CR is at index 80 and LF
    // at 81, so the length is 81 - 1.
    if (previous == '\r') {
      if (c == '\n') {
        mode = 2;
        length = index - 1;
      } else if (c != '\r') {
        mode = 0;
        length = index - 1;
      }
      break;
    }
    if (c == '\n') {
      mode = 1;
      length = index;
      break;
    }
    previous = c;
  }
  if (length <= 0) mode = 3;
  int terminator = mode == 2 ? 2 : (mode == 3 ? 0 : 1);
  if (mode != 3) {
    for (long k = 2; k <= 5; ++k) {
      // Record k ends after k lengths and k - 1 terminators: with 80 characters and CR LF, record
      // 2 ends at 160 + 2 = 162. One miss, or a file too short, gives up the structure.
      if (!terminator_at(stream, k * length + (k - 1) * terminator, mode)) {
        mode = 3;
        terminator = 0;
        break;
      }
    }
  }
  // Here 80 is just a read size: record_size equals record_length, so no character is cut off.
  if (mode == 3) length = 80;
  context.record_mode = mode;
  context.record_length = length;
  context.record_size = length + terminator;
  try {
    context.record_buffer.assign(static_cast<std::size_t>(context.record_size), 0);
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
  context.record_left = 0;
  context.record_next = 0;
  return Status::ok;
}

// The next record of a character file: its characters without the terminator, or -1 at the end
// of the file. A stream error sets `read_error`.
int cgx_read_record(cgx_context& context) {
  const auto size = static_cast<std::size_t>(context.record_size);
  const auto got = std::fread(context.record_buffer.data(), 1, size, context.stream);
  if (got < size && std::ferror(context.stream)) context.read_error = true;
  if (got == 0) return -1;
  // Cuts the terminator off: 82 bytes of a CR LF record leave 80. A shorter last record keeps at
  // most what was read.
  context.record_left = static_cast<int>(std::min<std::size_t>(got, context.record_length));
  context.record_next = 0;
  return context.record_left;
}

// The next raw character of the record layer, or -1 at the end of the file.
int read_record_character(cgx_context& context) {
  if (context.record_left <= 0 && cgx_read_record(context) < 0) return -1;
  --context.record_left;
  return context.record_buffer[static_cast<std::size_t>(context.record_next++)];
}

// Takes back the character just read. This works for one character, because a new record is loaded
// before a read and not after it, so record_next is then at least 1.
void cgx_unread_character(cgx_context& context) {
  --context.record_next;
  ++context.record_left;
}

// The next character after the substitution's drops; 128 at the end of the file.
int cgx_next_character(cgx_context& context, bool& at_end) {
  while (true) {
    const int c = read_record_character(context);
    ++context.characters_read;
    if (c < 0) {
      at_end = true;
      return end_of_file_code;
    }
    // The tilde passes even when its own entry is marked as dropped, as "~>" does, since it
    // introduces the pairs.
    if (c < 128 && c != tilde && context.substitution[static_cast<std::size_t>(c)] == dropped)
      continue;
    return c;
  }
}

// '~>' stands for a tilde, '~?' for DEL, '~@' to '~`' for the codes 0 to 32.
bool cgx_declare_substitution(cgx_context& context, int declared) {
  int meaning = 0;
  if (declared == '>') {
    meaning = tilde;
  } else if (declared == '?') {
    meaning = 127;
  } else if (declared >= 64 && declared <= 96) {
    meaning = declared - 64;
  } else {
    return false;
  }
  // One table serves both directions. "~M" stores 77 - 64 = 13 under "M" and marks code 13 as
  // dropped, so from then on raw CRs vanish and the pair alone yields one.
  context.substitution[static_cast<std::size_t>(declared)] = static_cast<std::int16_t>(meaning);
  context.substitution[static_cast<std::size_t>(meaning)] = dropped;
  return true;
}

// The substitution string at the start of a character file: its declarations fill the table and
// the data before its terminator is the start of the first buffer. Answers the bytes stored.
Status cgx_read_substitution_string(cgx_context& context, std::span<unsigned char> buffer,
                                    int& stored) {
  std::fill(context.substitution.begin(), context.substitution.end() - 1, stands_for_itself);
  context.substitution.back() = 0;
  stored = 0;
  auto status = Status::ok;
  bool at_end = false;
  auto expect_terminator = [&] {
    const int next = cgx_next_character(context, at_end);
    return next == '\\' ? Status::ok : Status::escape_without_terminator;
  };
  while (true) {
    const int c = cgx_next_character(context, at_end);
    if (at_end) break;
    if (c == tilde) {
      const int declared = cgx_next_character(context, at_end);
      if (at_end) break;
      // A pair already declared as ESC is now a use of it: in "~[~[\" the first pair declares 91 -
      // 64 = 27, the second opens the terminator and "\" completes it.
      if (declared < 128 && context.substitution[static_cast<std::size_t>(declared)] == escape) {
        status = expect_terminator();
        break;
      }
      if (declared >= 128 || !cgx_declare_substitution(context, declared)) {
        status = Status::unknown_substitution;
        break;
      }
    } else if (c == escape) {
      status = expect_terminator();
      break;
    } else if (stored < static_cast<int>(buffer.size())) {
      buffer[static_cast<std::size_t>(stored++)] = static_cast<unsigned char>(c);
    } else {
      status = Status::buffer_overflow;  // a file without a string terminator
      break;
    }
  }
  if (status == Status::ok && context.read_error) status = Status::read_error;
  return status;
}

// One buffer of the character encoding: substitution pairs replaced, 128 after the end of file.
Status cgx_fill_characters(cgx_context& context, std::span<unsigned char> bytes) {
  context.characters_read = 0;
  if (context.last_buffer) return Status::premature_end_of_file;
  int stored = 0;
  if (context.cbrecn == 0) {
    context.last_buffer = false;
    context.record_left = 0;
    if (const auto status = cgx_read_substitution_string(context, bytes, stored);
        status != Status::ok)
      return status;
  }
  const int size = static_cast<int>(bytes.size());
  bool at_end = false;
  while (stored < size) {
    const int c = cgx_next_character(context, at_end);
    if (at_end) {
      context.last_buffer = true;
      // Fills up to the full size, because cgx_fill_buffer counts the whole chunk as readable.
      std::fill(bytes.begin() + stored, bytes.end(), static_cast<unsigned char>(end_of_file_code));
      break;
    }
    if (c == tilde) {
      const int d = cgx_next_character(context, at_end);
      const bool declared = !at_end && d < 128 &&
                            context.substitution[static_cast<std::size_t>(d)] != stands_for_itself;
      if (declared) {
        bytes[static_cast<std::size_t>(stored++)] =
            static_cast<unsigned char>(context.substitution[static_cast<std::size_t>(d)]);
        continue;
      }
      bytes[static_cast<std::size_t>(stored++)] = tilde;
      if (at_end) continue;
      if (stored < size) {
        bytes[static_cast<std::size_t>(stored++)] = static_cast<unsigned char>(d);
      } else {
        // An undeclared pair is plain data and needs two places. With only one left, the second
        // character goes back to the record and out of the count, and is read again for the next
        // buffer.
        cgx_unread_character(context);
        --context.characters_read;
      }
      continue;
    }
    bytes[static_cast<std::size_t>(stored++)] = static_cast<unsigned char>(c);
  }
  // Counts characters taken from the records, dropped ones and both halves of a pair included, not
  // bytes stored; cgx_fill_buffer advances buffer_offset by it.
  context.buffer_count = context.characters_read;
  return Status::ok;
}

// Puts the first byte in the highest bits, whatever the machine's byte order: 0x00 0x21 0x0A 0x41
// becomes 0x00210A41. The words are zeroed first because the bytes are ORed in.
void pack_words(cgx_context& context, std::span<const unsigned char> bytes) {
  context.word_buffer.fill(0);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    context.word_buffer[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (24 - 8 * (i % 4));
}

Status fill_binary(cgx_context& context, std::span<unsigned char> bytes) {
  const auto got = std::fread(bytes.data(), 1, bytes.size(), context.stream);
  if (got < bytes.size()) {
    if (got == 0 && std::feof(context.stream)) return Status::premature_end_of_file;
    if (std::ferror(context.stream)) return Status::read_error;
    if (got == 0) return Status::premature_end_of_file;
    // A short read is still delivered, and the flag makes the next cgx_fill_buffer report the end.
    context.last_buffer = true;
  }
  context.buffer_count = static_cast<int>(got);
  context.buffer_bits = 8 * static_cast<int>(got);
  pack_words(context, bytes.first(got));
  return Status::ok;
}

Status cgx_read_text_chunk(cgx_context& context) {
  const int room = std::min(context.chunk_length - 1, input_buffer_words);
  int got = 0;
  while (got < room) {
    const int c = std::fgetc(context.stream);
    if (c == EOF) break;
    context.word_buffer[static_cast<std::size_t>(got++)] = static_cast<std::uint32_t>(c);
  }
  // A partial chunk is returned as good; the end or an error is reported by the call that gets
  // nothing.
  if (got == 0)
    return std::ferror(context.stream) ? Status::read_error : Status::premature_end_of_file;
  context.buffer_count = got;
  context.buffer_bits = 8 * got;
  return Status::ok;
}

}  // namespace

Status cgx_read_partition_word(cgx_context& context) {
  std::array<std::uint32_t, 1> word{};
  int taken = 0;
  std::uint32_t value = 0;
  while (taken < 16) {
    if (context.cbpont >= context.buffer_bits) {
      if (const auto status = cgx_fill_buffer(context); status != Status::ok) return status;
    }
    const int part = std::min(16 - taken, context.buffer_bits - context.cbpont);
    word[0] = cgx_get_bits(context.word_buffer, context.cbpont, part);
    value = (value << part) | word[0];
    context.cbpont += part;
    taken += part;
  }
  // The top bit says that another partition follows, the low 15 bits give this one's bytes: 0x8100
  // means 256 bytes, or 2048 bits, with more to come.
  context.more_partitions = (value & 0x8000U) != 0;
  context.partition_bits = 8 * static_cast<int>(value & 0x7FFFU);
  if (context.in_defaults) context.defaults_bits -= context.partition_bits + 16;
  return Status::ok;
}

DetectedFile cgm_detect_encoding(cgx_context& context, std::string_view path, std::FILE* stream) {
  DetectedFile result;
  context.read_error = false;
  // Only stdin is used as passed in; otherwise the path is opened here, and a failure closes just
  // what was opened here. On success the caller receives the open stream.
  const bool opened = stream != stdin;
  if (opened) stream = std::fopen(std::string(path).c_str(), "rb");
  if (!stream) {
    result.status = Status::open_failed;
    return result;
  }
  auto encoding = Encoding::unset;
  auto status = decide_encoding(stream, encoding);
  if (status == Status::ok && encoding == Encoding::character)
    status = cgx_detect_records(context, stream);
  // Detection has consumed bytes, so reading must restart at 0. Input that cannot seek, such as a
  // pipe on stdin, ends in seek_failed.
  if (status == Status::ok && std::fseek(stream, 0, SEEK_SET) != 0) status = Status::seek_failed;
  if (status != Status::ok) {
    if (opened) std::fclose(stream);
    result.status = status;
    return result;
  }
  result.encoding = encoding;
  result.stream = stream;
  return result;
}

int cgx_seek(std::FILE* stream, long offset, int origin) {
  return std::fseek(stream, offset, origin);
}

void cgx_input_setup(cgx_context& context) {
  context.buffer_bits = 8 * context.chunk_length;
  context.cbpont = context.buffer_bits;
  context.partition_bits = 0;
  context.more_partitions = false;
  context.last_buffer = false;
  if (context.encoding == Encoding::character && context.record_buffer.empty()) {
    context.record_buffer.assign(static_cast<std::size_t>(context.record_size), 0);
  }
}

Status cgx_fill_buffer(cgx_context& context) {
  if (context.last_buffer) return Status::premature_end_of_file;
  if (!context.stream) return Status::read_error;
  // The offset moves past the previous buffer. Clearing the count right after keeps a failed fill
  // from adding it twice.
  context.buffer_offset += context.buffer_count;
  context.buffer_count = 0;
  std::array<unsigned char, 4 * largest_buffer_words> bytes{};
  const auto chunk =
      static_cast<std::size_t>(std::clamp(context.chunk_length, 4, 4 * largest_buffer_words));
  auto status = Status::ok;
  switch (context.encoding) {
    case Encoding::binary: status = fill_binary(context, std::span(bytes).first(chunk)); break;
    case Encoding::character:
      status = cgx_fill_characters(context, std::span(bytes).first(chunk));
      if (status == Status::ok) {
        pack_words(context, std::span(bytes).first(chunk));
        context.buffer_bits = 8 * static_cast<int>(chunk);
      }
      break;
    case Encoding::clear_text: status = cgx_read_text_chunk(context); break;
    case Encoding::unset: status = Status::encoding_not_supported; break;
  }
  if (status != Status::ok) return status;
  // Reached only after a successful fill. cgx_fill_characters relies on cbrecn staying 0 until
  // then to know the first buffer.
  context.cbpont = 0;
  ++context.cbrecn;
  return Status::ok;
}

// Joins two words so that a field may cross between them: offset 28 and width 8 over 0x0000000A
// and 0xB0000000 give 0xAB. The second word is touched only when needed, so a field ending in the
// last word does not read past it. width must be 1 to 32, since 0 would shift by 64.
std::uint32_t cgx_get_bits(std::span<const std::uint32_t> words, int offset, int width) {
  const auto word = static_cast<std::size_t>(offset / 32);
  const int bit = offset % 32;
  std::uint64_t pair = static_cast<std::uint64_t>(words[word]) << 32;
  if (bit + width > 32) pair |= words[word + 1];
  const auto shifted = pair << bit;
  return static_cast<std::uint32_t>(shifted >> (64 - width));
}

// Answers the number of values read, or a failed status as a number; cgx_align_data takes a
// negative result for the latter.
int cgx_read_bits(cgx_context& context, int width, std::span<std::uint32_t> values) {
  int read = 0;
  for (auto& value : values) {
    std::uint64_t field = 0;
    int needed = width;
    while (needed > 0) {
      // A used-up partition is renewed in mid-field: 16 bits with 8 left take 8, read the
      // partition word, then take 8 more. With no further partition, only the complete values are
      // counted and a begun field is lost.
      if (context.partition_bits == 0) {
        if (!context.more_partitions) return read;
        if (const auto status = cgx_read_partition_word(context); status != Status::ok)
          return static_cast<int>(status);
        continue;
      }
      if (context.cbpont >= context.buffer_bits) {
        if (const auto status = cgx_fill_buffer(context); status != Status::ok)
          return static_cast<int>(status);
      }
      const int part =
          std::min({needed, context.partition_bits, context.buffer_bits - context.cbpont});
      field = (field << part) | cgx_get_bits(context.word_buffer, context.cbpont, part);
      context.cbpont += part;
      context.partition_bits -= part;
      needed -= part;
    }
    value = static_cast<std::uint32_t>(field);
    ++read;
  }
  return read;
}

Status cgx_align_data(cgx_context& context) {
  if (context.encoding != Encoding::binary) return Status::ok;
  const int extra = context.cbpont % context.alignment_bits;
  if (extra == 0) return Status::ok;
  std::array<std::uint32_t, 1> discarded{};
  // Read rather than stepped over, so that partition_bits falls too; a partition that ends first
  // is no error. At position 40 with 16-bit alignment, 8 bits are discarded.
  const int got = cgx_read_bits(context, context.alignment_bits - extra, discarded);
  return got < 0 ? static_cast<Status>(got) : Status::ok;
}

// A peek may still refill the buffer and reset cbpont, so callers add their 8 after it.
// partition_bits is not touched.
int cgx_next_byte(cgx_context& context, Status& status, bool peek) {
  if (context.cbpont >= context.buffer_bits) {
    status = cgx_fill_buffer(context);
    if (status != Status::ok) return -1;
  }
  const auto byte = static_cast<int>(cgx_get_bits(context.word_buffer, context.cbpont, 8));
  if (!peek) context.cbpont += 8;
  return byte;
}

int cgx_next_text_character(cgx_context& context, Status& status, bool peek) {
  if (context.cbpont >= context.buffer_bits) {
    status = cgx_fill_buffer(context);
    if (status != Status::ok) return -1;
  }
  // Clear text stores one character per word, so the position is a word index and not a bit field:
  // cbpont 24 is word 3.
  const auto c =
      static_cast<int>(context.word_buffer[static_cast<std::size_t>(context.cbpont / 8)]);
  if (!peek) context.cbpont += 8;
  return c;
}

}  // namespace zor::cgm
