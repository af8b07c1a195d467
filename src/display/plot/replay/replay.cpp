/*
 * Replays a graphics file by turning each of its records back into the drawing call it stands for,
 * placed at the caller's scale and offsets. `Session::run` reads a record, unpacks it into
 * integers and reals, and `play` looks its code up in the sorted table `rows`, which says whether
 * to call, skip, nest or refuse. A nested file suspends the one being read on a stack until it
 * ends. `open` must succeed before `run`, and the destructor of `Session` closes the files and
 * restores the saved graphics state however the replay ends.
 */
#include "display/plot/replay/replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "display/kernel/arcs.h"
#include "display/kernel/device_requests.h"
#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/error_report.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/polygon_stream.h"
#include "display/kernel/polylines.h"
#include "display/kernel/replayed_settings.h"
#include "display/kernel/state.h"
#include "display/kernel/tiles.h"
#include "display/kernel/viewing.h"
#include "display/maps/composition.h"
#include "display/maps/pages.h"
#include "display/plot/replay/picture_entries.h"
#include "display/plot/replay/replayed_requests.h"
#include "display/text/font_editing.h"
#include "display/text/font_files.h"
#include "display/text/fonts/stroke_store.h"
#include "display/text/markers.h"
#include "display/text/output.h"
#include "display/text/primitives.h"
#include "display/text/settings.h"
#include "display/text/state/text_state.h"
#include "display/text/state_records.h"
#include "display/text/strokes/arcs.h"
#include "display/text/typeset_layout.h"
#include "platform/vkbase/break_checks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/strings.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::plot {
namespace {

// The routine that refusals are reported under when the replay itself is at fault; it is also the
// code of the nested-file row. Unknown codes and `refused_ending` rows are reported under the
// record's own code instead.
constexpr int replay_routine = 160;
namespace fault {
// Used when a read fails other than at the end, when counts do not fit, and when a record is too
// short, holds a value that is not finite or is turned down by its row's routine.
constexpr int damaged = 25;
constexpr int too_deep = 26;
constexpr int unopened = 27;
constexpr int refused = 48;
constexpr int unknown = 49;
}  // namespace fault

constexpr std::size_t most_integers = 2052;
// Bounds the integers and reals of a record together, because both are read into `data_`, one
// behind the other.
constexpr std::size_t most_values = 10'000;
constexpr std::size_t state_words = 220;
constexpr std::size_t deepest = 7;
// Saves made by records 163 and 164 share this limit; a sixth save pushes out the oldest.
constexpr std::size_t most_states = 5;
constexpr std::size_t longest_text = 320;
constexpr std::size_t most_listed_errors = 20;
// The counter of a repeated error stops here and does not go on growing.
constexpr std::int32_t most_counted = 32'766;
constexpr std::int32_t picture_device = 108;

/// One record as the routines read it: its integers and its reals.
struct Record {
  std::int32_t code = 0;
  // Views into the session's buffers, which the next record overwrites; whatever must outlive the
  // record has to be copied, as `text` does.
  std::span<const std::int32_t> ints;
  std::span<const float> reals;

  // Not checked against the record's length. The counts in the row vouch for the fixed positions,
  // and a routine that reads further must test the size itself.
  [[nodiscard]] std::int32_t i(std::size_t n) const { return ints[n]; }
  [[nodiscard]] float r(std::size_t n) const { return reals[n]; }
  [[nodiscard]] std::int32_t whole_real(std::size_t n) const { return whole(reals[n]); }
  [[nodiscard]] ColorRecord colour(std::size_t first) const {
    return {ints[first], ints[first + 1], ints[first + 2]};
  }
  /// The characters of integers `first` on, `count` of them (blank past the record).
  [[nodiscard]] std::string text(std::size_t first, std::size_t count) const {
    // Each integer carries one character in its low eight bits, so 65 gives "A" and 256 + 65 gives
    // "A" as well.
    std::string out(count, ' ');
    for (std::size_t k = 0; k < count && first + k < ints.size(); ++k)
      out[k] = static_cast<char>(ints[first + k] & 0xFF);
    return out;
  }
  /// A six-character file name from integers `first` on.
  [[nodiscard]] std::string file_name(std::size_t first) const { return text(first, 6); }
  // Any value but 0 becomes 1.
  [[nodiscard]] std::int32_t flag(std::size_t n) const { return ints[n] != 0 ? 1 : 0; }
};

class Session;

/// What a row does with its record; false when the record does not hold what the routine reads.
using Play = bool (*)(const Record&, Session&);

// Both refused kinds end the replay; they differ in the routine the refusal names, the record's
// own code for `refused_ending` and the replay for `refused_return`. A `skip` row is passed over
// without a look at its contents.
enum class Kind : std::uint8_t { call, skip, nested, refused_ending, refused_return };

// One line of the table. The two counts are lower bounds that `play` tests before the call; 0
// stands in rows that read nothing of that sort or take whatever length the record has.
struct Row {
  std::int32_t code;
  Kind kind;
  std::uint16_t ints;   ///< The integers the routine reads at least.
  std::uint16_t reals;  ///< The reals the routine reads at least.
  // Null in every row that is not a `call`; `play` has returned before it would be used.
  Play play;
};

/// The replay in progress: its files, its stacks and the placement; the ending is its destructor.
class Session {
 public:
  Session(float scale, float x_offset, float y_offset, ReplayListing listing);
  ~Session();
  // A copy would restore the state and report the page box a second time when it is destroyed.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Opens `name` as the file read next; false when it did not open.
  bool open(const std::string& name);
  /// Reads records until the caller's file ends or the replay is refused.
  void run();

