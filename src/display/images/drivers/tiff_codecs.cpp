/*
 * Unpacks PackBits and LZW byte strings and packs PackBits ones. The caller owns the state:
 * PackBitsRoom carries the output bound and the count written, LzwDecoder the tables and the
 * output limit, so imgPackBitsRoom and imgLzwPrepare set the bounds before a decode. In an LZW
 * decode, CodeReader cuts the input into codes and an LzwStream turns them into bytes, one stream
 * after another, all adding to a single output count.
 */
#include "display/images/drivers/tiff_codecs.h"

#include <algorithm>

#include "display/images/record/allocation.h"
#include "raster/library/messages.h"

namespace zor::images {
namespace {

constexpr std::int32_t clear_code = 256;
constexpr std::int32_t end_code = 257;
constexpr std::int32_t first_free_code = 258;
constexpr std::int32_t table_entries = 4096;
constexpr int widest_code = 12;
constexpr std::int64_t packbits_longest = 128;

// The result is always false, which makes the caller's conditional yield -1.
bool packbits_overrun() {
  raster::imgInform("PackBitsDecode Error: Strip Buffer Overrun\n");
  return false;
}

/// Takes codes from a byte string, most significant bit first.
class CodeReader {
 public:
  explicit CodeReader(std::span<const std::uint8_t> input) : input_(input) {}
  /// The next code of `width` bits; end_code, with the message, when the input ends inside it.
  std::int32_t next(int width) {
    const std::uint64_t total = std::uint64_t{input_.size()} * 8;
    if (bit_ + static_cast<std::uint64_t>(width) > total) {
      raster::imgInform("END-OF-INFORMATION code is missing\n");
      // Moving to the end makes more_streams false, so the made-up end code also ends the whole
      // decode.
      bit_ = total;
      return end_code;
    }
    std::uint32_t code = 0;
    for (int taken = 0; taken < width;) {
      const std::uint32_t byte = input_[bit_ / 8];
      const int used = static_cast<int>(bit_ % 8);
      const int take = std::min(8 - used, width - taken);
      // A code is gathered from the high end of each byte. With 9 bits wanted at bit 9, the first
      // pass takes the low 7 bits of byte 1 and the second the top 2 bits of byte 2.
      code = (code << take) | ((byte >> (8 - used - take)) & ((1U << take) - 1));
      taken += take;
      bit_ += static_cast<std::uint64_t>(take);
    }
    return static_cast<std::int32_t>(code);
  }
  void align() { bit_ = (bit_ + 7) / 8 * 8; }
  /// Whether a further stream may follow: more than four bytes are left.
  [[nodiscard]] bool more_streams() const { return bit_ / 8 + 4 < input_.size(); }

 private:
  std::span<const std::uint8_t> input_;
  std::uint64_t bit_ = 0;
};

enum class StreamEnd { more, done, damaged };

/// Decodes one stream, from its clear code to its end code, the end of the input or of the room.
class LzwStream {
 public:
  LzwStream(LzwDecoder& lzw, CodeReader& codes, std::span<std::uint8_t> output, std::int64_t& count)
      : lzw_(lzw), codes_(codes), output_(output), count_(count) {}

  StreamEnd run(bool first) {
    // The first stream must open with a clear code, so empty input counts as damaged. After an
    // earlier stream, anything else is taken as trailing bytes and ends the decode normally.
    if (next() != clear_code) return first ? StreamEnd::damaged : StreamEnd::done;
    for (;;) {
      // Just after a clear code: the table holds the single bytes, the first code is one.
      width_ = 9;
      mask_ = 511;
      next_free_ = first_free_code;
      std::int32_t code = next();
      if (code == end_code) return StreamEnd::more;
      if (code == clear_code) continue;
      if (code > 255) return StreamEnd::damaged;
      // Checked only after a clear code; a string that overruns the limit in between is cut by
      // `put`.
      if (count_ >= limit()) return StreamEnd::done;
      put(static_cast<std::uint8_t>(code));
      old_ = code;
      first_char_ = static_cast<std::uint8_t>(code);
      for (code = next(); code != clear_code; code = next()) {
        if (code == end_code) return StreamEnd::more;
        if (!take(code)) return StreamEnd::damaged;
      }
    }
  }

