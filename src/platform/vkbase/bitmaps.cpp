#include "platform/vkbase/bitmaps.h"

#include <bit>
#include <functional>
#include <limits>
#include <vector>

#include "support/bytes.h"

namespace zor {
namespace {

using Word = std::uint64_t;
constexpr std::size_t word_bits = std::numeric_limits<Word>::digits;
constexpr Word all_set = ~Word{0};

/// Bit n lies at place n - 1.
struct Bits {
  std::vector<Word> words;
  Word beyond = 0;  ///< Every word past the last: 0 or `all_set`.

  [[nodiscard]] Word word(std::size_t index) const {
    return index < words.size() ? words[index] : beyond;
  }

  /// The lowest bit from `start` on that is set once `flip` has been applied.
  [[nodiscard]] std::int32_t first(std::int32_t start, Word flip) const {
    const auto place = static_cast<std::size_t>(std::max(start, 1) - 1);
    auto index = place / word_bits;
    auto found = (word(index) ^ flip) & (all_set << place % word_bits);
    while (found == 0 && index < words.size())
      found = word(++index) ^ flip;
    const auto bit = index * word_bits + static_cast<std::size_t>(std::countr_zero(found)) + 1;
    return found != 0 && bit <= static_cast<std::size_t>(bitmap_highest_bit)
               ? static_cast<std::int32_t>(bit)
               : 0;
  }
};

HandleTable<Bitmap, Bits> bitmaps;

const Bits& contents(Bitmap bitmap) {
  static const Bits nothing;
  const auto* bits = bitmaps.find(bitmap);
  return bits ? *bits : nothing;
}

Status combine(Bitmap from, Bitmap to, auto operation) {
  const auto* source = bitmaps.find(from);
  auto* target = bitmaps.find(to);
  if (!source || !target) return Status::failed;
  target->words.resize(std::max(source->words.size(), target->words.size()), target->beyond);
  for (std::size_t i = 0; i < target->words.size(); ++i) {
    target->words[i] = operation(source->word(i), target->words[i]);
  }
  target->beyond = operation(source->beyond, target->beyond);
  return Status::ok;
}

}  // namespace

Owned<Bitmap> BITCRE() { return Owned(bitmaps.emplace()); }

Status BITCLS(Bitmap bitmap) { return status_of(bitmaps.remove(bitmap) != nullptr); }

Status BITSET(Bitmap bitmap, std::int32_t bit, bool value) {
  auto* bits = bitmaps.find(bitmap);
  if (!bits || bit < 1 || bit > bitmap_highest_bit) return Status::failed;
  if (BITGET(bitmap, bit) == value) return Status::ok;
  const auto place = static_cast<std::size_t>(bit - 1);
  const auto index = place / word_bits;
  if (index >= bits->words.size()) bits->words.resize(index + 1, bits->beyond);
  bits->words[index] ^= Word{1} << place % word_bits;
  return Status::ok;
}

bool BITGET(Bitmap bitmap, std::int32_t bit) {
  if (bit < 1 || bit > bitmap_highest_bit) return false;
  const auto place = static_cast<std::size_t>(bit - 1);
  return (contents(bitmap).word(place / word_bits) >> place % word_bits & 1) != 0;
}

std::int32_t BITNXT(Bitmap bitmap, std::int32_t start) { return contents(bitmap).first(start, 0); }

std::int32_t BITLOW(Bitmap bitmap) { return contents(bitmap).first(1, all_set); }

std::int32_t BITCNT(Bitmap bitmap, std::int32_t last) {
  const auto& bits = contents(bitmap);
  const auto places = static_cast<std::size_t>(std::max(last, 0));
  const auto whole_words = places / word_bits;
  std::int32_t count = std::popcount(bits.word(whole_words) & ~(all_set << places % word_bits));
  for (std::size_t i = 0; i < whole_words; ++i)
    count += std::popcount(bits.word(i));
  return count;
}

Status BITCLR(Bitmap bitmap) {
  return combine(bitmap, bitmap, [](Word, Word) { return Word{0}; });
}

Status BITNOT(Bitmap bitmap) {
  return combine(bitmap, bitmap, [](Word word, Word) { return ~word; });
}

Status BITCPY(Bitmap from, Bitmap to) {
  return combine(from, to, [](Word word, Word) { return word; });
}

Status BITOR(Bitmap from, Bitmap to) { return combine(from, to, std::bit_or<>()); }

Status BITAND(Bitmap from, Bitmap to) { return combine(from, to, std::bit_and<>()); }

Status BITWTR(VFile file, std::int32_t record, Bitmap bitmap) {
  const auto* bits = bitmaps.find(bitmap);
  if (!bits) return Status::failed;
  std::string bytes;
  ByteWriter out(bytes, std::endian::big);
  out.write(bits->beyond);
  for (const auto word : bits->words)
    out.write(word);
  return VWRITR(file, record, bytes);
}

RecordStatus BITRDR(VFile file, std::int32_t record, Bitmap bitmap) {
  auto* target = bitmaps.find(bitmap);
  if (!target) return RecordStatus::failed;
  std::string bytes;
  if (const auto status = VREADR(file, record, bytes); status != RecordStatus::ok) return status;
  ByteReader in(bytes, std::endian::big);
  Bits bits{.beyond = in.read<Word>()};
  while (in.remaining() > 0)
    bits.words.push_back(in.read<Word>());
  if (!in.ok() || (bits.beyond != 0 && bits.beyond != all_set)) return RecordStatus::failed;
  *target = std::move(bits);
  return RecordStatus::ok;
}

}  // namespace zor