  void place();
  void push_state(bool transformation);
  void pop_state();
  [[nodiscard]] GraphicsChannel channel() const { return *current_; }

 private:
  // `end` gives up the whole replay, not just the current file; a file that simply runs out is
  // dealt with in `run`.
  enum class Step { next, end };
  Step play(const Record& record);
  Step nested(const Record& record);
  void check_errors();
  void list(std::string_view line);
  void flush_errors();
  // The caller's file is level 0, a file nested in it level 1. The stack stops at seven, so the
  // digit is the full depth.
  [[nodiscard]] std::string depth_digit() const { return fmt::format("{}", stack_.size() % 10); }
  static void restore(std::span<const float> area);

  float scale_;
  float dx_;
  float dy_;
  bool listing_;
  // The state before the replay, which the destructor puts back.
  std::array<float, state_words> initial_{};
  // The placement values of the file opened last. `place` reads them again whenever a record
  // resets the modelling transformation.
  std::array<float, 8> header_{};
  PageBox box_;
  // Set once a file has opened, so that a replay that never got that far reports no page box.
  bool opened_ = false;
  Owned<GraphicsChannel> current_;
  // The files waiting for a nested one to end, outermost first; the file being read is in
  // `current_` and not here.
  std::vector<Owned<GraphicsChannel>> stack_;
  std::vector<std::array<float, state_words>> states_;
  // Error words with their number of occurrences, in the order first met; filled only when listing
  // is on.
  std::vector<std::pair<std::int32_t, std::int32_t>> errors_;
  std::vector<GraphicsWord> data_;
  std::vector<std::int32_t> ints_;
  std::vector<float> reals_;
};

// The rows' routines. Each reads only what its row's counts guarantee or checks what it reads.

bool lines(const Record& r, void (*draw)(std::span<const float>, std::span<const float>)) {
  // All x values come first, then all y values: six reals are x in 0 to 2 and y in 3 to 5. With an
  // odd count the last real is left out.
  const std::size_t n = r.reals.size() / 2;
  draw(r.reals.first(n), r.reals.subspan(n, n));
  return true;
}

bool text_of_codes(const Record& r, void (*show)(std::int32_t, std::string_view)) {
  // A longer text is answered with false, which `play` reports as a damaged record; it is not cut
  // short.
  if (r.ints.size() > longest_text) return false;
  const auto n = static_cast<std::int32_t>(r.ints.size());
  show(n, r.text(0, r.ints.size()));
  return true;
}

bool tile_load(const Record& r) {
  const std::int32_t words = r.i(3);
  // The row asks for four integers, so the subtraction cannot wrap around. The sign is tested
  // first because a negative count would turn into a huge one in the cast. With ten integers, at
  // most six words may be announced.
  if (words < 0 || static_cast<std::size_t>(words) > r.ints.size() - 4) return false;
  std::vector<std::int32_t> bits(r.ints.begin() + 4, r.ints.begin() + 4 + words);
  for (std::int32_t& word : bits)
    word = SWI4BN(word);
  TILDLD(r.i(0), r.i(1), r.i(2), bits);
  return true;
}

bool escape(const Record& r) {
  // The row's minimum of one integer keeps this subtraction from wrapping around at zero.
  if (r.ints.size() - 1 > longest_text) return false;
  DEVESC(r.i(0), r.text(1, r.ints.size() - 1));
  return true;
}

bool new_device(const Record& r) {
  std::int32_t device = r.i(0);
  std::int32_t model = r.i(1);
  NEWDEV(device, model);
  return true;
}

bool modelling(const Record& r, Session& s) {
  const Affine matrix{r.r(0), r.r(1), r.r(2), r.r(3), r.r(4), r.r(5)};
  const bool concatenate = r.i(0) != 0;
  MTRAN(matrix, concatenate ? Concatenation::concatenate : Concatenation::replace);
  // A replaced matrix wipes out the placement of the file on the page, so it is laid on again; a
  // concatenated one still contains it.
  if (!concatenate) s.place();
  return true;
}

bool identity(const Record& r, Session& s) {
  TRIDNT(r.flag(0));
  // The identity removes the placement as well, and without this call the rest of the file would
  // be drawn unscaled and without its offsets.
  s.place();
  return true;
}

bool restore_record(const Record& r, Session& s) {
  // An empty record takes back the last state saved by record 163 or 164; one with reals brings
  // its own state area.
  if (r.reals.empty()) {
    s.pop_state();
    return true;
  }
  // The area's length, its second real, must lie within the record.
  if (r.reals.size() < 2 || !(r.r(1) >= 0) || r.r(1) > static_cast<float>(r.reals.size())) {
    return false;
  }
  text::RESTOR(r.reals);
  return true;
}

using R = const Record&;
using S = Session&;

// clang-format off
constexpr auto rows = std::to_array<Row>({
    {-9999, Kind::skip, 0, 0, nullptr},
    {0, Kind::skip, 0, 0, nullptr},
    {2, Kind::call, 0, 2, [](R r, S) { DRAW(r.r(0), r.r(1)); return true; }},
    {3, Kind::call, 0, 0, [](R r, S) { return lines(r, [](auto x, auto y) { POLY(x, y); }); }},
    {4, Kind::call, 0, 3, [](R r, S) { ARC(r.r(0), r.r(1), r.r(2)); return true; }},
    {6, Kind::call, 0, 2, [](R r, S) { DPOLAR(r.r(0), r.r(1)); return true; }},
    {7, Kind::call, 0, 0, [](R r, S) { return lines(r, [](auto x, auto y) { PANEL(x, y); }); }},
    {11, Kind::refused_ending, 0, 0, nullptr},
    {14, Kind::refused_ending, 0, 0, nullptr},
    {15, Kind::call, 0, 4, [](R r, S) { text::ARC3PT(r.r(0), r.r(1), r.r(2), r.r(3)); return true; }},
    {16, Kind::call, 10, 0, [](R r, S) {
       // Six characters of name and four blanks make a field of ten. The name takes integers 0 to
       // 5 and the flag is integer 9, hence the row's count of ten.
       text::RDFONT(r.file_name(0) + "    ", r.i(6), r.i(7), r.i(8), r.flag(9));
       return true;
     }},
    {19, Kind::call, 8, 0, [](R r, S) {
       text::ADDFNT(r.i(0), r.i(1), r.i(2), r.i(3), r.i(4), r.i(5), r.i(6), r.i(7));
       return true;
     }},
    {20, Kind::call, 0, 0, [](R r, S) { return text_of_codes(r, text::TEXT); }},
    {26, Kind::call, 0, 2, [](R r, S) {
       // The character code is stored as a real ahead of the font number; the record's integers
       // are all passed on as the definition, their count being the record's own.
       const std::string character(1, static_cast<char>(r.whole_real(0) & 0xFF));
       text::ADDCHR(r.whole_real(1), character, static_cast<std::int32_t>(r.ints.size()), r.ints);
       return true;
     }},
    {27, Kind::call, 1, 2, [](R r, S) { text::MARKER(r.r(0), r.r(1), r.i(0)); return true; }},
    {28, Kind::call, 1, 0, [](R r, S) { text::DELFNT(r.i(0)); return true; }},
    {29, Kind::call, 2, 0, [](R r, S) {
       // The record holds the character first and the font second, the reverse of the call's
       // order.
       text::DELCHR(r.i(1), std::string(1, static_cast<char>(r.i(0) & 0xFF)));
       return true;
     }},
    {30, Kind::call, 9, 0, [](R r, S) {
       text::WTFONT(r.file_name(0), r.i(6), r.i(7), r.i(8));
       return true;
     }},
    {31, Kind::refused_ending, 0, 0, nullptr},
    {33, Kind::refused_ending, 0, 0, nullptr},
    {34, Kind::refused_ending, 0, 0, nullptr},
    {35, Kind::refused_ending, 0, 0, nullptr},
    {36, Kind::refused_ending, 0, 0, nullptr},
    {37, Kind::call, 0, 0, [](R r, S) { return text_of_codes(r, text::TYPSET); }},
    {39, Kind::call, 2, 0, [](R r, S) { DEVFNT(r.i(0), r.i(1)); return true; }},
    {40, Kind::call, 0, 0, [](R, S) { maps::NEWPAG(); return true; }},
    {41, Kind::call, 0, 0, [](R, S) { BELL(); return true; }},
    {42, Kind::call, 0, 0, [](R, S) { HDCOPY(); return true; }},
    {43, Kind::call, 0, 0, [](R, S) { HOME(); return true; }},
    {44, Kind::refused_ending, 0, 0, nullptr},
    {45, Kind::refused_ending, 0, 0, nullptr},
    {46, Kind::refused_ending, 0, 0, nullptr},
    {47, Kind::refused_ending, 0, 0, nullptr},
    {48, Kind::call, 1, 0, [](R r, S) { SETGIN(r.i(0)); return true; }},
    {49, Kind::refused_return, 0, 0, nullptr},
    {50, Kind::call, 0, 4, [](R r, S) { WINDOW(r.r(0), r.r(1), r.r(2), r.r(3)); return true; }},
    {51, Kind::call, 0, 4, [](R r, S) { VWPORT(r.r(0), r.r(1), r.r(2), r.r(3)); return true; }},
    {52, Kind::call, 0, 4, [](R r, S) {
       // On the picture device the placement's clip stays.
       if (kernel().device != picture_device) EDGE(r.r(0), r.r(1), r.r(2), r.r(3));
       return true;
     }},
    {53, Kind::call, 0, 0, [](R, S) { CLIP(); return true; }},
    {54, Kind::call, 0, 0, [](R, S) { NOCLIP(); return true; }},
    {55, Kind::refused_ending, 0, 0, nullptr},
    {56, Kind::refused_ending, 0, 0, nullptr},
    {57, Kind::refused_ending, 0, 0, nullptr},
    {58, Kind::refused_return, 0, 0, nullptr},
    {59, Kind::refused_ending, 0, 0, nullptr},
    {60, Kind::refused_ending, 0, 0, nullptr},
    {61, Kind::refused_ending, 0, 0, nullptr},
    {62, Kind::refused_return, 0, 0, nullptr},
    {63, Kind::refused_ending, 0, 0, nullptr},
    {64, Kind::refused_ending, 0, 0, nullptr},
    {68, Kind::call, 0, 0, [](R, S) { MODELT(); return true; }},
    {69, Kind::call, 0, 0, [](R, S) { VIEWT(); return true; }},
    {73, Kind::call, 1, 6, modelling},
    {74, Kind::call, 0, 0, [](R, S) { text::DEGREE(); return true; }},
    {75, Kind::call, 0, 0, [](R, S) { text::RADIAN(); return true; }},
    {76, Kind::call, 0, 0, [](R, S) { text::PIRAD(); return true; }},
    {77, Kind::call, 1, 0, identity},
    {78, Kind::call, 0, 2, [](R r, S) { PIVOT(r.r(0), r.r(1)); return true; }},
    {86, Kind::refused_ending, 0, 0, nullptr},
    {87, Kind::call, 0, 0, [](R, S) { text::GRADS(); return true; }},
    {88, Kind::refused_return, 0, 0, nullptr},
    {89, Kind::refused_return, 0, 0, nullptr},
    {90, Kind::refused_ending, 0, 0, nullptr},
    {91, Kind::call, 0, 0, [](R, S) { GDUNIT(); return true; }},
    {92, Kind::call, 0, 0, [](R, S) { VGK_RASTER(); return true; }},
    {93, Kind::call, 0, 0, [](R, S) { INCHES(); return true; }},
    {94, Kind::call, 0, 0, [](R, S) { MILLIM(); return true; }},
    {95, Kind::call, 0, 0, [](R, S) { text::VECABS(); return true; }},
    {96, Kind::call, 0, 0, [](R, S) { text::VECREL(); return true; }},
    {97, Kind::refused_ending, 0, 0, nullptr},
    {98, Kind::refused_ending, 0, 0, nullptr},
    {99, Kind::refused_ending, 0, 0, nullptr},
    {100, Kind::refused_ending, 0, 0, nullptr},
    {101, Kind::refused_ending, 0, 0, nullptr},
    {102, Kind::refused_ending, 0, 0, nullptr},
    {103, Kind::refused_ending, 0, 0, nullptr},
    {104, Kind::refused_ending, 0, 0, nullptr},
    {105, Kind::refused_ending, 0, 0, nullptr},
    {106, Kind::refused_ending, 0, 0, nullptr},
    {107, Kind::refused_ending, 0, 0, nullptr},
    {108, Kind::refused_ending, 0, 0, nullptr},
    {109, Kind::refused_ending, 0, 0, nullptr},
    {110, Kind::call, 0, 0, [](R, S) { SKIP(); return true; }},
    {113, Kind::call, 0, 0, [](R, S) { ASPECT(); return true; }},
    {114, Kind::call, 1, 0, [](R r, S) { DASHPT(r.i(0)); return true; }},
    {116, Kind::call, 0, 1, [](R r, S) { GRAIN(r.r(0)); return true; }},
    {117, Kind::call, 0, 0, [](R, S) { HOSTVW(); return true; }},
    {118, Kind::call, 0, 0, [](R, S) { REMOVE(); return true; }},
    {119, Kind::call, 0, 0, [](R, S) { APPEAR(); return true; }},
    {120, Kind::call, 3, 0, [](R r, S) { LINCLR(r.colour(0)); return true; }},
    {121, Kind::call, 1, 0, [](R r, S) { BKGCLR(r.i(0)); return true; }},
    {122, Kind::call, 0, 0, [](R, S) { text::TXCONS(); return true; }},
    {123, Kind::call, 0, 0, [](R, S) { text::TXPROP(); return true; }},
    {124, Kind::call, 3, 0, [](R r, S) { MRKCLR(r.colour(0)); return true; }},
    {125, Kind::call, 0, 0, [](R, S) { text::TXLEFT(); return true; }},
    {126, Kind::call, 0, 0, [](R, S) { text::TXRITE(); return true; }},
    {127, Kind::call, 0, 0, [](R, S) { text::TXCENT(); return true; }},
    {128, Kind::call, 0, 0, [](R, S) { text::TXBOTH(); return true; }},
    {129, Kind::call, 0, 1, [](R r, S) { text::MARGIN(r.r(0)); return true; }},
    {130, Kind::call, 1, 0, [](R r, S) { text::TXQUAL(r.i(0)); return true; }},
    {131, Kind::call, 1, 0, [](R r, S) { MRKFNT(r.i(0)); return true; }},
    {132, Kind::call, 0, 1, [](R r, S) { text::TXSLNT(r.r(0)); return true; }},
    {133, Kind::call, 0, 1, [](R r, S) { text::TXANGL(r.r(0)); return true; }},
    {134, Kind::call, 1, 0, [](R r, S) { TXICUR(r.i(0)); return true; }},
    {135, Kind::call, 1, 0, [](R r, S) { text::TXFCUR(r.i(0)); return true; }},
    {136, Kind::call, 3, 0, [](R r, S) { text::TXTCLR(r.colour(0)); return true; }},
    {137, Kind::call, 1, 0, [](R r, S) { text::TXFONT(r.i(0)); return true; }},
    {141, Kind::call, 1, 2, [](R r, S) { text::TXSIZE(r.i(0), r.r(0), r.r(1)); return true; }},
    {142, Kind::call, 0, 0, [](R, S) { text::TXWORL(); return true; }},
    {143, Kind::call, 0, 0, [](R, S) { text::TXSCRN(); return true; }},
    {144, Kind::call, 0, 2, [](R r, S) { text::TXGAP(r.r(0), r.r(1)); return true; }},
    {145, Kind::call, 1, 0, [](R r, S) { text::TXESC(r.text(0, 1)); return true; }},
    {147, Kind::call, 1, 1, [](R r, S) { text::PENTYP(r.i(0), r.r(0)); return true; }},
    {151, Kind::call, 0, 0, restore_record},
    {152, Kind::call, 4, 0, [](R r, S) { CLRMAP(r.i(0), r.colour(1)); return true; }},
    {154, Kind::call, 1, 0, [](R r, S) { BAUDRT(r.i(0)); return true; }},
    {157, Kind::call, 2, 0, [](R r, S) { return new_device(r); }},
    {160, Kind::nested, 0, 0, nullptr},
    {163, Kind::call, 0, 0, [](R, S s) { s.push_state(true); return true; }},
    {164, Kind::call, 0, 0, [](R, S s) { s.push_state(false); return true; }},
    {173, Kind::call, 1, 1, [](R r, S) { FILPAN(r.i(0), r.r(0) > 0.5F ? 1 : 0); return true; }},
    {176, Kind::call, 8, 0, [](R r, S) { text::INIFIL(r.file_name(0), r.i(6), r.i(7)); return true; }},
    {177, Kind::call, 0, 0, [](R, S) { text::INIFNT(); return true; }},
    {195, Kind::refused_ending, 0, 0, nullptr},
    {260, Kind::refused_ending, 0, 0, nullptr},
    {266, Kind::refused_ending, 0, 0, nullptr},
    {267, Kind::refused_ending, 0, 0, nullptr},
    {269, Kind::refused_ending, 0, 0, nullptr},
    {288, Kind::call, 1, 2, [](R r, S) { PATERN(r.i(0), r.r(0), r.r(1)); return true; }},
    {321, Kind::refused_ending, 0, 0, nullptr},
    {322, Kind::refused_ending, 0, 0, nullptr},
    {323, Kind::refused_ending, 0, 0, nullptr},
    {324, Kind::refused_ending, 0, 0, nullptr},
    {325, Kind::refused_ending, 0, 0, nullptr},
    {326, Kind::refused_ending, 0, 0, nullptr},
    {327, Kind::refused_ending, 0, 0, nullptr},
    {328, Kind::refused_ending, 0, 0, nullptr},
    {329, Kind::refused_ending, 0, 0, nullptr},
    {330, Kind::refused_ending, 0, 0, nullptr},
    {331, Kind::refused_return, 0, 0, nullptr},
    {332, Kind::refused_return, 0, 0, nullptr},
    {333, Kind::refused_return, 0, 0, nullptr},
    {334, Kind::refused_ending, 0, 0, nullptr},
    {339, Kind::refused_ending, 0, 0, nullptr},
    {340, Kind::refused_ending, 0, 0, nullptr},
    {341, Kind::refused_return, 0, 0, nullptr},
    {343, Kind::refused_return, 0, 0, nullptr},
    {344, Kind::refused_return, 0, 0, nullptr},
    {345, Kind::call, 2, 0, [](R r, S) { PASSGN(r.i(0), r.i(1)); return true; }},
    {346, Kind::refused_ending, 0, 0, nullptr},
    {347, Kind::refused_ending, 0, 0, nullptr},
    {348, Kind::skip, 0, 0, nullptr},
    {349, Kind::refused_ending, 0, 0, nullptr},
    {350, Kind::refused_ending, 0, 0, nullptr},
    {361, Kind::call, 1, 0, [](R r, S) { PNQUAL(r.i(0)); return true; }},
    {426, Kind::refused_return, 0, 0, nullptr},
    {460, Kind::refused_return, 0, 0, nullptr},
    {461, Kind::refused_return, 0, 0, nullptr},
    {462, Kind::refused_ending, 0, 0, nullptr},
    {468, Kind::refused_return, 0, 0, nullptr},
    {480, Kind::refused_ending, 0, 0, nullptr},
    {482, Kind::refused_ending, 0, 0, nullptr},
    {483, Kind::refused_ending, 0, 0, nullptr},
    {484, Kind::refused_ending, 0, 0, nullptr},
    {486, Kind::refused_ending, 0, 0, nullptr},
    {487, Kind::refused_ending, 0, 0, nullptr},
    {488, Kind::refused_ending, 0, 0, nullptr},
    {489, Kind::refused_ending, 0, 0, nullptr},
    {490, Kind::refused_ending, 0, 0, nullptr},
    {493, Kind::refused_ending, 0, 0, nullptr},
    {497, Kind::refused_ending, 0, 0, nullptr},
    {498, Kind::refused_return, 0, 0, nullptr},
    {499, Kind::refused_ending, 0, 0, nullptr},
    {505, Kind::refused_ending, 0, 0, nullptr},
    {506, Kind::refused_ending, 0, 0, nullptr},
    {508, Kind::refused_ending, 0, 0, nullptr},
    {532, Kind::refused_ending, 0, 0, nullptr},
    {533, Kind::refused_ending, 0, 0, nullptr},
    {534, Kind::refused_ending, 0, 0, nullptr},
    {535, Kind::refused_ending, 0, 0, nullptr},
    {536, Kind::refused_return, 0, 0, nullptr},
    {541, Kind::refused_ending, 0, 0, nullptr},
    {542, Kind::refused_ending, 0, 0, nullptr},
    {544, Kind::refused_ending, 0, 0, nullptr},
    {551, Kind::call, 0, 2, [](R r, S) {
       // Laid out like record 26, but the character is passed as a whole number and not cut to
       // eight bits.
       text::AADDCH(r.whole_real(1), r.whole_real(0), static_cast<std::int32_t>(r.ints.size()),
                    r.ints);
       return true;
     }},
    {557, Kind::call, 2, 0, [](R r, S) { text::ADELCH(r.i(1), r.i(0)); return true; }},
    {561, Kind::call, 0, 0, [](R r, S) { text::ATEXT(r.ints); return true; }},
    {562, Kind::call, 1, 0, [](R r, S) { text::ATXESC(r.i(0)); return true; }},
    {563, Kind::call, 0, 0, [](R r, S) { text::ATYPST(r.ints); return true; }},
    {600, Kind::refused_return, 0, 0, nullptr},
    {608, Kind::call, 7, 0, [](R r, S) { CHGFIL(r.i(0), r.text(1, 6)); return true; }},
    {626, Kind::call, 0, 1, [](R r, S) { MRKSIZ(r.r(0), r.r(0)); return true; }},
    {627, Kind::call, 0, 1, [](R r, S) { MRKANG(r.r(0)); return true; }},
    {628, Kind::call, 0, 2, [](R r, S) { MRKSIZ(r.r(0), r.r(1)); return true; }},
    {900, Kind::call, 0, 0, [](R r, S) {
       return lines(r, [](auto x, auto y) {
         auto n = static_cast<std::int32_t>(x.size());
         LINE(n, x, y);
       });
     }},
    {910, Kind::call, 0, 0, [](R, S) { text::TXKRN1(); return true; }},
    {911, Kind::call, 0, 0, [](R, S) { text::TXKRN2(); return true; }},
    {912, Kind::call, 0, 0, [](R, S) { GRPBEG(); return true; }},
    {913, Kind::call, 0, 0, [](R, S) { GRPEND(); return true; }},
    {914, Kind::call, 3, 3, [](R r, S) { DRWDOT(r.r(0), r.r(1), r.r(2), r.colour(0)); return true; }},
    {915, Kind::call, 3, 0, [](R r, S) { SHDCLR(r.colour(0)); return true; }},
    {916, Kind::call, 3, 0, [](R r, S) { TILBCL(r.colour(0)); return true; }},
    {917, Kind::call, 1, 1, [](R r, S) { text::TILPAN(r.i(0), r.r(0) > 0.5F ? 1 : 0); return true; }},
    {918, Kind::call, 0, 2, [](R r, S) { TILSIZ(r.r(0), r.r(1)); return true; }},
    {919, Kind::call, 4, 0, [](R r, S) { return tile_load(r); }},
    {920, Kind::call, 0, 0, [](R, S) { POLSTR(); return true; }},
    {921, Kind::call, 0, 2, [](R r, S) { POLEDG(r.r(0), r.r(1)); return true; }},
    {922, Kind::call, 0, 0, [](R, S) { POLEND(); return true; }},
    {923, Kind::call, 0, 0, [](R, S) { POLCHK(); return true; }},
    {924, Kind::call, 1, 0, [](R r, S) { return escape(r); }},
    {925, Kind::call, 0, 2, [](R r, S) { PENSIZ(r.r(0), r.r(1)); return true; }},
    {926, Kind::call, 0, 7, [](R r, S) {
       // The last four of the seven reals go in together as one argument.
       EPSSTR(r.r(0), r.r(1), r.r(2), {r.r(3), r.r(4), r.r(5), r.r(6)});
       return true;
     }},
    {927, Kind::call, 0, 0, [](R r, S) { EPSDAT(r.ints); return true; }},
    {928, Kind::call, 0, 0, [](R, S) { EPSEND(); return true; }},
    {929, Kind::call, 4, 1, [](R r, S) { text::TXTMSK(r.i(0), r.r(0), r.colour(1)); return true; }},
    {930, Kind::call, 0, 0, [](R, S s) { IMGREP(s.channel()); return true; }},
    {931, Kind::call, 0, 0, [](R, S) { CLRNUL2(); return true; }},
    {932, Kind::call, 4, 1, [](R r, S) { MRKMSK(r.i(0), r.r(0), r.colour(1)); return true; }},
    {933, Kind::call, 0, 0, [](R, S) { GRANUL(); return true; }},
    {935, Kind::call, 1, 0, [](R r, S) { PENCAP(r.i(0)); return true; }},
    {936, Kind::call, 1, 0, [](R r, S) { PENLJN(r.i(0)); return true; }},
    {937, Kind::call, 1, 0, [](R r, S) { text::TXTDIR(r.i(0)); return true; }},
    {940, Kind::call, 0, 1, [](R r, S) { VGKPGU(r.r(0)); return true; }},
    {941, Kind::call, 0, 0, [](R, S) { CLRNUL(); return true; }},
    {942, Kind::call, 4, 1, [](R r, S) { MRKMSK(r.i(0), r.r(0), r.colour(1)); return true; }},
    {943, Kind::call, 0, 0, [](R, S) { GRANUL(); return true; }},
    {946, Kind::call, 1, 0, [](R r, S) { PENLJN(r.i(0)); return true; }},
    {947, Kind::call, 1, 0, [](R r, S) { text::TXTDIR(r.i(0)); return true; }},
    {949, Kind::call, 1, 0, [](R r, S) { PENCAP(r.i(0)); return true; }},
});
// clang-format on

static_assert(std::ranges::is_sorted(rows, {}, &Row::code), "rows in ascending code");
// Together with the order checked above, no equal neighbours means no code occurs twice, so the
// search in `row_of` has a single answer. A row added out of place or twice stops the build.
static_assert(std::ranges::adjacent_find(rows, {}, &Row::code) == rows.end(), "one row a code");

// The search finds the first row whose code is not below the one asked for, so the code must still
// be compared: 5 lands on the row of 6 and gives null.
const Row* row_of(std::int32_t code) {
  const auto* found = std::ranges::lower_bound(rows, code, {}, &Row::code);
  return found != rows.end() && found->code == code ? found : nullptr;
}

/// A record whose counts the replay's arrays can take.
bool counts_fit(const GraphicsRecord& record) {
  // The signs are tested before the casts, which would make large numbers of negative counts. The
  // sum has its own test: 2000 integers and 9000 reals each fit alone, but their 11000 words do
  // not fit the common buffer.
  return record.integers >= 0 && record.reals >= 0 &&
         static_cast<std::size_t>(record.integers) <= most_integers &&
         static_cast<std::size_t>(record.reals) <= most_values &&
         static_cast<std::size_t>(record.integers) + static_cast<std::size_t>(record.reals) <=
             most_values;
}

// Applied to the caller's name only; the name in a nested record is opened in the case it was
// written in.
std::string upper_name(std::string_view name) { return CHRCAS(name.substr(0, 128)); }

Session::Session(float scale, float x_offset, float y_offset, ReplayListing listing)
    : scale_(scale),
      dx_(x_offset),
      dy_(y_offset),
      listing_(listing == ReplayListing::on),
      data_(most_values),
      ints_(most_integers),
      reals_(most_values) {
  // Has to come before `open`, which replaces the state with the file's own.
  text::SVEALL(initial_);
  // Drops an error word left from before the replay, so that it is not taken for one of the
  // replay's.
  static_cast<void>(IERRNM(1));
}

Session::~Session() {
  // Runs after every ending, a refusal or a failed open included.
  if (opened_) CPBNDN(box_);
  current_ = {};
  // Files are closed from the innermost outwards.
  while (!stack_.empty())
    stack_.pop_back();
  // The word that ended the replay is its answer; the restore's own is not.
  const std::int32_t word = IERRNM(1);
  restore(initial_);
  kernel().error_word = word;
  // Answers the `brksetC` in `open`, which is called before the file is opened and so also when
  // that fails.
  brkclrC();
}

void Session::restore(std::span<const float> area) {
  bool& replaying = text::text_state().replaying;
  // The flag is up for this call alone. Restores asked for by records go straight to
  // `text::RESTOR` and run without it.
  replaying = true;
  text::RESTOR(area);
  replaying = false;
}

bool Session::open(const std::string& name) {
  const auto bounds = CPBNDR(name);
  brksetC();
  GRANUL();
  auto file = CPOPEN(name);
  if (!file) {
    // A nested file has already moved its parent to the stack, so `current_` is empty here; the
    // caller must stop and not read on.
    refuse(replay_routine, fault::unopened);
    return false;
  }
  if (bounds) {
    const PageBox& b = bounds->box;
    // The box starts from the one `CPBNDC` gives and is widened by the file's bounds as placed: at
    // scale 0.5 and offset 1, x from 2 to 10 covers 2 to 6. A file without bounds leaves `box_` as
    // it was.
    box_ = CPBNDC();
    box_.xmin = std::min(box_.xmin, scale_ * b.xmin + dx_);
    box_.ymin = std::min(box_.ymin, scale_ * b.ymin + dy_);
    box_.xmax = std::max(box_.xmax, scale_ * b.xmax + dx_);
    box_.ymax = std::max(box_.ymax, scale_ * b.ymax + dy_);
  }
  opened_ = true;
  // Must be set before `place`, which reads it.
  header_ = file->state.values;
  restore(file->state.block);
  current_ = std::move(file->channel);
  // The placement is built up from the identity, after the file's state block has been restored,
  // so that nothing of an earlier transformation is mixed in.
  TRIDNT(1);
  place();
  if (listing_) list(fmt::format("{} OPEN: {:<6.6}", depth_digit(), name));
  return true;
}

void Session::place() {
  // The caller's offsets and scale are laid down first and the file's own values inside them. A
  // point thus goes through the file's transformation and then the caller's, which agrees with the
  // scaled and shifted bounds joined in `open`.
  maps::CMAPPG();
  // `VALPIC` answers 0 for each of these four items. Record 52 leaves the clip alone on this
  // device, so what is set here stays in force.
  if (kernel().device == picture_device) EDGE(VALPIC(2), VALPIC(4), VALPIC(3), VALPIC(5));
  TRANSL(dx_, dy_);
  SCALE(scale_, scale_);
  const auto& h = header_;
  TRANSL(h[2], h[5]);
  SCALE(h[0], h[4]);
  PIVOT(h[6], h[7]);
  text::ROTATE(h[1], h[3]);
}

void Session::push_state(bool transformation) {
  // After six saves the first is gone: five restores succeed and the next one meets an empty
  // stack.
  if (states_.size() == most_states) states_.erase(states_.begin());
  auto& area = states_.emplace_back();
  if (transformation) {
    text::SVETRN(area);
  } else {
    text::SVETXT(area);
  }
}

void Session::pop_state() {
  if (states_.empty()) {
    MESRTN("REPLAY");
    FATAL("EMPTY STACK");
  }
  // Copied out before the pop, which destroys the element.
  const auto area = states_.back();
  states_.pop_back();
  text::RESTOR(area);
}

void Session::list(std::string_view line) {
  // The device text request takes one integer for each character.
  std::vector<std::int32_t> codes(line.begin(), line.end());
  DDOUT(text_op::device_text, static_cast<int>(codes.size()), codes, {});
}

void Session::flush_errors() {
  for (const auto& [word, count] : errors_) {
    list(fmt::format("{} ERROR #{:5} OCCURRED {:5} TIMES", depth_digit(), word, count));
    if (const auto text = REPORT(word)) list(*text);
  }
  // Counting starts anew, so an error that comes back later is listed again with a count of its
  // own.
  errors_.clear();
}

void Session::check_errors() {
  // The word is taken even when nothing is listed. With listing off, errors of single records are
  // dropped here and the replay goes on.
  const std::int32_t word = IERRNM(1);
  if (!listing_ || word == 0) return;
  const auto held = std::ranges::find(errors_, word, &std::pair<std::int32_t, std::int32_t>::first);
  if (held != errors_.end()) {
    held->second = std::min(held->second + 1, most_counted);
    return;
  }
  // A twenty-first different error first has the twenty held ones listed, which keeps the table
  // small without losing any.
  if (errors_.size() == most_listed_errors) flush_errors();
  errors_.emplace_back(word, 1);
}

Session::Step Session::nested(const Record& record) {
  // A nested file beyond the deepest level, or one for which no channel is free, is skipped.
  if (stack_.size() == deepest || !graphics_channel_free()) {
    refuse(replay_routine, fault::too_deep);
    check_errors();
    return Step::next;
  }
  std::string name = record.text(0, std::min<std::size_t>(record.ints.size(), 128));
  while (!name.empty() && name.back() == ' ')
    name.pop_back();
  // Listed before the stack grows, so that the errors carry the level of the file they occurred
  // in.
  if (listing_) flush_errors();
  // The parent must be put away first, since `open` puts the new channel into `current_`; the
  // stack's size then also gives the new file's level in the listing.
  stack_.push_back(std::move(current_));
  if (!open(name)) return Step::end;
  return Step::next;
}

Session::Step Session::play(const Record& record) {
  // The kind is settled before the record's contents are looked at, so a refused or skipped record
  // is not tested for damage.
  const Row* row = row_of(record.code);
  if (row == nullptr) {
    refuse(record.code, fault::unknown);
    return Step::end;
  }
  switch (row->kind) {
    case Kind::skip: return Step::next;
    case Kind::nested: return nested(record);
    case Kind::refused_ending: refuse(record.code, fault::refused); return Step::end;
    case Kind::refused_return: refuse(replay_routine, fault::refused); return Step::end;
    case Kind::call: break;
  }
  // No routine is given a value that is not finite: such a record is damage.
  if (record.ints.size() < row->ints || record.reals.size() < row->reals ||
      !std::ranges::all_of(record.reals, [](float v) { return std::isfinite(v); }) ||
      !row->play(record, *this)) {
    refuse(replay_routine, fault::damaged);
    return Step::end;
  }
  check_errors();
  return Step::next;
}

void Session::run() {
  while (current_) {
    const auto read = CPREAD(*current_, data_);
    if (qbreakC() || !read) {
      // The end of the file and a break are ordinary ways to stop; any other failed read is
      // damage, which is refused only after the file is closed and listed.
      const bool damaged = !read && read.error() != GraphicsStatus::end && !qbreakC();
      current_ = {};
      if (listing_) {
        flush_errors();
        // The stack has not been popped yet, so the line shows the same level as the file's open
        // line.
        list(fmt::format("{} CLOSE", depth_digit()));
      }
      if (damaged) return refuse(replay_routine, fault::damaged);
      if (stack_.empty()) return;
      // The parent goes on with the record after the nested one. After a break the loop comes
      // round again and closes the parent too, for as long as `qbreakC` still reports it.
      current_ = std::move(stack_.back());
      stack_.pop_back();
      continue;
    }
    // Clears the error word so that `check_errors` counts only what this record causes.
    static_cast<void>(IERRNM(1));
    if (!counts_fit(*read)) return refuse(replay_routine, fault::damaged);
    const auto n_ints = static_cast<std::size_t>(read->integers);
    const auto n_reals = static_cast<std::size_t>(read->reals);
    // The integers come first and the reals right behind them: with three integers and two reals,
    // words 0 to 2 are integers and words 3 and 4 reals. Both are taken bit for bit, without
    // conversion.
    for (std::size_t k = 0; k < n_ints; ++k)
      ints_[k] = std::bit_cast<std::int32_t>(data_[k]);
    for (std::size_t k = 0; k < n_reals; ++k)
      reals_[k] = std::bit_cast<float>(data_[n_ints + k]);
    const Record record{read->kind, std::span(ints_).first(n_ints),
                        std::span(reals_).first(n_reals)};
    // Files still open are left to the destructor.
    if (play(record) == Step::end) return;
  }
}

}  // namespace

void REPLAY(std::string_view name, float scale, float x_offset, float y_offset,
            ReplayListing listing) {
  // The session must live to the end of this function, because its destructor does the closing and
  // restoring, also when the file did not open.
  Session session(scale, x_offset, y_offset, listing);
  if (session.open(upper_name(name))) session.run();
}

}  // namespace zor::drawing::plot