 private:
  [[nodiscard]] std::int64_t limit() const {
    return std::min<std::int64_t>(lzw_.outputLimit, static_cast<std::int64_t>(output_.size()));
  }
  std::int32_t next() {
    // The width grows one entry early: once next_free_ reaches 511 the next code is read with 10
    // bits, although 511 itself would fit in 9. The same happens at 1023 and 2047, and 12 bits is
    // the widest.
    if (next_free_ >= mask_ && width_ < widest_code) {
      ++width_;
      mask_ = 2 * mask_ + 1;
    }
    return codes_.next(width_);
  }
  // Counts bytes beyond the limit without storing them; imgLzwDecode clamps the count afterwards.
  void put(std::uint8_t byte) {
    if (count_ < limit()) output_[static_cast<std::size_t>(count_)] = byte;
    ++count_;
  }
  // Writes the string for `code`, then adds the previous string plus this one's first byte as a
  // new entry. The clear and end codes never get here, as `run` filters them out.
  bool take(std::int32_t code) {
    if (code > next_free_ || old_ < 0) return false;
    std::size_t depth = 0;
    std::int32_t walk = code;
    // The code may name the entry about to be made, which is the previous string followed by its
    // own first byte. After code 65, code 258 writes 65 65 and then becomes the entry (65, 65).
    if (code == next_free_) {
      lzw_.stack[depth++] = first_char_;
      walk = old_;
    }
    // Following prefixes yields the string backwards, hence the stack. Each prefix is older than
    // its entry, so the walk ends at a single byte.
    while (walk >= first_free_code) {
      lzw_.stack[depth++] = lzw_.suffix[static_cast<std::size_t>(walk)];
      walk = lzw_.prefix[static_cast<std::size_t>(walk)];
    }
    first_char_ = static_cast<std::uint8_t>(walk);
    lzw_.stack[depth++] = first_char_;
    while (depth > 0)
      put(lzw_.stack[--depth]);
    // With the table full only a clear or end code may follow; another code still has its bytes
    // put but ends the stream as damaged.
    if (next_free_ >= table_entries) return false;
    lzw_.prefix[static_cast<std::size_t>(next_free_)] = static_cast<std::int16_t>(old_);
    lzw_.suffix[static_cast<std::size_t>(next_free_)] = first_char_;
    ++next_free_;
    old_ = code;
    return true;
  }

  LzwDecoder& lzw_;
  CodeReader& codes_;
  std::span<std::uint8_t> output_;
  std::int64_t& count_;
  int width_ = 9;
  std::int32_t mask_ = 511;
  std::int32_t next_free_ = 0;
  std::int32_t old_ = -1;
  std::uint8_t first_char_ = 0;
};

}  // namespace

std::int64_t imgPackBitsRoom(PackBitsRoom& state, std::int64_t size) { return state.room = size; }

// A header of 0 to 127 copies the next header + 1 bytes, -1 to -127 repeats one byte 1 - header
// times, and -128 is passed over: 0xFE is -2, so three copies. Both bounds are checked before a
// group is written, so on -1 `written` covers the whole groups before the bad one.
int imgPackBitsDecode(PackBitsRoom& state, std::span<const std::uint8_t> input,
                      std::span<std::uint8_t> output) {
  const std::int64_t room = std::min<std::int64_t>(state.room, std::ssize(output));
  std::int64_t& written = state.written;
  written = 0;
  std::size_t at = 0;
  while (at < input.size()) {
    const auto header = static_cast<std::int8_t>(input[at++]);
    if (header == -128) continue;
    const bool run = header < 0;
    const std::int64_t length = run ? 1 - header : header + 1;
    const std::size_t taken = run ? 1 : static_cast<std::size_t>(length);
    if (input.size() - at < taken || written + length > room) return packbits_overrun() ? 0 : -1;
    const auto to = output.begin() + written;
    if (run)
      std::fill_n(to, length, input[at]);
    else
      std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at), length, to);
    at += taken;
    written += length;
  }
  return 0;
}

