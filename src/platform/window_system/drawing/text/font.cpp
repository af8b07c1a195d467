#include "platform/window_system/drawing/text/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace zor::window_system {

/// A face at one size with every Latin-1 glyph rasterised once, so that a font is read-only after
/// it is made and copies of it can be shared freely.
struct Font::Face {
  std::string family;
  FontMetrics metrics;
  std::array<Glyph, 256> glyphs;
};

namespace {

constexpr int standard_height = 13;

[[nodiscard]] bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

/// The family that stands in for a requested face.
[[nodiscard]] const char* family_for(std::string_view face) {
  return same_name(face, "Courier") || same_name(face, "Courier New") ? "DejaVu Sans Mono"
                                                                      : "DejaVu Sans";
}

struct FoundFile {
  std::string path;
  int index = 0;
};

/// The file fontconfig gives for the family and weight; nothing when it knows no scalable face.
[[nodiscard]] std::optional<FoundFile> find_file(const char* family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<FoundFile> found;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = FoundFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return found;
}

/// The library, made once; faces are closed as soon as their glyphs are drawn.
class FaceLibrary {
 public:
  FaceLibrary() { usable_ = FcInit() == FcTrue && FT_Init_FreeType(&library_) == 0; }
  FaceLibrary(const FaceLibrary&) = delete;
  FaceLibrary& operator=(const FaceLibrary&) = delete;
  ~FaceLibrary() {
    if (library_ != nullptr) FT_Done_FreeType(library_);
    // What fontconfig loaded is otherwise never given back.
    FcFini();
  }

  [[nodiscard]] std::shared_ptr<const Font::Face> face(const char* family, bool bold, int height) {
    const std::scoped_lock lock(mutex_);
    if (!usable_) return nullptr;
    const auto key = std::make_tuple(std::string(family), bold, height);
    if (const auto known = faces_.find(key); known != faces_.end()) return known->second;
    auto made = make(family, bold, height);
    if (made) faces_.emplace(key, made);
    return made;
  }

 private:
  [[nodiscard]] std::shared_ptr<const Font::Face> make(const char* family, bool bold, int height);

  bool usable_ = false;
  FT_Library library_ = nullptr;
  std::mutex mutex_;
  std::map<std::tuple<std::string, bool, int>, std::shared_ptr<const Font::Face>> faces_;
};

[[nodiscard]] int scaled(long units, int em, int units_per_em) {
  return static_cast<int>((units * em + units_per_em / 2) / units_per_em);
}

/// The em size for a requested height: a negative one is the em, a positive one the cell. Every
/// glyph is drawn when a font is made, so sizes are held to what a screen can show.
[[nodiscard]] int em_for(int height, long cell_units, int units_per_em) {
  constexpr long long largest = 512;
  if (height < 0) return static_cast<int>(std::min(-static_cast<long long>(height), largest));
  if (height == 0 || cell_units <= 0) return standard_height;
  const long long em =
      (std::min<long long>(height, largest) * units_per_em + cell_units / 2) / cell_units;
  return static_cast<int>(std::clamp<long long>(em, 1, largest));
}

[[nodiscard]] MonoBitmap bits_of(const FT_Bitmap& bitmap) {
  const auto width = static_cast<int>(bitmap.width);
  const auto height = static_cast<int>(bitmap.rows);
  const std::size_t row_bytes = MonoBitmap::row_bytes_for(width);
  const std::size_t used_bytes = (bitmap.width + 7) / 8;
  std::vector<std::uint8_t> rows(row_bytes * bitmap.rows);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::copy_n(from, used_bytes, rows.begin() + static_cast<std::ptrdiff_t>(y * row_bytes));
  }
  return {width, height, rows};
}

/// Calls `emit(first, end)` for each run of set bits of row `y`, from the left, taking the row 32
/// bits at a time: a run that crosses from one word to the next comes as two that meet.
template <class Emit>
void for_each_run(const MonoBitmap& bits, int y, Emit emit) {
  const std::uint8_t* const row = bits.row(y);
  const auto row_bytes = static_cast<int>(bits.row_bytes());
  for (int base = 0; base < bits.width(); base += 32) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4 && base / 8 + i < row_bytes; ++i)
      word |= std::uint32_t{row[base / 8 + i]} << (24 - 8 * i);
    if (const int used = bits.width() - base; used < 32) word &= ~std::uint32_t{0} << (32 - used);
    int at = 0;
    while (word != 0) {
      const int start = std::countl_zero(word);
      const int length = std::countl_one(word << start);
      emit(base + at + start, base + at + start + length);
      const int passed = start + length;
      at += passed;
      word = passed == 32 ? 0 : word << passed;
    }
  }
}

