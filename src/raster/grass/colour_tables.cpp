/*
 * Turns a colour file's text into a table, finds the colours of cells in it, and turns a table
 * back into text. The first line picks the parser: the old format fills lookup entries directly
 * and adds no rules, while the new one hands its rules to grsAddColorRule. Adding a rule drops
 * that set's lookup entries, and the next grsColorLookup rebuilds them if the set is narrow
 * enough, so even a lookup may change the table. Cells try the normal set first, then the modular
 * one. Value 0 stands apart: its colour is kept beside the lookup vector, and shift, inversion and
 * wrapping leave it alone.
 */
#include "raster/grass/colour_tables.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ranges>

#include <fmt/format.h>

#include "raster/grass/cell_headers.h"
#include "raster/grass/text_fields.h"
#include "raster/library/messages.h"
#include "support/file.h"

namespace zor::raster {

namespace {

using grass::is_space;
using grass::lines_of;
using grass::skip_space;

/// Sets of rules whose range is wider are looked up rule by rule.
constexpr std::int64_t lookup_limit = 2047;

std::uint8_t clamp_component(std::int64_t value) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
}

/// A level of the old format's real form, 0 to 1, as a component: truncated toward zero and held
/// to 0 to 255 before it becomes an integer, however far beyond them it lies.
std::uint8_t real_component(float level) {
  // 0.5 gives 128, and 1.0 gives 256, which is held to 255. The negated test below also sends NaN
  // to 0, which a plain "scaled <= 0" would let through to the cast.
  const float scaled = level * 256;
  if (!(scaled > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(scaled, 255.0F));
}

GrassColour clamp_colour(const std::array<int, 3>& rgb) {
  return {clamp_component(rgb[0]), clamp_component(rgb[1]), clamp_component(rgb[2])};
}

/// A rule's range for widening and covering: value 0 never counts.
CategoryRange counted_range(std::int64_t low, std::int64_t high) {
  // 0 to 5 counts as 1 to 5 and -3 to 0 as -3 to -1. A rule for 0 alone becomes 1 to -1, an empty
  // range that widens nothing and covers no older rule. A range that crosses 0, such as -3 to 5,
  // stays whole.
  return {static_cast<std::int32_t>(low == 0 ? 1 : low),
          static_cast<std::int32_t>(high == 0 ? -1 : high)};
}

/// The colour of `value` from the newest rule that covers it.
std::optional<GrassColour> rule_colour(const GrassColorRules& set, std::int64_t value) {
  // The keys are the order of adding, so walking the map backwards meets the newest rule first.
  for (const auto& [order, rule] : std::views::reverse(set.rules)) {
    if (rule.low <= value && value <= rule.high) return rule.colour_of(value);
  }
  return std::nullopt;
}

// Fills the lookup from the rules, once until a rule is added. An empty range, as in a set whose
// only rule is for 0, or one that is too wide leaves lookup_built false, and set_colour then
// searches the rules instead.
void build_lookup(GrassColorRules& set) {
  if (set.lookup_built) return;
  const std::int64_t size = std::int64_t{set.range.maximum} - set.range.minimum + 1;
  if (size < 1 || size > lookup_limit) return;
  // Going upward makes set_entry grow the vectors at their end. Values that no rule covers are
  // left unset, and the range does not change under the loop because each value already lies
  // inside it.
  for (std::int64_t value = set.range.minimum; value <= set.range.maximum; ++value) {
    if (const auto colour = rule_colour(set, value)) set.set_entry(value, *colour);
  }
  // The range need not include 0, so its colour is fetched in a step of its own.
  if (const auto colour = rule_colour(set, 0)) set.set_entry(0, *colour);
  set.lookup_built = true;
}

/// `value` brought into `range` by whole multiples of its width.
std::int64_t wrapped(std::int64_t value, const CategoryRange& range) {
  // In 1 to 10 the width is 10: 12 has offset 11 % 10 = 1 and becomes 2. For 0 the offset is -1,
  // since % keeps the sign, and adding the width makes it 9 and the result 10. The range must not
  // be empty, or the width could be 0.
  const std::int64_t width = std::int64_t{range.maximum} - range.minimum + 1;
  const std::int64_t offset = (value - range.minimum) % width;
  return (offset < 0 ? offset + width : offset) + range.minimum;
}

/// The value a pass looks up for `cell`.
std::int64_t pass_value(std::int32_t cell, const GrassColors& colours, bool modular) {
  // The order matters: shift, then inversion, then modular wrapping. With range 1 to 10, shift 3
  // and inversion, cell 9 becomes 12, wraps to 2 and is mirrored to 1 + 10 - 2 = 9. Cells outside
  // the range are not shifted. A shift within a range that crosses 0 can land on 0, so each later
  // step tests for it again.
  std::int64_t value = cell;
  if (colours.shift != 0 && value != 0 && colours.range.holds(value)) {
    value = wrapped(value + colours.shift, colours.range);
  }
  if (colours.invert && value != 0) {
    value = std::int64_t{colours.range.minimum} + colours.range.maximum - value;
  }
  if (modular && !colours.modular.range.empty() && value != 0) {
    value = wrapped(value, colours.modular.range);
  }
  return value;
}

// Prefers the built lookup and falls back to the rules for an unset entry or a value outside it. A
// table of the old format has no rules, so there the fallback finds nothing.
std::optional<GrassColour> set_colour(const GrassColorRules& set, std::int64_t value) {
  if (set.lookup_built) {
    if (value == 0) {
      if (set.null_set) return set.null_colour;
    } else if (set.lookup_range.holds(value)) {
      const auto at = static_cast<std::size_t>(value - set.lookup_range.minimum);
      if (set.lookup_set[at]) return set.lookup[at];
    }
  }
  return rule_colour(set, value);
}

// Reading the two formats.

/// The colour of one line of the old format: three reals from 0 to 1, or one to three levels.
std::optional<GrassColour> old_format_colour(std::string_view line, bool floating) {
  if (floating) {
    const auto reals = grass::leading_numbers<float>(line, 3);
    if (reals.size() != 3) return std::nullopt;
    return GrassColour{real_component(reals[0]), real_component(reals[1]),
                       real_component(reals[2])};
  }
  // Missing levels repeat the last one given: "10" is 10, 10, 10 and "10 20" is 10, 20, 20.
  const auto levels = grass::leading_numbers<std::int64_t>(line, 3);
  if (levels.empty()) return std::nullopt;
  const auto green = levels.size() > 1 ? levels[1] : levels[0];
  const auto blue = levels.size() > 2 ? levels[2] : green;
  return GrassColour{clamp_component(levels[0]), clamp_component(green), clamp_component(blue)};
}

bool is_32_bit(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

// After "#5 first color" the next line is the null colour and the three after it are categories 5,
// 6 and 7. Without the "#" the first line is not used, colours are reals, and there is no separate
// null line: the second line is category 0, which set_entry stores as the null colour. The caller
// guarantees at least one line.
Status read_old_format(std::span<const std::string_view> lines, GrassColors& colours) {
  colours.version = ColourVersion::old_format;
  auto& set = colours.normal;
  const bool floating = !lines.front().starts_with('#');
  std::int64_t first = 0;
  if (!floating) {
    const auto number = grass::leading_numbers<std::int64_t>(lines.front().substr(1), 1);
    if (number.empty()) return Status::failed;
    first = number.front();
  }
  std::int64_t category = floating ? 0 : first;
  for (std::size_t at = 1; at < lines.size(); ++at) {
    const auto colour = old_format_colour(lines[at], floating);
    if (!colour) return Status::failed;
    const bool null_line = !floating && at == 1;
    if (null_line) {
      set.set_entry(0, *colour);
      continue;
    }
    // Checked before the entry is made because set_entry narrows the value to 32 bits.
    if (!is_32_bit(category)) return Status::failed;
    set.set_entry(category++, *colour);
  }
  // There are no rules to build from, so the entries made here are declared finished. This also
  // lets a table of the old format be wider than lookup_limit.
  set.lookup_built = true;
  // The counter already stands one past the last category, hence the - 1. With first 5 and no
  // category lines the range is 5 to 4, which is empty.
  colours.range = {static_cast<std::int32_t>(
                       std::clamp<std::int64_t>(first, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max())),
                   static_cast<std::int32_t>(std::max<std::int64_t>(
                       category - 1, std::numeric_limits<std::int32_t>::min()))};
  return Status::ok;
}

/// One end of a rule, "value:grey" or "value:red:green:blue".
struct RuleEnd {
  std::int64_t value = 0;
  std::array<int, 3> colour{};
};

// Accepts exactly two or four numbers, so "5:10:20" is refused. Reading stops at the first
// character that does not continue the list, and what follows is ignored: "5:10x" is value 5 in
// grey 10.
std::optional<RuleEnd> rule_end(std::string_view word) {
  std::vector<std::int64_t> fields;
  while (true) {
    // std::from_chars does not accept a leading plus sign.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{}) break;
    fields.push_back(value);
    word.remove_prefix(static_cast<std::size_t>(end - word.data()));
    if (fields.size() == 4 || word.empty() || word.front() != ':') break;
    word.remove_prefix(1);
  }
  if (fields.size() != 2 && fields.size() != 4) return std::nullopt;
  // Holding to one step beyond each end makes the number fit an int without changing the outcome:
  // 999 becomes 256 here and 255 in clamp_colour.
  const auto component = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -1, 256)); };
  RuleEnd end{fields[0], {component(fields[1]), component(fields[1]), component(fields[1])}};
  if (fields.size() == 4)
    end.colour = {component(fields[1]), component(fields[2]), component(fields[3])};
  if (fields[0] < std::numeric_limits<std::int32_t>::min() ||
      fields[0] > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return end;
}

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  while (true) {
    line = skip_space(line);
    if (line.empty()) return words;
    std::size_t end = 0;
    while (end < line.size() && !is_space(line[end]))
      ++end;
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
}

/// The shift of a "shift:" line, as one word or two.
std::int32_t shift_of(std::span<const std::string_view> words) {
  // "shift:" has six characters. "shift:5" carries its number in the same word and "shift: 5" in
  // the next; a line without a number shifts by 0.
  const auto rest =
      words[0].size() > 6 ? words[0].substr(6) : (words.size() > 1 ? words[1] : std::string_view{});
  const auto shift = grass::leading_numbers<std::int32_t>(rest, 1);
  return shift.empty() ? 0 : shift[0];
}

/// One line after the first of the new format; `modular` says which set its rules go to.
void read_rule_line(std::span<const std::string_view> words, GrassColors& colours, bool& modular) {
  if (words[0].starts_with("shift:")) {
    // Summed in 64 bits and then held to 32, so that repeated shifts cannot overflow.
    colours.shift = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{colours.shift} + shift_of(words), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
  } else if (words[0] == "invert") {
    colours.invert = !colours.invert;
  } else if (words[0] == "%%") {
    modular = !modular;
  } else if (words.size() <= 2) {
    const auto low = rule_end(words[0]);
    const auto high = words.size() == 2 ? rule_end(words[1]) : low;
    // A word that is no rule end makes the line be passed over.
    if (!low || !high) return;
    grsAddColorRule(colours, modular ? colours.modular : colours.normal, low->value, low->colour,
                    high->value, high->colour);
  }
}

// Only a first line without two numbers makes this fail. The bounds may stand in either order, and
// grsAddColorRule widens them when a rule reaches beyond.
Status read_new_format(std::span<const std::string_view> lines, GrassColors& colours) {
  colours.version = ColourVersion::rules;
  const auto bounds = grass::leading_numbers<std::int32_t>(skip_space(lines.front()).substr(1), 2);
  if (bounds.size() != 2) return Status::failed;
  colours.range = {std::min(bounds[0], bounds[1]), std::max(bounds[0], bounds[1])};
  bool modular = false;
  for (const auto line : lines.subspan(1)) {
    const auto words = words_of(line);
    // read_rule_line looks at words[0], so a blank line must not reach it.
    if (!words.empty()) read_rule_line(words, colours, modular);
  }
  return Status::ok;
}

// Writing.

std::string colour_text(const GrassColour& colour) {
  if (colour.green == colour.red && colour.blue == colour.red) return fmt::format("{}", colour.red);
  return fmt::format("{}:{}:{}", colour.red, colour.green, colour.blue);
}

// Rules are written oldest first, so that reading them back keeps which one decides where they
// overlap. A rule for a single value takes one word, the form that read_rule_line uses for both
// ends.
void append_rules(std::string& text, const GrassColorRules& set) {
  for (const auto& [order, rule] : set.rules) {
    text += fmt::format("{}:{}", rule.low, colour_text(rule.low_colour));
    if (rule.high != rule.low)
      text += fmt::format(" {}:{}", rule.high, colour_text(rule.high_colour));
    text += '\n';
  }
}

/// The colour that a lookup gives one value.
GrassColour looked_up(GrassColors& colours, std::int32_t value) {
  std::uint8_t red = 0, green = 0, blue = 0;
  grsColorLookup(std::span(&value, 1), std::span(&red, 1), std::span(&green, 1),
                 std::span(&blue, 1), colours);
  return {red, green, blue};
}

// The old format has no place for shift, inversion or rules, so each value goes through a full
// lookup and their effect is written into the colours. Values without a colour come out white.
std::string old_format_text(GrassColors& colours) {
  std::string text = fmt::format("#{} first color\n", colours.range.minimum);
  const auto null = looked_up(colours, 0);
  text += fmt::format("{} {} {}\n", null.red, null.green, null.blue);
  // The counter has 64 bits so that a maximum at the 32-bit limit still ends the loop.
  for (std::int64_t value = colours.range.minimum; value <= colours.range.maximum; ++value) {
    const auto colour = looked_up(colours, static_cast<std::int32_t>(value));
    text += fmt::format("{}", colour.red);
    if (colour.green != colour.red || colour.blue != colour.red) {
      text += fmt::format(" {} {}", colour.green, colour.blue);
    }
    text += '\n';
  }
  return text;
}

}  // namespace

