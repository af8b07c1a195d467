// The operations through which the font manager drives a font technology: one back end object
// per open font file. Making a character and streaming its outline are the rasterizer's
// `CharacterMaker` operations; closing is the destructor.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "fonts/library/library_font.h"
#include "fonts/raster/character.h"
#include "fonts/truetype/back_end.h"

namespace zor::fonts {

class fm_backend_ops : public CharacterMaker {
 public:
  /// Takes the character matrix: for TrueType four 16.16 terms m00, m01, m10, m11; for Type 1
  /// the font matrix times the character matrix, four terms of 1/32768 pixel a character unit.
  virtual FontStatus set_transform(const std::array<std::int32_t, 4>& matrix) = 0;
  /// TrueType keeps the specification's x weight (16.16) for the transforms that follow.
  virtual void set_x_weight(std::int32_t /*weight*/) {}
  /// Makes `code` the current character: 0 when the font has it.
  virtual FontStatus char_lookup(std::uint32_t code) = 0;
  /// The escapement of the current character and its units, which make one em.
  struct Escapement {
    std::int16_t value = 0;
    std::int16_t x_unit = 8782;
    std::int16_t y_unit = 8782;
  };
  [[nodiscard]] virtual Escapement escapement() = 0;
  /// The first four values of a Type 1 font's FontMatrix; none for the other technologies.
  [[nodiscard]] virtual std::optional<std::array<double, 4>> font_matrix() const {
    return std::nullopt;
  }
  /// Library fonts: the face's scale (none when the face data cannot be used), the transform of
  /// the set-up, a space code's escapement and the sector kerning of a pair.
  [[nodiscard]] virtual library::LibraryFont* library_font() { return nullptr; }
  /// The font's style bits, which the file context keeps as its library flags.
  [[nodiscard]] virtual std::uint16_t library_flags() const = 0;
};

/// What a back end needs to open a font.
struct OpenRequest {
  std::string path;                     // the font's file, joined to the font-file directory
  std::uint32_t font_number;            // a library font's number
  library::LibraryEntry library_entry;  // where a library font's header lies in its file
  FontFileContext context;              // pool, flags and cmap identifiers for TrueType
  library::LibraryFont::FileGate
      file_gate;  // a library font's descriptor, under the open-file limit
};

struct OpenedBackEnd {
  FontStatus status = FontStatus::ok;
  std::unique_ptr<fm_backend_ops> back_end;
};

/// Opens the font of `request` with the back end of `technology`; 0x34 for an unknown one.
[[nodiscard]] OpenedBackEnd open_back_end(Technology technology, const OpenRequest& request);

}  // namespace zor::fonts