std::shared_ptr<const Font::Face> FaceLibrary::make(const char* family, bool bold, int height) {
  const std::optional<FoundFile> file = find_file(family, bold);
  if (!file) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library_, file->path.c_str(), file->index, &face) != 0) return nullptr;
  const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> closing(face, &FT_Done_Face);
  const int units_per_em = std::max<int>(face->units_per_EM, 1);
  const auto* metrics_table = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const long ascent_units = metrics_table != nullptr ? metrics_table->usWinAscent : face->ascender;
  const long descent_units =
      metrics_table != nullptr ? metrics_table->usWinDescent : -face->descender;
  const int em = em_for(height, ascent_units + descent_units, units_per_em);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return nullptr;

  auto made = std::make_shared<Font::Face>();
  made->family = face->family_name != nullptr ? face->family_name : family;
  FontMetrics& metrics = made->metrics;
  metrics.ascent = scaled(ascent_units, em, units_per_em);
  metrics.descent = scaled(descent_units, em, units_per_em);
  metrics.height = metrics.ascent + metrics.descent;
  metrics.internal_leading = metrics.height - em;
  metrics.weight =
      metrics_table != nullptr && metrics_table->usWeightClass != 0
          ? metrics_table->usWeightClass
          : ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? bold_weight : normal_weight);
  metrics.variable_pitch = !FT_IS_FIXED_WIDTH(face);
  for (int character = 0; character < 256; ++character) {
    Glyph& glyph = made->glyphs[static_cast<std::size_t>(character)];
    if (FT_Load_Char(face, static_cast<FT_ULong>(character),
                     FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      continue;
    const FT_GlyphSlotRec* slot = face->glyph;
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      glyph.bits = bits_of(slot->bitmap);
      glyph.runs = runs_of(glyph.bits);
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    metrics.maximum_width = std::max(metrics.maximum_width, glyph.advance);
  }
  metrics.average_width = metrics_table != nullptr && metrics_table->xAvgCharWidth > 0
                              ? scaled(metrics_table->xAvgCharWidth, em, units_per_em)
                              : made->glyphs['x'].advance;
  return made;
}

FaceLibrary& library() {
  static FaceLibrary faces;
  return faces;
}

}  // namespace

std::optional<Font> Font::find(const FontRequest& request) {
  // "Courier" is a face of fixed sizes, the smallest of them the standard cell: a smaller cell
  // asked of it gives that one, as it does on the screens whose face it is.
  const int height = same_name(request.face, "Courier") && request.height > 0
                         ? std::max(request.height, standard_height)
                         : request.height;
  auto face = library().face(family_for(request.face), request.weight >= 600, height);
  if (!face) return std::nullopt;
  return Font(std::move(face));
}

const std::optional<Font>& Font::standard() {
  static const std::optional<Font> font = find({.face = "", .height = -standard_height});
  return font;
}

const std::string& Font::face_name() const { return face_->family; }

const FontMetrics& Font::metrics() const { return face_->metrics; }

TextExtent Font::extent(std::string_view text) const {
  int width = 0;
  for (const char character : text)
    width += glyph(static_cast<unsigned char>(character)).advance;
  return {width, face_->metrics.height};
}

std::vector<GlyphRun> runs_of(const MonoBitmap& bits) {
  std::vector<GlyphRun> runs;
  for (int y = 0; y < bits.height(); ++y) {
    for_each_run(bits, y, [&](int first, int end) {
      if (!runs.empty() && runs.back().row == y && runs.back().end == first)
        runs.back().end = end;
      else
        runs.push_back({y, first, end});
    });
  }
  return runs;
}

const Glyph& Font::glyph(unsigned char character) const { return face_->glyphs[character]; }

}  // namespace zor::window_system