// Expects a value between low and high; outside them a component could leave 0 to 255. The product
// is formed in 64 bits before the division, which truncates toward zero: halfway through 10 to 20,
// red 0 to 255 gives 5 * 255 / 10 = 127, and 255 to 0 gives -127 + 255 = 128. Equal ends return
// early because the span would be 0.
GrassColour GrassColorRule::colour_of(std::int64_t value) const {
  if (low == high) return low_colour;
  const std::int64_t span = std::int64_t{high} - low;
  const auto component = [&](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>((value - low) * (std::int64_t{to} - from) / span + from);
  };
  return {component(low_colour.red, high_colour.red),
          component(low_colour.green, high_colour.green),
          component(low_colour.blue, high_colour.blue)};
}

void CategoryRange::widen(const CategoryRange& other) {
  if (other.empty()) return;
  // An empty range is replaced, not merged: taking minimum and maximum of 0 to -1 and 5 to 7 would
  // give 0 to 7.
  if (empty()) {
    *this = other;
    return;
  }
  minimum = std::min(minimum, other.minimum);
  maximum = std::max(maximum, other.maximum);
}

// Grows the vectors to reach the value and leaves the gap unset: with entries for 5 to 7, value 10
// resizes to 6 and 8 and 9 stay unset, while value 3 inserts two places in front. lookup_range
// must move together with the vectors, since its minimum is the base of every index. The value
// must fit 32 bits.
void GrassColorRules::set_entry(std::int64_t value, GrassColour colour) {
  if (value == 0) {
    null_colour = colour;
    null_set = true;
    return;
  }
  const auto at32 = static_cast<std::int32_t>(value);
  if (lookup.empty()) {
    lookup_range = {at32, at32};
    lookup.assign(1, {});
    lookup_set.assign(1, 0);
  } else if (value > lookup_range.maximum) {
    const auto size = static_cast<std::size_t>(value - lookup_range.minimum + 1);
    lookup.resize(size);
    lookup_set.resize(size, 0);
    lookup_range.maximum = at32;
  } else if (value < lookup_range.minimum) {
    const auto added = static_cast<std::size_t>(lookup_range.minimum - value);
    lookup.insert(lookup.begin(), added, GrassColour{});
    lookup_set.insert(lookup_set.begin(), added, 0);
    lookup_range.minimum = at32;
  }
  const auto at = static_cast<std::size_t>(value - lookup_range.minimum);
  lookup[at] = colour;
  lookup_set[at] = 1;
  range.widen(counted_range(value, value));
}

