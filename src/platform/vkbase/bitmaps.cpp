#include "platform/vkbase/bitmaps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "support/bytes.h"

namespace zor {
namespace {

using Word = std::uint64_t;
constexpr std::size_t word_bits = std::numeric_limits<Word>::digits;
constexpr Word all_set = ~Word{0};

/// Words are held in pages of this many, each only once a bit of it differs from `beyond`: a
/// bitmap takes memory for the bits it has, not for the highest of them.
constexpr std::size_t page_words = 1024;
using Page = std::array<Word, page_words>;

std::unique_ptr<Page> page_of(Word filling) {
  auto page = std::make_unique_for_overwrite<Page>();
  page->fill(filling);
  return page;
}

/// Bit n lies at place n - 1, in word (n - 1) / 64, which lies in page word / `page_words`.
/// A page not held reads as `beyond` throughout.
struct Bits {
  std::vector<std::unique_ptr<Page>> pages;
  /// The words of the record form; every word past them is `beyond`, in a page held or not.
  std::size_t length = 0;
  Word beyond = 0;  ///< Every word past the last: 0 or `all_set`.

  [[nodiscard]] const Page* held(std::size_t page) const {
    return page < pages.size() ? pages[page].get() : nullptr;
  }

  [[nodiscard]] Word word(std::size_t index) const {
    const Page* page = held(index / page_words);
    return page ? (*page)[index % page_words] : beyond;
  }

  /// The word, held from now on so that it may differ from `beyond`.
  [[nodiscard]] Word& word_to_change(std::size_t index) {
    const auto page = index / page_words;
    if (page >= pages.size()) pages.resize(page + 1);
    if (!pages[page]) pages[page] = page_of(beyond);
    length = std::max(length, index + 1);
    return (*pages[page])[index % page_words];
  }

  /// The first word from `index` on that is not 0 once `flip` has been applied, or `length` when
  /// every word up to there is.
  [[nodiscard]] std::size_t first_word(std::size_t index, Word flip) const {
    while (index < length) {
      const auto page = index / page_words;
      const auto page_end = std::min((page + 1) * page_words, length);
      if (const Page* words = held(page)) {
        for (; index < page_end; ++index) {
          if (((*words)[index % page_words] ^ flip) != 0) return index;
        }
      } else {
        if ((beyond ^ flip) != 0) return index;
        index = page_end;
      }
    }
    return index;
  }

  /// The lowest bit from `start` on that is set once `flip` has been applied.
  [[nodiscard]] std::int32_t first(std::int32_t start, Word flip) const {
    if (start > bitmap_highest_bit) return 0;
    const auto place = static_cast<std::size_t>(std::max(start, 1) - 1);
    auto index = place / word_bits;
    auto found = (word(index) ^ flip) & (all_set << place % word_bits);
    if (found == 0) {
      index = first_word(index + 1, flip);
      found = word(index) ^ flip;
    }
    const auto bit = index * word_bits + static_cast<std::size_t>(std::countr_zero(found)) + 1;
    return found != 0 && bit <= static_cast<std::size_t>(bitmap_highest_bit)
               ? static_cast<std::int32_t>(bit)
               : 0;
  }

  /// How many bits of the words before `end` are set.
  [[nodiscard]] std::int64_t count_before(std::size_t end) const {
    std::int64_t count = 0;
    for (std::size_t page = 0; page * page_words < end; ++page) {
      const auto words = std::min(end - page * page_words, page_words);
      if (const Page* held_words = held(page)) {
        for (std::size_t i = 0; i < words; ++i)
          count += std::popcount((*held_words)[i]);
      } else {
        count += std::popcount(beyond) * static_cast<std::int64_t>(words);
      }
    }
    return count;
  }
};

HandleTable<Bitmap, Bits> bitmaps;

const Bits& contents(Bitmap bitmap) {
  static const Bits nothing;
  const auto* bits = bitmaps.find(bitmap);
  return bits ? *bits : nothing;
}

/// `to` made `operation(from, to)`, word by word. A page comes to be held only where either holds
/// one, and is let go once it reads as the new `beyond` throughout.
Status combine(Bitmap from, Bitmap to, auto operation) {
  const auto* source = bitmaps.find(from);
  auto* target = bitmaps.find(to);
  if (!source || !target) return Status::failed;
  const Word source_beyond = source->beyond;
  const Word beyond = operation(source_beyond, target->beyond);
  const auto page_count = std::max(source->pages.size(), target->pages.size());
  target->pages.resize(page_count);
  for (std::size_t page = 0; page < page_count; ++page) {
    const Page* source_words = source->held(page);
    auto& target_words = target->pages[page];
    if (!source_words && !target_words) continue;
    if (!target_words) target_words = page_of(target->beyond);
    Word differing = 0;
    for (std::size_t i = 0; i < page_words; ++i) {
      auto& word = (*target_words)[i];
      word = operation(source_words ? (*source_words)[i] : source_beyond, word);
      differing |= word ^ beyond;
    }
    if (differing == 0) target_words.reset();
  }
  while (!target->pages.empty() && !target->pages.back())
    target->pages.pop_back();
  target->length = std::max(source->length, target->length);
  target->beyond = beyond;
  return Status::ok;
}

}  // namespace

Owned<Bitmap> BITCRE() { return Owned(bitmaps.emplace()); }

Status BITCLS(Bitmap bitmap) { return status_of(bitmaps.remove(bitmap) != nullptr); }

Status BITSET(Bitmap bitmap, std::int32_t bit, bool value) {
  auto* bits = bitmaps.find(bitmap);
  if (!bits || bit < 1 || bit > bitmap_highest_bit) return Status::failed;
  const auto place = static_cast<std::size_t>(bit - 1);
  const auto index = place / word_bits;
  const Word mask = Word{1} << place % word_bits;
  if (((bits->word(index) & mask) != 0) != value) bits->word_to_change(index) ^= mask;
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
  const auto places = static_cast<std::size_t>(std::clamp(last, 0, bitmap_highest_bit));
  const auto whole_words = places / word_bits;
  const auto count = bits.count_before(whole_words) +
                     std::popcount(bits.word(whole_words) & ~(all_set << places % word_bits));
  return static_cast<std::int32_t>(count);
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
  bytes.reserve((bits->length + 1) * sizeof(Word));
  ByteWriter out(bytes, std::endian::big);
  out.write(bits->beyond);
  for (std::size_t i = 0; i < bits->length; ++i)
    out.write(bits->word(i));
  return VWRITR(file, record, bytes);
}

RecordStatus BITRDR(VFile file, std::int32_t record, Bitmap bitmap) {
  auto* target = bitmaps.find(bitmap);
  if (!target) return RecordStatus::failed;
  std::string bytes;
  if (const auto status = VREADR(file, record, bytes); status != RecordStatus::ok) return status;
  ByteReader in(bytes, std::endian::big);
  Bits bits{.beyond = in.read<Word>()};
  if (!in.ok() || (bits.beyond != 0 && bits.beyond != all_set)) return RecordStatus::failed;
  std::size_t words = 0;
  for (; in.remaining() > 0; ++words) {
    if (const auto word = in.read<Word>(); word != bits.beyond) bits.word_to_change(words) = word;
  }
  if (!in.ok()) return RecordStatus::failed;
  bits.length = words;
  *target = std::move(bits);
  return RecordStatus::ok;
}

}  // namespace zor
