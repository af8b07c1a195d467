#include "display/text/fonts/font_zero.h"

#include <array>
#include <string_view>
#include <vector>

namespace zor::drawing::text {
namespace {

// Each glyph is a list of strokes separated by blanks; a stroke is a run of points of two
// characters each, x from '0' to '6' and y from 'a' (-3) through '0'..'9' to 'B' (11). A stroke of
// one point is a dot, and a stroke that starts with '#' is a filled polygon.
constexpr std::array<std::string_view, 16> marker_glyphs{
    "0363690903",            // square
    "234365674929070523",    // circle
    "03633903",              // triangle
    "3339 0666",             // plus
    "0369 0963",             // cross
    "3366390633",            // diamond
    "3339 173957",           // arrow
    "0363690903 0369 0963",  // crossed square
    "09690363",              // zigzag
    "093669 3633",           // fork
    "0363690903 3339 0666",  // square with plus
    "3339 0666 0369 0963",   // star
    "0363096903",            // hourglass
    "36",                    // dot
    "09693309",              // triangle down
    "#0363690903",           // filled square
};

constexpr std::array<std::string_view, 95> printable_glyphs{
    "",                                  // blank
    "3933 30",                           // !
    "2927 4947",                         // "
    "2820 4840 0666 0363",               // #
    "685919080615556461501001 3A3c",     // $
    "0069 0818170708 5262615152",        // %
    "601618293948470301103063",          // &
    "3937",                              // '
    "4A28204b",                          // (
    "2A48402b",                          // )
    "3731 0662 0266",                    // *
    "3731 0464",                         // +
    "31302b",                            // ,
    "0464",                              // -
    "30",                                // .
    "0069",                              // /
    "195968615010010819",                // 0
    "173930 1050",                       // 1
    "08195968660060",                    // 2
    "08195968665525 556461501001",       // 3
    "50590363",                          // 4
    "690905556461501001",                // 5
    "59290701105061645505",              // 6
    "096920",                            // 7
    "15060819596866551504011050616455",  // 8
    "64140508195968624010",              // 9
    "36 31",                             // :
    "36 31302b",                         // ;
    "660360",                            // <
    "0565 0363",                         // =
    "066300",                            // >
    "08195968663432 30",                 // ?
    "4323264643536468591908011050",      // @
    "003960 1353",                       // A
    "00094958564505 4563615000",         // B
    "6859190801105061",                  // C
    "00094967624000",                    // D
    "69090060 0545",                     // E
    "690900 0545",                       // F
    "68591908011050616434",              // G
    "0900 6960 0565",                    // H
    "1959 3930 1050",                    // I
    "696150100103",                      // J
    "0900 6903 2560",                    // K
    "090060",                            // L
    "0009366960",                        // M
    "00096069",                          // N
    "195968615010010819",                // O
    "00095968655404",                    // P
    "195968615010010819 3360",           // Q
    "00095968655404 3460",               // R
    "685919080615556461501001",          // S
    "0969 3930",                         // T
    "090110506169",                      // U
    "093069",                            // V
    "0910355069",                        // W
    "0960 0069",                         // X
    "093569 3530",                       // Y
    "09690060",                          // Z
    "4A2A2b4b",                          // [
    "0960",                              // backslash
    "2A4A4b2b",                          // ]
    "163956",                            // ^
    "0b6b",                              // _
    "2937",                              // `
    "16566560 64140301105061",           // a
    "0900 0426566561502002",             // b
    "6556160501105061",                  // c
    "6960 6446160501104062",             // d
    "03636556160501105061",              // e
    "59392820 0646",                     // f
    "666b5a1a0b 6446160502114163",       // g
    "0900 0426566560",                   // h
    "3630 38",                           // i
    "464b3a1a0b 48",                     // j
    "0900 6602 2460",                    // k
    "293930 1050",                       // l
    "0006 0516263530 3546566560",        // m
    "0006 0426566560",                   // n
    "165665615010010516",                // o
    "060a 0426566561502002",             // p
    "666a 6446160501104062",             // q
    "0600 04265665",                     // r
    "655616050413536261501001",          // s
    "2921305061 0656",                   // t
    "0601104062 6660",                   // u
    "063066",                            // v
    "0610335066",                        // w
    "0660 0066",                         // x
    "0630 662b1a0a",                     // y
    "06660060",                          // z
    "4A393524333c4b",                    // {
    "3A3b",                              // |
    "2A393544333c2b",                    // }
    "051626444565",                      // ~
};

constexpr std::int32_t polyline = -101;
constexpr std::int32_t dots = -102;
constexpr std::int32_t filled = -103;
constexpr std::int32_t lone_point = 128;  ///< A low byte that carries no second point.

/// A point of packing 1: x × 16 + y + 3.
std::int32_t point_byte(char x, char y) {
  int height = 0;
  if (y >= 'a' && y <= 'c') {
    height = -3 + (y - 'a');
  } else if (y >= '0' && y <= '9') {
    height = y - '0';
  } else {
    height = 10 + (y - 'A');
  }
  return (x - '0') * 16 + height + 3;
}

void encode_stroke(std::string_view stroke, std::vector<std::int32_t>& words) {
  bool fill = false;
  if (!stroke.empty() && stroke.front() == '#') {
    fill = true;
    stroke.remove_prefix(1);
  }
  const std::size_t points = stroke.size() / 2;
  words.push_back(fill ? filled : points == 1 ? dots : polyline);
  for (std::size_t i = 0; i < points; i += 2) {
    const std::int32_t first = point_byte(stroke[2 * i], stroke[2 * i + 1]);
    const std::int32_t second =
        i + 1 < points ? point_byte(stroke[2 * i + 2], stroke[2 * i + 3]) : lone_point;
    words.push_back(first * 256 + second);
  }
}

std::vector<std::int32_t> encode(std::string_view glyph) {
  std::vector<std::int32_t> words;
  while (!glyph.empty()) {
    const std::size_t end = glyph.find(' ');
    encode_stroke(glyph.substr(0, end), words);
    glyph.remove_prefix(end == std::string_view::npos ? glyph.size() : end + 1);
  }
  return words;
}

}  // namespace

std::span<const std::int32_t> font_zero_strokes(int code) {
  static const std::array<std::vector<std::int32_t>, 128> table = [] {
    std::array<std::vector<std::int32_t>, 128> built;
    for (std::size_t c = 0; c < marker_glyphs.size(); ++c)
      built[c] = encode(marker_glyphs[c]);
    for (std::size_t c = 0; c < printable_glyphs.size(); ++c)
      built[32 + c] = encode(printable_glyphs[c]);
    return built;
  }();
  if (code < 0 || code >= static_cast<int>(table.size())) return {};
  return table[static_cast<std::size_t>(code)];
}

}  // namespace zor::drawing::text