void grsAddColorRule(GrassColors& colours, GrassColorRules& rules, std::int64_t low,
                     const std::array<int, 3>& low_colour, std::int64_t high,
                     const std::array<int, 3>& high_colour) {
  GrassColour from = clamp_colour(low_colour), to = clamp_colour(high_colour);
  // A rule for one value has no room to interpolate, so its two colours are averaged: 10 and 21
  // give 15.
  if (low == high) {
    from = to = {static_cast<std::uint8_t>((from.red + to.red) / 2),
                 static_cast<std::uint8_t>((from.green + to.green) / 2),
                 static_cast<std::uint8_t>((from.blue + to.blue) / 2)};
  } else if (low > high) {
    std::swap(low, high);
    std::swap(from, to);
  }
  const auto covered = counted_range(low, high);
  rules.range.widen(covered);
  colours.range.widen(rules.range);
  // Older rules inside the new one can never answer again. Their own ends count as they stand,
  // so that a rule for value 0 alone outlives the rules after it.
  for (auto it = rules.by_low.lower_bound(covered.minimum);
       it != rules.by_low.end() && it->first <= covered.maximum;) {
    // Both maps must lose the rule together, as each by_low entry is used to find its rule. With a
    // new rule for 5 to 10, an older 6 to 8 goes, but 6 to 12 stays to answer 11 and 12, and 3 to
    // 7 stays to answer 3 and 4.
    if (rules.rules.at(it->second).high <= covered.maximum) {
      rules.rules.erase(it->second);
      it = rules.by_low.erase(it);
    } else {
      ++it;
    }
  }
  // Numbers are not reused after a removal, so a higher key always means a newer rule.
  const auto order = rules.next_rule++;
  rules.rules.emplace(order, GrassColorRule{static_cast<std::int32_t>(low), from,
                                            static_cast<std::int32_t>(high), to});
  rules.by_low.emplace(static_cast<std::int32_t>(low), order);
  // The entries came from the earlier rules and would hide the new one, so they are dropped, the
  // null colour's mark included, until the next lookup.
  rules.lookup.clear();
  rules.lookup_set.clear();
  rules.lookup_range = {};
  rules.null_set = false;
  rules.lookup_built = false;
}

