/*
 * Keeps the glyphs of all fonts in one ring, finds them through an index and counts them per font
 * context. A font must be selected before a glyph is looked up or stored; storing relies on it
 * without a check. When the pool runs short, the allocator calls back into the eviction code, so
 * any charge taken through it can remove glyphs and contexts. List iterators survive splicing,
 * which lets the index and large_ hold them until the glyph is erased.
 */
#include "fonts/manager/character_cache.h"

#include <algorithm>

namespace zor::fonts {

CharacterCache::CharacterCache(Pool& pool)
    : pool_(pool),
      allocator_(
          pool,
          [this] {
            if (characters_.empty()) return false;
            fm_cache_evict(std::prev(characters_.end()));
            return true;
          },
          [this] {
            // The iterator goes by value, since the eviction resets large_ itself.
            if (large_) fm_cache_evict(*large_);
          }) {}

FontStatus CharacterCache::fm_cache_open() {
  if (open_) return FontStatus::cache_refused;
  current_ = nullptr;
  character_head_ = PoolCharge::take(pool_, ring_head_bytes);
  if (!character_head_) return FontStatus::cache_refused;
  context_head_ = PoolCharge::take(pool_, ring_head_bytes);
  if (!context_head_) {
    // Clears the first charge, so a refused open holds nothing and can be tried again.
    character_head_ = {};
    return FontStatus::cache_refused;
  }
  large_.reset();
  open_ = true;
  return FontStatus::ok;
}

void CharacterCache::fm_cache_close() {
  if (!open_) return;
  current_ = nullptr;
  while (!contexts_.empty())
    fm_drop_font(std::prev(contexts_.end()));
  character_head_ = {};
  context_head_ = {};
  open_ = false;
}

CharacterCache::ContextRing::iterator CharacterCache::context_of(std::uint64_t serial) {
  return std::ranges::find(contexts_, serial, &FontContext::serial);
}

void CharacterCache::fm_cache_evict(CharacterRing::iterator glyph) {
  if (large_ && *large_ == glyph) large_.reset();
  // The key and the context are read from the glyph, so both lookups must come before it is
  // erased.
  index_.erase(key_of(*glyph));
  const auto context = context_of(glyph->font);
  characters_.erase(glyph);
  if (context == contexts_.end()) return;
  // The current context stays even at a count of 0, because current_ points to it and the next
  // glyph stored will be counted there.
  if (--context->count == 0 && &*context != current_) fm_drop_font(context);
}

void CharacterCache::fm_drop_font(ContextRing::iterator context) {
  if (&*context == current_) current_ = nullptr;
  const std::uint64_t serial = context->serial;
  for (auto glyph = characters_.begin(); glyph != characters_.end();) {
    if (glyph->font != serial) {
      ++glyph;
      continue;
    }
    // Erased here rather than through fm_cache_evict, which would drop this same context again
    // when its count reached 0.
    if (large_ && *large_ == glyph) large_.reset();
    index_.erase(key_of(*glyph));
    glyph = characters_.erase(glyph);
  }
  contexts_.erase(context);
}

FontStatus CharacterCache::fm_select_font(const FontSpec& spec) {
  if (current_ && current_->spec == spec) return FontStatus::ok;
  if (current_ && current_->count == 0) fm_drop_font(context_of(current_->serial));
  // Cleared before the charge below, so evictions it causes may drop the old context too; if the
  // charge fails, no font is current and find returns null.
  current_ = nullptr;
  auto context = std::ranges::find(contexts_, spec, &FontContext::spec);
  if (context != contexts_.end()) {
    contexts_.splice(contexts_.begin(), contexts_, context);
  } else {
    auto charge = PoolCharge::take(allocator_, font_context_bytes);
    if (!charge) return FontStatus::no_font_context;
    contexts_.push_front({next_serial_++, 0, spec, std::move(charge)});
  }
  // Glyphs with the flag clear form a run at the front, since storing or first use puts them
  // there. The loop can therefore stop at the first set flag: clear, clear, set, set needs two
  // changes.
  for (Glyph& glyph : characters_) {
    if (glyph.recent) break;
    glyph.recent = true;
  }
  current_ = &contexts_.front();
  return FontStatus::ok;
}

void CharacterCache::drop_font_of(const FontSpec& spec) {
  const auto context = std::ranges::find(contexts_, spec, &FontContext::spec);
  if (context != contexts_.end()) fm_drop_font(context);
}

const Glyph* CharacterCache::find(std::uint16_t code, std::int16_t requested) {
  if (!current_) return nullptr;
  const auto found = index_.find(Key{current_->serial, code, requested});
  if (found == index_.end()) return nullptr;
  const auto glyph = found->second;
  // Only the first use after a change of font moves a glyph; later hits leave the order alone.
  if (glyph->recent) {
    glyph->recent = false;
    characters_.splice(characters_.begin(), characters_, glyph);
  }
  return &*glyph;
}

const Glyph* CharacterCache::fm_cache_char(Glyph glyph, std::uint16_t code, std::int16_t requested,
                                           std::size_t large_threshold) {
  // A negative size is raised to 0 first, as converting it to size_t would make it huge and mark
  // the glyph as large. A glyph with only an outline counts as 0 bytes.
  const auto bytes = static_cast<std::size_t>(std::max(glyph.image_bytes(), 0));
  glyph.recent = false;
  glyph.code = code;
  glyph.requested = requested;
  glyph.font = current_->serial;
  characters_.push_front(std::move(glyph));
  if (bytes > large_threshold) large_ = characters_.begin();
  // Reads the font, code and width set above. The index holds one glyph per key, so store only
  // after find has missed.
  index_[key_of(characters_.front())] = characters_.begin();
  ++current_->count;
  return &characters_.front();
}

// Other contexts go with their last glyph; the current one stays selected with a count of 0.
void CharacterCache::fm_cache_flush() {
  while (!characters_.empty())
    fm_cache_evict(std::prev(characters_.end()));
}

}  // namespace zor::fonts
