/*
 * Turns a monochrome display text into a two-entry colour table, and colours back into such a
 * text. Parsing cuts the text into tokens and reads a kind word with one or two colour clauses
 * into a MonoSpec. The routines that fill a table then size it with two_entries and write both
 * entries with set_entry. Shade symbols are resolved at that moment, so a filled table does not
 * follow later changes to the shade set.
 */
#include "display/images/colours/mono_spec.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

#include "display/images/colours/shade_colours.h"
#include "display/images/record/allocation.h"
#include "display/symbols/colour_models.h"
#include "platform/vkbase/messages.h"
#include "raster/information/image_types.h"

namespace zor::images {
namespace {

constexpr RgbValue white{255, 255, 255};

/// The leading whole number of a token, as "%d" reads it.
std::optional<std::int32_t> number(std::string_view token) {
  std::int32_t value = 0;
  const char* begin = token.data();
  // std::from_chars takes no plus sign, so it is stepped over: "+12" gives 12.
  if (!token.empty() && token.front() == '+') ++begin;
  const auto [end, fault] = std::from_chars(begin, token.data() + token.size(), value);
  // Characters after the digits are ignored, so "12abc" gives 12; "abc", an empty token or a
  // number too large for 32 bits gives nothing.
  if (fault != std::errc{} || end == begin) return std::nullopt;
  return value;
}

struct EntryColour {
  RgbValue rgb;
  std::int32_t device = -1;
};

/// A clause's colour; a shade that cannot be read gives `otherwise`.
EntryColour colour_of(const MonoColour& clause, RgbValue otherwise) {
  if (!clause.isShade) return {{clause.red, clause.green, clause.blue}, -1};
  ShadeColour shade;
  if (imgShadeSymbolColour(clause.shade, shade) != 1) return {otherwise, -1};
  // Every negative device value becomes -1 here, the same mark an RGB clause carries.
  return {{shade.red, shade.green, shade.blue}, shade.device >= 0 ? shade.device : -1};
}

// Sets the range so that cell value 0 maps to entry 0 and value 1 to entry 1, with other values
// going to entry 0, the background. It has to succeed before set_entry runs, which writes to the
// arrays without checking their size.
bool two_entries(ColourTable& table) {
  table.count = 2;
  table.kind = ColourKind::colours;
  table.minValue = 0;
  table.maxValue = 1;
  table.firstEntry = table.specialEntry = table.outsideEntry = 0;
  return allocate(table.red, 2) && allocate(table.green, 2) && allocate(table.blue, 2) &&
         allocate(table.deviceValues, 2);
}

void set_entry(ColourTable& table, int entry, const EntryColour& colour) {
  table.red[entry] = static_cast<std::uint8_t>(colour.rgb.red);
  table.green[entry] = static_cast<std::uint8_t>(colour.rgb.green);
  table.blue[entry] = static_cast<std::uint8_t>(colour.rgb.blue);
  table.deviceValues[entry] = colour.device;
}

std::string clause_text(bool isShade, std::int32_t shade, const window::ColorRecord& record) {
  if (isShade) return fmt::format(" SHD  {} ", shade);
  // A record that gives no RGB reading is written with the default reading instead of stopping the
  // text.
  const auto rgb = symbols::CLRRGB(record).value_or(symbols::ColourReading{});
  return fmt::format(" RGB {} {} {} ", static_cast<int>(rgb.first), static_cast<int>(rgb.second),
                     static_cast<int>(rgb.third));
}

}  // namespace

std::string MonoSpecTokens::imgNextToken() {
  // Blanks alone separate tokens; a tab stays inside its token and makes a keyword unknown.
  while (at_ < text_.size() && text_[at_] == ' ')
    ++at_;
  const std::size_t start = at_;
  while (at_ < text_.size() && text_[at_] != ' ')
    ++at_;
  std::string token(text_.substr(start, at_ - start));
  for (char& c : token)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return token;
}

// On failure `colour` keeps its old value, but the tokens already taken stay consumed, so the
// caller cannot retry from the same place.
int imgParseColourClause(MonoSpecTokens& tokens, MonoColour& colour) {
  const std::string keyword = tokens.imgNextToken();
  if (keyword == "SHD") {
    const auto shade = number(tokens.imgNextToken());
    if (!shade) return -1;
    colour = {true, *shade, 0, 0, 0};
    return 1;
  }
  if (keyword != "RGB") return -1;
  std::array<std::int32_t, 3> rgb{};
  for (std::int32_t& component : rgb) {
    const auto value = number(tokens.imgNextToken());
    // A component is stored as a byte: one outside it would show another colour.
    if (!value || *value < 0 || *value > 255) return -1;
    component = *value;
  }
  colour = {false, 0, rgb[0], rgb[1], rgb[2]};
  return 1;
}

int imgParseMonoSpec(std::string_view text, MonoSpec& spec) {
  MonoSpecTokens tokens(text);
  const std::string first = tokens.imgNextToken();
  // Filled aside so that a text that fails halfway leaves the caller's spec as it was. Tokens
  // after the last clause are not looked at.
  MonoSpec parsed;
  if (first == "MONO_TRN") {
    parsed.kind = DisplayMode::transparent;
    if (imgParseColourClause(tokens, parsed.foreground) != 1) return -1;
  } else if (first == "MONO_OPQ") {
    parsed.kind = DisplayMode::opaque;
    if (imgParseColourClause(tokens, parsed.foreground) != 1 ||
        imgParseColourClause(tokens, parsed.background) != 1)
      return -1;
  } else {
    return -1;
  }
  spec = parsed;
  return 1;
}

bool imgIsMonoSpec(std::string_view text) {
  // The comparison starts at the first character and knows two spellings, so a leading blank or
  // "Mono_Trn" gives false although imgParseMonoSpec reads both.
  const std::string_view head = text.substr(0, 8);
  return head == "MONO_TRN" || head == "mono_trn" || head == "MONO_OPQ" || head == "mono_opq";
}

int imgApplyMonoSpec(ImageRecord& record, DisplayMode mode, std::string_view colourText) {
  if (mode == DisplayMode::normal || mode == DisplayMode::blank) return 1;
  if (mode != DisplayMode::transparent && mode != DisplayMode::opaque) return -1;
  if (record.imageType != static_cast<std::int32_t>(raster::ImageType::grid) &&
      record.bitsPerSample != 1) {
    informC("OPAQUE or TRANSPARENT options can only be used on 1-bit images");
    return -1;
  }
  MonoSpec spec;
  if (imgParseMonoSpec(colourText, spec) != 1) return -1;
  // An opaque text is refused in transparent mode, but a transparent text is accepted in opaque
  // mode, where white stands in for the background it does not name.
  if (spec.kind == DisplayMode::opaque && mode == DisplayMode::transparent) return -1;
  const bool white_background = spec.kind == DisplayMode::transparent;

  ColourTable& table = record.colourTable;
  if (!two_entries(table)) return -1;
  const EntryColour background = mode == DisplayMode::transparent || white_background
                                     ? EntryColour{white, -1}
                                     : colour_of(spec.background, white);
  set_entry(table, 0, background);
  set_entry(table, 1, colour_of(spec.foreground, RgbValue{}));
  table.hasDeviceValues = table.deviceValues[0] >= 0 || table.deviceValues[1] >= 0;
  return 1;
}

std::string imgFormatMonoSpec(DisplayMode kind, bool foregroundIsShade,
                              std::int32_t foregroundShade, const window::ColorRecord& foreground,
                              bool backgroundIsShade, std::int32_t backgroundShade,
                              const window::ColorRecord& background) {
  // Each clause brings its own blanks, so shade 5 gives "MONO_TRN  SHD  5 "; the token reader
  // skips runs of blanks, so the spacing does no harm.
  std::string text = kind == DisplayMode::transparent ? "MONO_TRN " : "MONO_OPQ ";
  text += clause_text(foregroundIsShade, foregroundShade, foreground);
  if (kind != DisplayMode::transparent)
    text += clause_text(backgroundIsShade, backgroundShade, background);
  return text;
}

int imgMonoSpecColours(std::string_view text, ColourTable& colours) {
  MonoSpec spec;
  if (imgParseMonoSpec(text, spec) != 1 || !two_entries(colours)) return -1;
  set_entry(colours, 0,
            spec.kind == DisplayMode::transparent ? EntryColour{white, -1}
                                                  : colour_of(spec.background, white));
  set_entry(colours, 1, colour_of(spec.foreground, RgbValue{}));
  // set_entry writes a device value too, so the array has to exist until both entries are set.
  release(colours.deviceValues);
  return 2;
}

}  // namespace zor::images