void grsColorLookup(std::span<const std::int32_t> cells, std::span<std::uint8_t> red,
                    std::span<std::uint8_t> green, std::span<std::uint8_t> blue,
                    GrassColors& colours) {
  build_lookup(colours.normal);
  build_lookup(colours.modular);
  // Kept per thread so that later rows can reuse its storage. It must be cleared on each call, or
  // marks from the last row would make cells be skipped.
  static thread_local std::vector<std::uint8_t> found;
  found.assign(cells.size(), 0);
  const auto& normal = colours.normal;
  // Without shift or inversion a cell of the normal table is one lookup.
  const bool direct = normal.lookup_built && colours.shift == 0 && !colours.invert;
  for (const bool modular : {false, true}) {
    const auto& set = modular ? colours.modular : normal;
    for (std::size_t at = 0; at < cells.size(); ++at) {
      if (found[at]) continue;
      const std::int32_t cell = cells[at];
      // Cell 0 is excluded because its colour lies in null_colour, not in the vector. An unset
      // entry falls through to the general path.
      if (!modular && direct && cell != 0 && normal.lookup_range.holds(cell)) {
        const auto entry = std::size_t(std::int64_t{cell} - normal.lookup_range.minimum);
        if (normal.lookup_set[entry]) {
          const auto& shown = normal.lookup[entry];
          red[at] = shown.red;
          green[at] = shown.green;
          blue[at] = shown.blue;
          found[at] = 1;
          continue;
        }
      }
      // Each pass starts again from the cell itself, so the modular pass does not build on the
      // normal one's result. White written in the first pass is overwritten if the second finds a
      // colour.
      const auto colour = set_colour(set, pass_value(cell, colours, modular));
      const auto shown = colour.value_or(GrassColour{255, 255, 255});
      red[at] = shown.red;
      green[at] = shown.green;
      blue[at] = shown.blue;
      found[at] = colour.has_value();
    }
  }
}

