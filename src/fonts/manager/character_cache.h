// The character cache: every character made is kept in pool 0 under its font context, code and
// requested escapement, most recently used first, until pool 0 needs the room. A font context is
// one font specification; it lives while it is current or has characters cached.
//
// A requested escapement centres the character in that width and becomes its escapement, so the
// same code asked for in two widths is two characters. Lookup is by (font context, code,
// requested escapement) through an index; the ring keeps the order of eviction.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

#include "fonts/manager/font_spec.h"
#include "fonts/manager/pools.h"
#include "fonts/raster/records.h"

namespace zor::fonts {

inline constexpr std::size_t ring_head_bytes = 8;
inline constexpr std::size_t font_context_bytes = 1152;

struct FontContext {
  std::uint64_t serial = 0;
  std::uint16_t count = 0;  // characters cached for it
  FontSpec spec;
  PoolCharge charge;
};

/// A character as the cache holds it: a bitmap or an outline record, and the escapement of a
/// character without an image.
struct Glyph {
  bool recent = false;  // not yet moved to the front since the last change of font
  std::uint64_t font = 0;
  std::uint16_t code = 0;
  std::int16_t requested = 0;  // the escapement it was made for, as asked
  std::optional<BitmapRecord> bitmap;
  std::optional<OutlineRecord> outline;

  [[nodiscard]] std::int32_t escapement() const {
    return bitmap ? bitmap->metrics.escapement : outline ? outline->escapement : 0;
  }
  [[nodiscard]] std::int32_t image_bytes() const {
    return bitmap ? bitmap->metrics.row_bytes * bitmap->metrics.rows : 0;
  }
};

class CharacterCache {
 public:
  explicit CharacterCache(Pool& pool);
  CharacterCache(const CharacterCache&) = delete;
  CharacterCache& operator=(const CharacterCache&) = delete;

  /// 32 when the cache is open already or its ring heads find no room.
  FontStatus fm_cache_open();
  void fm_cache_close();
  [[nodiscard]] bool is_open() const { return open_; }

  /// Pool 0 for glyph records and the rasterizer's scratch: a full pool evicts the large
  /// character first, then characters from the least recently used end.
  [[nodiscard]] MemoryPool& allocator() { return allocator_; }

  /// Makes the context of `spec` current, opening one when no context has it; 0x35 when there
  /// is no room.
  FontStatus fm_select_font(const FontSpec& spec);
  [[nodiscard]] const FontContext* current() const { return current_; }
  /// Drops the context of `spec`, if there is one, with its characters.
  void drop_font_of(const FontSpec& spec);

  /// The cached character `code` of the current context made for the `requested` escapement,
  /// moved to the front when it is first used after a change of font.
  [[nodiscard]] const Glyph* find(std::uint16_t code, std::int16_t requested);
  /// Keeps a character made for the current context and the `requested` escapement; one bigger
  /// than `large_threshold` bytes is the first to go.
  const Glyph* fm_cache_char(Glyph glyph, std::uint16_t code, std::int16_t requested,
                             std::size_t large_threshold);
  /// Evicts every character, as when a setting that shapes every bitmap changes.
  void fm_cache_flush();

  [[nodiscard]] std::size_t size() const { return characters_.size(); }

 private:
  using CharacterRing = std::list<Glyph>;
  using ContextRing = std::list<FontContext>;

  struct Key {
    std::uint64_t font = 0;
    std::uint16_t code = 0;
    std::int16_t requested = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept {
      const std::uint64_t low =
          std::uint64_t{key.code} | std::uint64_t{static_cast<std::uint16_t>(key.requested)} << 16;
      return std::hash<std::uint64_t>{}(key.font * 0x9e3779b97f4a7c15 ^ low);
    }
  };
  static Key key_of(const Glyph& glyph) { return {glyph.font, glyph.code, glyph.requested}; }
  void fm_cache_evict(CharacterRing::iterator glyph);
  void fm_drop_font(ContextRing::iterator context);
  ContextRing::iterator context_of(std::uint64_t serial);

  Pool& pool_;
  EvictingPool allocator_;
  bool open_ = false;
  PoolCharge character_head_, context_head_;
  CharacterRing characters_;
  ContextRing contexts_;
  std::unordered_map<Key, CharacterRing::iterator, KeyHash> index_;
  FontContext* current_ = nullptr;
  std::optional<CharacterRing::iterator> large_;
  std::uint64_t next_serial_ = 1;
};

}  // namespace zor::fonts
