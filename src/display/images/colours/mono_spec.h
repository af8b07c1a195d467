// The monochrome display text of one-bit images and two-class grids: "MONO_TRN colour" paints
// only the set cells, "MONO_OPQ colour colour" paints the clear cells too. A colour is "SHD n", the
// colour of shade symbol n, or "RGB r g b" with each component 0 to 255. Applying the text makes
// the record's colour table two entries: 0 the background, 1 the foreground.
//
//   if (imgApplyMonoSpec(record, mode, "MONO_OPQ RGB 0 0 0 RGB 255 255 0") == -1) mode = 0;
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/images/record/image_record.h"
#include "window/map_layer/map_layer.h"

namespace zor::images {

/// How an image is drawn: as it is, only its set cells, set and clear cells, or its area blank.
enum class DisplayMode : int { normal = 0, transparent = 1, opaque = 2, blank = 3 };

struct MonoColour {
  bool isShade = false;
  std::int32_t shade = 0;
  std::int32_t red = 0, green = 0, blue = 0;
};

struct MonoSpec {
  DisplayMode kind = DisplayMode::transparent;  ///< transparent or opaque
  MonoColour foreground, background;
};

/// The tokens of a text: runs between blanks, each upper-cased.
class MonoSpecTokens {
 public:
  explicit MonoSpecTokens(std::string_view text) : text_(text) {}
  /// The next token, empty at the end.
  [[nodiscard]] std::string imgNextToken();

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

/// One colour from the tokens; 1, or -1 for an unknown keyword, a number that does not read or an
/// RGB component outside 0..255.
[[nodiscard]] int imgParseColourClause(MonoSpecTokens& tokens, MonoColour& colour);
/// The whole text; 1 or -1.
[[nodiscard]] int imgParseMonoSpec(std::string_view text, MonoSpec& spec);
/// Whether the text begins with one of "MONO_TRN", "mono_trn", "MONO_OPQ", "mono_opq".
[[nodiscard]] bool imgIsMonoSpec(std::string_view text);

/// Makes the record's colour table the text's two entries for drawing in `mode`; 1 when done or
/// when the mode needs nothing, -1 when the image or the text does not allow it.
[[nodiscard]] int imgApplyMonoSpec(ImageRecord& record, DisplayMode mode,
                                   std::string_view colourText);

/// A text for the colours given: kind transparent writes the foreground only.
[[nodiscard]] std::string imgFormatMonoSpec(DisplayMode kind, bool foregroundIsShade,
                                            std::int32_t foregroundShade,
                                            const window::ColorRecord& foreground,
                                            bool backgroundIsShade, std::int32_t backgroundShade,
                                            const window::ColorRecord& background);

/// The two-entry colours of a text without a mode check; 2, or -1 when the text does not read.
[[nodiscard]] int imgMonoSpecColours(std::string_view text, ColourTable& colours);

}  // namespace zor::images