// Clears the table first, so nothing of an earlier one shows through. After a failure the table
// may hold the lines read before the bad one. Space may precede the "%", but a "#" must be the
// very first character.
Status grsParseColors(std::string_view text, GrassColors& colours) {
  grsFreeColors(colours);
  const auto lines = lines_of(text);
  if (lines.empty()) return Status::failed;
  const bool new_format = skip_space(lines.front()).starts_with('%');
  return new_format ? read_new_format(lines, colours) : read_old_format(lines, colours);
}

int grsReadColors(std::string_view name, std::string_view mapset, GrassColors& colours) {
  // A named string, because the loop below holds a view into it.
  const std::string second_element = "colr2/" + std::string(mapset);
  std::optional<std::string> damaged;
  for (const std::string_view element :
       {std::string_view(second_element), std::string_view("colr")}) {
    const auto path = grsPath(element, name, mapset);
    if (!path) continue;
    const auto text = read_whole_file(*path);
    if (!text) continue;
    if (grsParseColors(*text, colours) == Status::ok) return 1;
    // A malformed colr2 file does not end the search: if colr then reads well, the result is 1 and
    // nothing is said. If neither file can be read at all, colours keeps what it held.
    damaged = *path;
    if (element == "colr") break;
  }
  if (!damaged) return 0;
  imgInform(fmt::format("GRASS colour table {} cannot be read\n", *damaged));
  return -1;
}

