// Test drivers that watch the output dispatch as a list of named calls: each operation of
// device 107 becomes its routine's name and its arguments as numbers, in the order the dispatch
// takes them (points as x, y pairs after their count, colour records as their three words).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "display/kernel/output_calls.h"

namespace zor::drawing::test {

/// A watcher of named calls: the routine, its arguments as numbers, and its answer if it gives one.
using NamedCall = std::function<std::optional<std::vector<double>>(
    std::string_view routine, std::span<const double> arguments)>;

/// Fills `output_calls()` so that every operation reaches `watch` by name; "UPDBEG" and "UPDENC"
/// take their answers from what `watch` gives back.
inline void watch_output_by_name(NamedCall watch) {
  using Numbers = std::vector<double>;
  // Each closure below copies this one, and with it the watcher, because the tables keep them
  // after this function has returned. An empty watcher answers nothing, so each operation then
  // does nothing. The numbers live only for the call: a watcher that wants them later must copy
  // them out of its span.
  const auto named = [watch](std::string_view routine, Numbers values) {
    return watch ? watch(routine, values) : std::nullopt;
  };
  // The points (1, 2) and (3, 4) become 2, 1, 2, 3, 4; no points become a lone 0.
  const auto points = [](std::span<const OutputPoint> p) {
    Numbers values{static_cast<double>(p.size())};
    for (const OutputPoint& q : p)
      values.insert(values.end(), {static_cast<double>(q.x), static_cast<double>(q.y)});
    return values;
  };
  // Takes the numbers so far by value and gives them back with the colour's words at the end, so
  // calls can be nested to append several colours.
  const auto colour = [](Numbers values, const ColorRecord& c) {
    values.insert(values.end(), c.begin(), c.end());
    return values;
  };
  const auto box = [](OutputBox b) {
    return Numbers{static_cast<double>(b.x1), static_cast<double>(b.y1), static_cast<double>(b.x2),
                   static_cast<double>(b.y2)};
  };
  OutputCalls& out = output_calls();
  // Clears what an earlier caller installed, so no operation of this table keeps an old handler.
  out = {};
  // The one operation here whose answer is read as a description. The length is checked before
  // anything is indexed, so no answer, or one of fewer than 17 numbers, becomes nullopt. Numbers 0
  // and 1 are cut to integers and number 2 stays a double.
  out.begin = [named]() -> std::optional<DeviceDescription> {
    const auto answer = named("UPDBEG", {});
    if (!answer || answer->size() < 17) return std::nullopt;
    DeviceDescription d{static_cast<std::int32_t>((*answer)[0]),
                        static_cast<std::int32_t>((*answer)[1]), (*answer)[2]};
    // The description's words follow the three leading numbers: word 0 comes from number 3, word 1
    // from number 4.
    for (std::size_t i = 0; i < d.words.size(); ++i)
      d.words[i] = static_cast<std::int32_t>((*answer)[i + 3]);
    return d;
  };
  out.end = [named] { named("UPDEND", {}); };
  out.new_page = [named] { named("UPDNPG", {}); };
  out.hard_copy = [named] { named("UPDHCP", {}); };
  out.colour_table = [named, colour](std::int32_t e, const ColorRecord& c) {
    named("UPDCLT", colour({static_cast<double>(e)}, c));
  };
  out.group_begin = [named] { named("UPDGRB", {}); };
  out.group_end = [named] { named("UPDGRE", {}); };
  out.line = [named, points](std::span<const OutputPoint> p) { named("UPDLIN", points(p)); };
  out.line_colour = [named, colour](const ColorRecord& c) { named("UPDLCL", colour({}, c)); };
  out.dash = [named](std::int32_t v) { named("UPDDSH", {static_cast<double>(v)}); };
  out.line_width = [named](std::int32_t v) { named("UPDLWD", {static_cast<double>(v)}); };
  out.line_cap = [named](std::int32_t v) { named("UPDCAP", {static_cast<double>(v)}); };
  out.line_join = [named](std::int32_t v) { named("UPDJON", {static_cast<double>(v)}); };
  out.polygon = [named, points](std::span<const OutputPoint> p) { named("UPDPGN", points(p)); };
  out.fill_start = [named](std::int32_t v) { named("UPDFLS", {static_cast<double>(v)}); };
  out.fill_colour = [named, colour](const ColorRecord& c) { named("UPDFCL", colour({}, c)); };
  out.solid_fill = [named](std::int32_t v) { named("UPDSFP", {static_cast<double>(v)}); };
  // The bits carry no count of their own: they are whatever follows the first three numbers.
  out.load_tile = [named](std::int32_t t, std::int32_t w, std::int32_t h,
                          std::span<const std::int32_t> bits) {
    Numbers values{static_cast<double>(t), static_cast<double>(w), static_cast<double>(h)};
    values.insert(values.end(), bits.begin(), bits.end());
    named("UPDLTL", values);
  };
  // The inner call runs first, so the colour of the ones stands before that of the zeros.
  out.tile_fill = [named, colour](std::int32_t t, std::int32_t w, std::int32_t h,
                                  const ColorRecord& ones, const ColorRecord& zeros) {
    named("UPDSTL",
          colour(colour({static_cast<double>(t), static_cast<double>(w), static_cast<double>(h)},
                        ones),
                 zeros));
  };
  // The characters' count leads, so a watcher can find the fields after them: for "AB" the numbers
  // begin 2, 65, 66 and the font is number 3.
  out.text = [named, colour](const OutputText& t) {
    Numbers values{static_cast<double>(t.characters.size())};
    // Through unsigned char, a byte such as 0xE9 is 233 also where plain char is signed, and not
    // -23.
    for (const char c : t.characters)
      values.push_back(static_cast<unsigned char>(c));
    values.insert(values.end(), {static_cast<double>(t.font), t.height, t.width, t.angle, t.slant,
                                 t.width_ratio});
    values = colour(values, t.colour);
    values.insert(values.end(), {static_cast<double>(t.origin.x), static_cast<double>(t.origin.y)});
    named("UPDTXT", values);
  };
  // An empty answer or one starting with 0 gives 0; another first number, or no answer at all,
  // gives -1. A watcher that ignores this call therefore reports failure.
  out.encode = [named](std::int32_t font) {
    const auto answer = named("UPDENC", {static_cast<double>(font)});
    return answer && (answer->empty() || (*answer)[0] == 0) ? 0 : -1;
  };
  out.clip = [named, box](OutputBox b) { named("UPDCLP", box(b)); };
  out.text_box = [named, box](OutputBox b) { named("UPDTBX", box(b)); };
  out.dot = [named, colour](OutputPoint at, std::int32_t size, const ColorRecord& c) {
    named("UPDDOT",
          colour({static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(size)},
                 c));
  };
  out.eps_begin = [named, box](OutputPoint at, double scale, OutputBox b) {
    Numbers values{static_cast<double>(at.x), static_cast<double>(at.y), scale};
    const Numbers corners = box(b);
    values.insert(values.end(), corners.begin(), corners.end());
    named("UPDEPB", values);
  };
  out.eps_data = [named](std::span<const std::int32_t> characters) {
    named("UPDEPI", Numbers(characters.begin(), characters.end()));
  };
  out.eps_end = [named] { named("UPDEPE", {}); };
  // The points come as a flat run of x, y, so their count is half the length. Points 0, 0, 5, 5
  // with codes 1, 2 become 2, 0, 0, 5, 5, 2, 1, 2.
  const auto contour = [](std::span<const std::int32_t> points,
                          std::span<const std::int16_t> codes) {
    Numbers values{static_cast<double>(points.size() / 2)};
    values.insert(values.end(), points.begin(), points.end());
    values.push_back(static_cast<double>(codes.size()));
    values.insert(values.end(), codes.begin(), codes.end());
    return values;
  };
  // This table is not cleared first as the other one is; its handlers are replaced one by one.
  GlyphCalls& glyphs = glyph_calls();
  glyphs.measure = [named, contour](std::span<const std::int32_t> p,
                                    std::span<const std::int16_t> c) {
    named("PSTPTH", contour(p, c));
  };
  glyphs.outline = [named, contour](std::span<const std::int32_t> p,
                                    std::span<const std::int16_t> c) {
    named("PSTGLF", contour(p, c));
  };
  // Makes the handler for one routine name. The handler keeps only a view of the name, so the name
  // must outlive it, as the string literals passed below do.
  const auto bitmap = [named, colour](std::string_view routine) {
    return [named, colour, routine](std::span<const std::uint8_t> bytes, std::int32_t words,
                                    std::int32_t rows, const ColorRecord& c, std::int32_t x,
                                    std::int32_t y) {
      Numbers values = colour({static_cast<double>(words), static_cast<double>(rows)}, c);
      values.insert(values.end(), {static_cast<double>(x), static_cast<double>(y)});
      // The bytes come last and uncounted, each as a number from 0 to 255, after the size, the
      // colour and the position.
      values.insert(values.end(), bytes.begin(), bytes.end());
      named(routine, values);
    };
  };
  glyphs.bitmap = bitmap("PSTBMC");
  glyphs.metafile_bitmap = bitmap("WMFMOV");
}

}  // namespace zor::drawing::test
