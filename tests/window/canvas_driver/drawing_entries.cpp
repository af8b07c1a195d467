// The drawing interface's entries as the canvas driver calls them.

#include "window/entries/drawing_entries.h"

#include <array>
#include <vector>

#include <fmt/format.h>

#include "entries.h"

namespace zor::window::driver {
namespace {

/// `NAME count x y x y ...`: the count as written, the points as many as are given.
template <void (*Draw)(int, std::span<const float>)>
void points_entry(const Arguments& a) {
  // A word that is not a finite real throws BadArguments here, before anything is drawn. The count
  // is passed on as written and not compared with the points: `DRAWLINES 3 0 0 10 0` hands over a
  // count of 3 with a span of four floats. The span views this local vector, so it is valid only
  // during the call.
  const std::vector<float> points = a.reals_from(1);
  Draw(a.integer(0), points);
}

// Reads consecutive words from `at`, as many as the matrix has elements, narrowing each to float.
// A missing word throws, so a partly filled matrix is never returned.
KernelMatrix matrix_from(const Arguments& a, std::size_t at) {
  KernelMatrix matrix{};
  for (std::size_t i = 0; i < matrix.size(); ++i)
    matrix[i] = static_cast<float>(a.real(at + i));
  return matrix;
}

/// `rasdsp width height colour(5) x y word...`, the words in hexadecimal.
void mask_entry(const Arguments& a) {
  std::vector<std::uint16_t> words;
  // Words 0 to 8 hold the size, the five colour values and the position, so the mask starts at
  // word 9. A value above FFFF throws.
  for (std::size_t i = 9; i < a.size(); ++i)
    words.push_back(static_cast<std::uint16_t>(a.hex(i, 0xFFFF)));
  const int width = a.integer(0), height = a.integer(1);
  // The product is taken in 64 bits because 65536 by 65536 would overflow an int. The signs need
  // their own tests: -2 by -3 gives 6, which six words would satisfy. Surplus words pass.
  if (static_cast<std::int64_t>(width) * height > static_cast<std::int64_t>(words.size()) ||
      width < 0 || height < 0)
    throw BadArguments{};
  // The driver writes the record in stored order; the entry reads it with the halves exchanged.
  ColorRecord record = a.colour(2);
  for (auto& word : record) {
    // Unsigned, so that the right shift brings in zeros and not copies of the sign bit. With -1
    // and cyan 32000 the first word is FFFF7D00 and becomes 7D00FFFF.
    const auto bits = static_cast<std::uint32_t>(word);
    word = static_cast<std::int32_t>(bits << 16U | bits >> 16U);
  }
  say(fmt::format("{}", rasdsp(words, width, height, record, a.integer(7), a.integer(8))));
}

// Arguments are read by position and surplus words are ignored. They are all read before the entry
// is called, so a bad word leaves it uncalled. The lambdas capture nothing, which lets them
// convert to the plain function pointer in Entry.
constexpr std::array entries{
    Entry{"VGKTRANS", [](const Arguments& a) { VGKTRANS(matrix_from(a, 0), matrix_from(a, 6)); }},
    Entry{"DRAWLINE",
          [](const Arguments& a) {
            DRAWLINE(a.integer(0), a.integer(1), a.integer(2), a.integer(3));
          }},
    Entry{"DRAWLINES", points_entry<DRAWLINES>},
    Entry{"FILLPOLYGON", points_entry<FILLPOLYGON>},
    Entry{"TILEPOLYGON", points_entry<TILEPOLYGON>},
    Entry{"DRAWBOX",
          [](const Arguments& a) {
            DRAWBOX(a.integer(0), a.integer(1), a.integer(2), a.integer(3));
          }},
    Entry{
        "DRAWDOT",
        [](const Arguments& a) { DRAWDOT(a.integer(0), a.integer(1), a.integer(2), a.colour(3)); }},
    Entry{"SETLINECOLOR", [](const Arguments& a) { SETLINECOLOR(a.colour(0)); }},
    Entry{"SETFILLCOLOR", [](const Arguments& a) { SETFILLCOLOR(a.colour(0)); }},
    Entry{"SETBRUSHCOLOR", [](const Arguments& a) { SETBRUSHCOLOR(a.colour(0)); }},
    Entry{"SETTILEFILLLCOLOR",
          [](const Arguments& a) { SETTILEFILLLCOLOR(a.colour(0), a.colour(5)); }},
    Entry{"SETFILLPAT", [](const Arguments& a) { SETFILLPAT(a.integer(0)); }},
    Entry{"RESETFILLPIXEL", [](const Arguments&) { RESETFILLPIXEL(); }},
    Entry{"SETLINEWIDTH", [](const Arguments& a) { SETLINEWIDTH(a.integer(0)); }},
    Entry{"SETVKLINECAP", [](const Arguments& a) { SETVKLINECAP(a.integer(0)); }},
    Entry{"SETVKLINEJOIN", [](const Arguments& a) { SETVKLINEJOIN(a.integer(0)); }},
    Entry{"SETTILEPAT",
          [](const Arguments& a) { SETTILEPAT(a.integer(0), a.integer(1), a.integer(2)); }},
    Entry{"GRACONTEXTRESET", [](const Arguments&) { GRACONTEXTRESET(); }},
    Entry{"SETCLIPEDGE",
          [](const Arguments& a) {
            SETCLIPEDGE(a.integer(0), a.integer(1), a.integer(2), a.integer(3));
          }},
    Entry{"CLEARVIEW", [](const Arguments&) { CLEARVIEW(); }},
    Entry{"DRAWBATCHING", [](const Arguments& a) { DRAWBATCHING(a.integer(0)); }},
    Entry{"MAKECURRENT", [](const Arguments&) { MAKECURRENT(); }},
    Entry{"GETDYNPAN", [](const Arguments&) { say(fmt::format("{}", GETDYNPAN())); }},
    Entry{"rasdsp", mask_entry},
};

}  // namespace

// The table has static storage, so pointers to its elements, such as find_entry returns, stay
// valid.
std::span<const Entry> drawing_entries() { return entries; }

}  // namespace zor::window::driver