std::string grsColorsText(GrassColors& colours, bool old_format) {
  if (old_format) return old_format_text(colours);
  std::string text = fmt::format("% {} {}\n", colours.range.minimum, colours.range.maximum);
  if (colours.shift != 0) text += fmt::format("shift:{}\n", colours.shift);
  if (colours.invert) text += "invert\n";
  // The reader starts in the normal set, so the first "%%" switches to the modular one and the
  // second switches back before the normal rules.
  if (!colours.modular.rules.empty()) {
    text += "%%\n";
    append_rules(text, colours.modular);
    text += "%%\n";
  }
  append_rules(text, colours.normal);
  return text;
}

Status grsWriteColors(std::string_view name, std::string_view mapset,
                      std::span<const std::uint8_t> red, std::span<const std::uint8_t> green,
                      std::span<const std::uint8_t> blue, std::int32_t minimum,
                      std::int32_t maximum) {
  // One element per category and the unused element 0: categories 1 to 10 need 11. A result below
  // 2 means that the maximum lies under the minimum.
  const std::int64_t needed = std::int64_t{maximum} - minimum + 2;
  if (needed < 2 || std::ssize(red) < needed || std::ssize(green) < needed ||
      std::ssize(blue) < needed) {
    return Status::failed;
  }
  const auto element_colour = [&](std::int64_t k) {
    const auto at = static_cast<std::size_t>(k);
    return std::array<int, 3>{red[at], green[at], blue[at]};
  };
  GrassColors colours;
  // Null cells are grey 170 unless the range starts at 0, where element 1 is the colour of
  // category 0. The loop then starts at 1, as 0 already has its rule. In a range such as -2 to 2
  // the loop adds a newer rule for 0, from element 3, and that one decides.
  const auto null = minimum != 0 ? std::array<int, 3>{170, 170, 170} : element_colour(1);
  grsAddColorRule(colours, colours.normal, 0, null, 0, null);
  for (std::int64_t category = minimum == 0 ? 1 : minimum; category <= maximum; ++category) {
    const auto colour = element_colour(category - minimum + 1);
    grsAddColorRule(colours, colours.normal, category, colour, category, colour);
  }
  // Only the presence of the variable counts, not its value.
  const auto text = grsColorsText(colours, std::getenv("FORCE_GRASS3_COLORS") != nullptr);
  const auto path = grsPath("colr", name, mapset);
  if (!path) return Status::failed;
  auto replacement = FileReplacement::begin(*path);
  if (!replacement) return Status::failed;
  if (replacement->file().write(text) != Status::ok) return Status::failed;
  return replacement->commit();
}

void grsFreeColors(GrassColors& colours) { colours = GrassColors{}; }

}  // namespace zor::raster
