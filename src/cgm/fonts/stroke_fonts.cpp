/*
 * Turns a font name into a loaded stroke font held in one of the context's slots. Selection goes
 * from name to file path to slot, and the file is read only when no slot holds that path. The
 * reader takes words strictly in file order, because each count decides how many words follow, and
 * checks the spans once the tables are in. The current slot, the name it was selected by and the
 * use stamps live in the context and have to change together.
 */
#include "cgm/fonts/stroke_fonts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "cgm/fonts/font_names.h"

namespace zor::cgm {
namespace {

// The words of a font file through a buffer of 256 words; a read past the end delivers 0 and is
// remembered.
class FontWords {
 public:
  explicit FontWords(std::FILE* file) : file_(file) {}

  // A returned 0 can also be real data, so callers ask ended_early() before they trust what they
  // read; that flag stays set once raised.
  [[nodiscard]] int next() {
    if (at_ >= held_) {
      held_ = std::fread(bytes_.data(), 1, bytes_.size(), file_) / 2;
      at_ = 0;
      if (held_ == 0) {
        short_ = true;
        return 0;
      }
    }
    const auto high = bytes_[2 * at_];
    const auto low = bytes_[2 * at_ + 1];
    ++at_;
    // Going through a signed 16-bit type keeps negative values: the bytes FF FE give -2, not
    // 65534.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
  }
  [[nodiscard]] bool ended_early() const { return short_; }
  /// Whether every word of the file has been read.
  [[nodiscard]] bool at_end() {
    // A refill here loses no words, since `at_` returns to 0 and next() continues with the new
    // block. Unlike next(), it does not mark the file as short.
    if (at_ < held_) return false;
    held_ = std::fread(bytes_.data(), 1, bytes_.size(), file_) / 2;
    at_ = 0;
    return held_ == 0;
  }

 private:
  std::FILE* file_;
  std::array<unsigned char, 512> bytes_{};
  std::size_t held_ = 0;
  std::size_t at_ = 0;
  bool short_ = false;
};

// A span with first 5 and count 3 uses entries 5 to 7 and so needs at least 8 targets. An empty
// span may start anywhere from 0 up.
bool spans_fit(const std::vector<StrokeFont::Span>& spans, std::size_t targets) {
  for (const auto& span : spans) {
    if (span.count < 0 || span.first < 0) return false;
    if (span.count > 0 &&
        static_cast<std::size_t>(span.first) + static_cast<std::size_t>(span.count) > targets)
      return false;
  }
  return true;
}

// Reads `count` pairs; fails at the end of the file.
template <typename Pair>
bool read_pairs(FontWords& words, int count, std::vector<Pair>& pairs) {
  // Counts read from the file are signed words, so one above 32767 arrives negative and is refused
  // before the resize.
  if (count < 0) return false;
  pairs.resize(static_cast<std::size_t>(count));
  for (auto& pair : pairs) {
    const int a = words.next();
    const int b = words.next();
    if (words.ended_early()) return false;
    pair = {a, b};
  }
  return true;
}

bool read_font(FontWords& words, StrokeFont& font) {
  std::array<int, 10> header{};
  for (auto& word : header)
    word = words.next();
  if (words.ended_early()) return false;
  font.first = header[0];
  font.last = header[1];
  font.width = header[2];
  font.flags = header[3];
  font.cell = header[4];
  font.top = header[5];
  font.cap = header[6];
  font.half = header[7];
  font.base = header[8];
  font.bottom = header[9];
  // The glyph scale divides by the cap height above the base line.
  if (font.last < font.first || font.cap == font.base) return false;
  // Both end codes are included: 32 to 126 gives 95 characters.
  const int characters = font.last - font.first + 1;
  // Bit 0 of the flags tells whether the extents are in the file; taking it wrongly would shift
  // each table after it.
  if ((font.flags & 1) != 0 && !read_pairs(words, characters, font.extents)) return false;
  if (!read_pairs(words, characters, font.glyphs)) return false;
  const int stroke_count = words.next();
  if (words.ended_early() || !read_pairs(words, stroke_count, font.strokes)) return false;
  const int point_count = words.next();
  if (words.ended_early() || !read_pairs(words, point_count, font.points)) return false;
  // Words left after the points mean that a count or the code range above is not the one written.
  if (!words.at_end()) return false;
  return spans_fit(font.glyphs, font.strokes.size()) && spans_fit(font.strokes, font.points.size());
}

}  // namespace

Status cgx_load_stroke_font(StrokeFont& font, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return Status::font_files_missing;
  font = StrokeFont{};
  font.path = path;
  FontWords words(file);
  bool whole = false;
  try {
    whole = read_font(words, font);
  } catch (const std::bad_alloc&) {
    std::fclose(file);
    return Status::out_of_memory;
  }
  std::fclose(file);
  return whole ? Status::ok : Status::font_file_damaged;
}

namespace {

// The slot that holds `path`, else the first empty one, else the least recently selected.
int slot_for(const cgx_context& context, const std::string& path, bool& loaded) {
  const auto& slots = context.stroke_fonts;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] && slots[i]->path == path) {
      loaded = true;
      return static_cast<int>(i);
    }
  }
  loaded = false;
  const auto empty = std::ranges::find_if(slots, [](const auto& slot) { return !slot; });
  if (empty != slots.end()) return static_cast<int>(empty - slots.begin());
  // No slot is empty at this point, so the projection may dereference each one.
  const auto oldest = std::ranges::min_element(
      slots, {}, [](const std::optional<StrokeFont>& slot) { return slot->stamp; });
  return static_cast<int>(oldest - slots.begin());
}

}  // namespace

Status cgx_select_stroke_font(cgx_context& context, std::string_view font_name) {
  ++context.font_use_counter;
  // Selecting the same name again skips the file lookup and only renews the stamp below.
  if (!context.loaded_font_name || *context.loaded_font_name != font_name) {
    const auto path = cgx_find_font_file(context, font_name);
    if (!path) return Status::font_files_missing;
    context.loaded_font_name = std::string(font_name);
    bool loaded = false;
    const int slot = slot_for(context, *path, loaded);
    auto& held = context.stroke_fonts[static_cast<std::size_t>(slot)];
    if (!loaded) {
      // The old font goes before the new one is read, so a failed load leaves this slot empty.
      held.reset();
      StrokeFont font;
      if (const auto status = cgx_load_stroke_font(font, *path); status != Status::ok) {
        // Without this reset, the next call with the same name would take the shortcut above and
        // report ok with no font loaded.
        context.loaded_font_name.reset();
        context.current_font = -1;
        return status;
      }
      held = std::move(font);
      context.text_transform.valid = false;
    }
    context.current_font = slot;
  }
  if (context.current_font >= 0)
    context.stroke_fonts[static_cast<std::size_t>(context.current_font)]->stamp =
        context.font_use_counter;
  return Status::ok;
}

void cgx_init_fonts(cgx_context& context) {
  cgx_release_fonts(context);
  context.font_cache.clear();
}

void cgx_release_fonts(cgx_context& context) {
  for (auto& font : context.stroke_fonts)
    font.reset();
  context.current_font = -1;
  context.loaded_font_name.reset();
}

}  // namespace zor::cgm