std::vector<std::uint8_t> imgPackBitsEncode(std::span<const std::uint8_t> input) {
  std::vector<std::uint8_t> out;
  std::size_t literal = 0;  // where the open literal group's header is, when `open`
  bool open = false;
  const auto run_at = [&](std::size_t i) {
    std::size_t c = 1;
    while (i + c < input.size() && input[i + c] == input[i])
      ++c;
    return c;
  };
  const auto add_literal = [&](std::uint8_t byte) {
    if (!open) {
      literal = out.size();
      out.push_back(0xFF);  // the header is counted up from -1 below
      open = true;
    }
    out.push_back(byte);
    // A group of n bytes has header n - 1; one byte gives 0. At 128 bytes the group closes and the
    // next literal opens another.
    out[literal] = static_cast<std::uint8_t>(out.size() - literal - 2);
    if (out.size() - literal - 1 == packbits_longest) open = false;
  };
  for (std::size_t i = 0; i < input.size();) {
    std::size_t c = run_at(i);
    const std::size_t held = open ? out.size() - literal - 1 : 0;
    // A pair between literals is cheaper inside the open group: a b b c becomes 03 a b b c, five
    // bytes, against six for 00 a FF b 00 c. The bound on `held` keeps the group below 128 after
    // both bytes.
    if (c == 2 && open && held < 126 && (i + 2 >= input.size() || run_at(i + 2) == 1)) {
      add_literal(input[i]);
      add_literal(input[i]);
      i += 2;
      continue;
    }
    if (c == 1) {
      add_literal(input[i++]);
      continue;
    }
    open = false;
    const std::uint8_t byte = input[i];
    i += c;
    // Long runs go out in pieces of 128: 300 equal bytes become 128, 128 and 44. From 129 a single
    // byte is left, which opens a literal group that later bytes can join.
    for (; c > static_cast<std::size_t>(packbits_longest); c -= packbits_longest)
      out.insert(out.end(), {static_cast<std::uint8_t>(-127), byte});
    if (c >= 2)
      out.insert(out.end(), {static_cast<std::uint8_t>(1 - static_cast<int>(c)), byte});
    else
      add_literal(byte);
  }
  return out;
}

int imgLzwPrepare(LzwDecoder& lzw, std::int64_t limit) {
  // An empty `prefix` stands for all three tables being absent, so a partial allocation is
  // released as a whole. Later calls keep the tables and change only the limit.
  if (lzw.prefix.empty()) {
    if (!allocate(lzw.prefix, table_entries) || !allocate(lzw.suffix, table_entries) ||
        !allocate(lzw.stack, table_entries + 1)) {
      imgLzwRelease(lzw);
      return -1;
    }
  }
  lzw.outputLimit = limit;
  return 0;
}

void imgLzwRelease(LzwDecoder& lzw) {
  release(lzw.prefix);
  release(lzw.suffix);
  release(lzw.stack);
}

std::int64_t imgLzwDecode(LzwDecoder& lzw, std::span<const std::uint8_t> input,
                          std::span<std::uint8_t> output) {
  if (lzw.prefix.empty()) return -1;
  CodeReader codes(input);
  std::int64_t count = 0;
  for (bool first = true;; first = false) {
    // A new LzwStream resets the codes but not the tables; old entries do no harm, since codes
    // above next_free_ are refused. Sharing `count` makes each stream write on where the last one
    // stopped.
    LzwStream stream(lzw, codes, output, count);
    const StreamEnd end = stream.run(first);
    if (end == StreamEnd::damaged) return -1;
    const std::int64_t written = std::min(count, lzw.outputLimit);
    if (end == StreamEnd::done) return written;
    // A following stream starts on a byte boundary, so the rest of the end code's last byte is
    // dropped.
    codes.align();
    if (!codes.more_streams()) return written;
    count = written;
  }
}

}  // namespace zor::images
