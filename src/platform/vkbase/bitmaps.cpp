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

  /// The lowest bit from `start` on that is set once `flip` has been applied.
  [[nodiscard]] std::int32_t first(std::int32_t start, Word flip) const {
    if (start > bitmap_highest_bit) return 0;
    const auto place = static_cast<std::size_t>(std::max(start, 1) - 1);
    auto index = place / word_bits;
    const Word past = beyond ^ flip;
    const Page* page = held(index / page_words);
    auto found =
        ((page ? (*page)[index % page_words] : beyond) ^ flip) & (all_set << place % word_bits);
    while (found == 0 && ++index < length) {
      const auto page_number = index / page_words;
      page = held(page_number);
      if (!page && past != 0) {
        found = past;
      } else if (!page) {
        index = (page_number + 1) * page_words - 1;  // the page's last word
      } else {
        const auto end = std::min((page_number + 1) * page_words, length);
        for (; found == 0 && index < end; ++index)
          found = (*page)[index % page_words] ^ flip;
        --index;  // the word found, or the last one read
      }
    }
    if (found == 0) found = past;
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
/// one; a page of `to` is let go where `from` holds none and the result does not hang on `to`.
Status combine(Bitmap from, Bitmap to, auto operation) {
  const auto* source = bitmaps.find(from);
  auto* target = bitmaps.find(to);
  if (!source || !target) return Status::failed;
  const Word source_beyond = source->beyond;
  const bool beyond_decides =
      operation(source_beyond, Word{0}) == operation(source_beyond, all_set);
  const auto page_count = std::max(source->pages.size(), target->pages.size());
  target->pages.resize(page_count);
  for (std::size_t page = 0; page < page_count; ++page) {
    const Page* source_words = source->held(page);
    auto& target_words = target->pages[page];
    if (!source_words && (!target_words || beyond_decides)) {
      target_words.reset();
      continue;
    }
    if (!target_words) target_words = page_of(target->beyond);
    auto& words = *target_words;
    if (source_words) {
      for (std::size_t i = 0; i < page_words; ++i)
        words[i] = operation((*source_words)[i], words[i]);
    } else {
      for (auto& word : words)
        word = operation(source_beyond, word);
    }
  }
  while (!target->pages.empty() && !target->pages.back())
    target->pages.pop_back();
  target->length = std::max(source->length, target->length);
  target->beyond = operation(source_beyond, target->beyond);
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
  auto* bits = bitmaps.find(bitmap);
  if (!bits) return Status::failed;
  bits->pages.clear();
  bits->beyond = 0;
  return Status::ok;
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
