/*
 * Passes calls on to the engine for the current TIN and turns its results into plain values. Two
 * results are kept here between calls: a copy of the cursor from the last location, which TINOUT,
 * TINEXE and TINLPL read, and the result of the last crossing call. One of TINLOC, TINZAT and
 * TINZHT must therefore run before those three. The copy belongs to its TIN by serial number,
 * whichever TIN is current. The rest translates header codes, stored edge values and line kinds.
 */
#include "tin/handles/current_tin.h"

#include <algorithm>

#include "platform/vkbase/messages.h"
#include "tin/engine/insertion.h"
#include "tin/engine/lines.h"
#include "tin/engine/location.h"
#include "tin/engine/neighbours.h"
#include "tin/engine/swapping.h"
#include "tin/handles/handle_table.h"
#include "tin/handles/opening.h"

namespace zor::tin {
namespace {

/// What the last location left in its cursor, and the TIN it belongs to.
struct LastLocated {
  std::uint64_t serial = 0;
  TinCursor cursor;
};
std::optional<LastLocated> last_located;
// One value for all TINs; neither SetTin nor TINCLN resets it.
std::int32_t last_crossing = 0;

TinEnvironment& tin() { return current_tin(); }

// The serial tells whether the cursor's own TIN is still open. Which TIN is current does not
// matter: after SetTin the last location still answers for the TIN it was made in.
const TinCursor& last_cursor() {
  if (!last_located || !tin_is_open(last_located->serial)) FATAL("Tin is closed");
  return last_located->cursor;
}

// Keeps a copy, so later moves of the engine's cursor do not show in it, while the reference
// returned is still the one passed in. Call it after the last move.
TinCursor& remember(TinCursor& cursor) {
  last_located = LastLocated{cursor.tin->serial, cursor};
  return cursor;
}

template <class T>
T property(Property code) {
  return std::get<T>(TIN_GetProperty(tin(), code));
}

// A count of 0 is read as not set: with no ring records and 40 outer ring nodes, TINVAL(5) gives
// 40.
std::int32_t or_else(std::int32_t value, std::int32_t fallback) {
  return value != 0 ? value : fallback;
}

// Stored values that name no triangle edge; TINEDC and TINEDL must sort them out before their
// arithmetic.
bool special(std::int32_t stored) { return stored == 0 || is_constrained_hull(stored); }

/// The flag bits that a line kind adds to its flags (bit 1 comes from the caller).
struct KindBits {
  std::int32_t kind;
  std::int32_t bits;
};
constexpr std::array kind_bits{
    KindBits{0, 0x04},   KindBits{1, 0x00},   KindBits{2, 0x14},   KindBits{3, 0x24},
    KindBits{4, 0x08},   KindBits{127, 0x01}, KindBits{128, 0x15}, KindBits{129, 0x25},
    KindBits{130, 0x09}, KindBits{131, 0x09},
};

// Only the lowest bit of `s` counts. Kind 2 with s = 1 gives 0x02 | 0x14 = 0x16; a kind that is
// not in the table keeps just the caller's bit.
LineKindRecord kind_record(std::int32_t line_kind, std::int32_t s) {
  std::int32_t flags = (s & 1) << 1;
  for (const auto& [kind, bits] : kind_bits) {
    if (kind == line_kind) flags |= bits;
  }
  return {line_kind, 0, flags};
}

}  // namespace

std::optional<TinValue> TINVAL(std::int32_t code) {
  switch (static_cast<TinCode>(code)) {
    case TinCode::nodes: return property<std::int32_t>(Property::nodes);
    case TinCode::triangles: return property<std::int32_t>(Property::triangles);
    case TinCode::ring_records:
      return or_else(property<std::int32_t>(Property::ring_records),
                     property<std::int32_t>(Property::outer_ring_nodes));
    case TinCode::extent: return property<std::array<double, 4>>(Property::extent);
    case TinCode::tolerance: return property<double>(Property::tolerance);
    case TinCode::second_real: return property<double>(Property::second_real);
    case TinCode::zmin: return property<std::array<float, 2>>(Property::z_range)[0];
    case TinCode::zmax: return property<std::array<float, 2>>(Property::z_range)[1];
    // The word does not come from the TIN itself; calling tin() still ends the program when none
    // is current.
    case TinCode::reserved_word: static_cast<void>(tin()); return last_header_reserved_word();
    case TinCode::version: return version_real(property<std::int32_t>(Property::version));
    case TinCode::data_triangles:
      return or_else(property<std::int32_t>(Property::data_triangles),
                     property<std::int32_t>(Property::triangles));
    case TinCode::data_nodes:
      return or_else(property<std::int32_t>(Property::data_nodes),
                     property<std::int32_t>(Property::nodes));
    case TinCode::outer_ring_nodes: return property<std::int32_t>(Property::outer_ring_nodes);
  }
  // The enum has a fixed underlying type, so the cast accepts an unknown code too, which then
  // matches no case and arrives here.
  return std::nullopt;
}

void TINSET(const TinValue& value, std::int32_t code) {
  TinEnvironment& t = tin();
  // The variant must hold exactly the type that belongs to the code: TINSET(1, 7) carries an
  // integer where a double is needed, so it is ignored.
  const auto* integer = std::get_if<std::int32_t>(&value);
  const auto set_integer = [&](Property p) {
    if (integer) TIN_SetProperty(t, p, *integer);
  };
  // Minimum and maximum form one property, so the pair is read, one half replaced and both written
  // back: {2, 9} with 1.0F for code 9 becomes {1, 9}.
  const auto set_height = [&](int which) {
    const auto* z = std::get_if<float>(&value);
    if (!z) return;
    auto range = property<std::array<float, 2>>(Property::z_range);
    range[which] = *z;
    TIN_SetProperty(t, Property::z_range, range);
  };
  switch (static_cast<TinCode>(code)) {
    case TinCode::nodes: return set_integer(Property::nodes);
    case TinCode::triangles: return set_integer(Property::triangles);
    case TinCode::ring_records: return set_integer(Property::ring_records);
    case TinCode::extent:
      if (const auto* box = std::get_if<std::array<double, 4>>(&value)) {
        TIN_SetProperty(t, Property::extent, *box);
      }
      return;
    case TinCode::tolerance:
    case TinCode::second_real:
      if (const auto* real = std::get_if<double>(&value)) {
        TIN_SetProperty(t, code == 7 ? Property::tolerance : Property::second_real, *real);
      }
      return;
    case TinCode::zmin: return set_height(0);
    case TinCode::zmax: return set_height(1);
    case TinCode::data_triangles: return set_integer(Property::data_triangles);
    case TinCode::data_nodes: return set_integer(Property::data_nodes);
    case TinCode::outer_ring_nodes: return set_integer(Property::outer_ring_nodes);
    case TinCode::reserved_word:
    case TinCode::version: return;
  }
}

EdgeRef TINNBR(std::int32_t triangle, int edge) { return TIN_Neighbor(tin(), triangle, edge); }
EdgeRef TINNBM(std::int32_t triangle, int edge) {
  return TIN_NeighborMasked(tin(), triangle, edge);
}

EdgeRef TINEDS(std::int32_t stored) {
  // Zero is left to decode_stored_edge; the constrained hull values are the ones set to -3 here.
  const std::int32_t code = special(stored) && stored != 0 ? -3 : decode_stored_edge(stored).code;
  const EdgeRef decoded = decode_edge_code(code);
  remember_decoded_edge(decoded);
  return decoded;
}

// Code 3 * (t - 1) + k stands for edge k of triangle t: 7 gives (7 + 2) / 3 = 3 and 9 % 3 + 1 = 1,
// so triangle 3, edge 1. A negative value is such a code with its sign turned, and below
// -soft_offset the offset is taken off as well. In the data area the stored value comes back
// unchanged beside its edge.
EdgeCodeResult TINEDC(std::int32_t stored) {
  if (special(stored)) return {stored, {0, 0}};
  const std::int32_t v = stored < -soft_offset ? -stored - soft_offset : std::abs(stored);
  const EdgeRef edge{(v + 2) / 3, (v + 2) % 3 + 1};
  if (TIN_InDataArea(tin(), edge.triangle)) return {stored, edge};
  // The triangle is masked, so the edge is given as hull; the sign and size of the stored value
  // still decide between plain, soft and hard.
  const std::int32_t hull = stored > 0              ? 0
                            : stored < -soft_offset ? hull_soft_boundary
                                                    : hull_hard_boundary;
  return {hull, {0, 0}};
}

// Tells whether the edge's triangle is numbered below `limit`: 7 lies in triangle 3, so limit 4
// gives true and limit 3 false.
bool TINEDL(std::int32_t limit, std::int32_t stored) {
  if (special(stored)) return false;
  const std::int32_t v = stored < -soft_offset ? -stored - soft_offset : std::abs(stored);
  return (v + 2) / 3 < limit;
}

// Takes the soft mark off and keeps the hard one: -soft_offset - 7 becomes 7, while -7 stays -7.
// The hull values are matched first, so they do not reach the subtraction.
std::int32_t TINEDN(std::int32_t stored) {
  if (stored == hull_soft_boundary || stored == hull_soft) return 0;
  if (stored == hull_hard_boundary || stored == hull_hard) return hull_hard_boundary;
  if (stored < -soft_offset) return -stored - soft_offset;
  return stored;
}

TinEnvironment& TINCUR() { return tin(); }
void TINRLD() { TIN_InvalidateAllCursors(tin()); }
void TINRND(std::int32_t value) {
  if (tin().triangle_changed) tin().triangle_changed(value);
}
void TINHBL() {
  const TinOption option{OptionCode::hard_breaklines, 1};
  TIN_SetOptions(tin(), TinOptions(&option, 1));
}
void TINSLH() {
  TinEnvironment& t = tin();
  // The hook holds a reference to the TIN that is current now, so it goes on selecting there after
  // SetTin names another. It must not be called once that TIN has ended.
  const TinOption option{OptionCode::triangle_changed,
                         ChangeHook([&t](std::int32_t triangle) { TIN_Select(t, triangle); })};
  TIN_SetOptions(t, TinOptions(&option, 1));
}
void TINUSL(std::int32_t index) { TIN_Unselect(tin(), index); }

std::array<std::int32_t, 3> TINGTN(std::int32_t triangle) {
  std::array<std::int32_t, 3> nodes{};
  // The status is dropped here and in the other reads that fill a local variable. These start at
  // zero, which is what the caller gets if the engine writes nothing.
  static_cast<void>(TIN_GetTriangleNodes(tin(), triangle, nodes));
  return nodes;
}
void TINPTN(const std::array<std::int32_t, 3>& nodes, std::int32_t triangle) {
  WriteCheck write(tin(), "TINPTN");
  write(TIN_PutTriangleNodes(tin(), triangle, nodes));
}
std::array<std::int32_t, 3> TINGTE(std::int32_t triangle) {
  std::array<std::int32_t, 3> stored{};
  static_cast<void>(TIN_GetTriangleEdges(tin(), triangle, stored));
  return stored;
}
void TINPTE(const std::array<std::int32_t, 3>& stored, std::int32_t triangle) {
  WriteCheck write(tin(), "TINPTE");
  write(TIN_PutTriangleEdges(tin(), triangle, stored));
}
NodePair TINGXY(std::int32_t node) {
  NodePair xy{};
  static_cast<void>(TIN_GetNodeXY(tin(), node, xy));
  return xy;
}
void TINPXY(NodePair xy, std::int32_t node) {
  WriteCheck write(tin(), "TINPXY");
  write(TIN_PutNodeXY(tin(), node, xy));
}
float TINZF(std::int32_t node) {
  float z = 0;
  static_cast<void>(TIN_GetNodeZ(tin(), node, z));
  return z;
}
void TINPZ(float z, std::int32_t node) {
  WriteCheck write(tin(), "TINPZ");
  write(TIN_PutNodeZ(tin(), node, z));
}
// Unlike TINPZ, this leaves the status to the caller.
ChannelStatus TINSZ(float z, std::int32_t node) { return TIN_SetNodeZ(tin(), node, z); }
void TINPHL(std::int32_t value, std::int32_t record) {
  WriteCheck write(tin(), "TINPHL");
  write(TIN_PutHull(tin(), record, value));
}
std::int32_t TINGHL(std::int32_t record) {
  std::int32_t value = 0;
  static_cast<void>(TIN_GetHull(tin(), record, value));
  return value;
}
void TINPPR(IndexPair pair, std::int32_t index) {
  WriteCheck write(tin(), "TINPPR");
  write(TIN_PutNodePair(tin(), index, pair));
}
IndexPair TINGPR(std::int32_t index) { return TIN_GetNodePair(tin(), index); }
bool TINMSK(std::int32_t triangle) { return !TIN_InDataArea(tin(), triangle); }
ChannelStatus TINMSS(std::int32_t triangle) { return TIN_SetMask(tin(), triangle, true); }
bool TINHMK() {
  TinEnvironment& t = tin();
  if (!t.mask) return false;
  const auto words = t.mask->contents();
  // A mask whose bytes are all zero counts as no mask. The scan stops at the first byte set, so an
  // empty mask costs the full length.
  return words && std::ranges::any_of(*words, [](char byte) { return byte != 0; });
}

Located TINLOC(double x, double y) {
  const TinCursor& at = remember(TIN_Locate(tin(), {x, y}));
  // Outside, the triangle keeps its number with the sign turned: 12 becomes -12. Take the absolute
  // value before using it as a triangle number.
  return {at.outside ? -at.current : at.current, at.vertex_hit, at.edge_hit, at.exit_edge};
}

float TINZAT(double x, double y) {
  TinEnvironment& t = tin();
  // Makes TINOUT, TINEXE and TINLPL speak of this point; the height itself comes from TIN_PointZ.
  remember(TIN_Locate(t, {x, y}));
  return TIN_PointZ(t, {x, y});
}

void TIN_WalkOnHook(TinCursor&, std::int32_t&, std::array<double, 3>&, int, int& passed_node) {
  passed_node = 0;
}

float TINZHT(std::int32_t start, double x, double y) {
  TinEnvironment& t = tin();
  // The cursor is first brought to the point in the usual way. Only a start triangle that differs
  // from the one found makes it walk to the point again, from that triangle.
  TinCursor& at = TIN_Locate(t, {x, y});
  if (start != 0 && start != at.current) {
    TIN_SetLineHooks(t, {.pre_move = {}, .edge = TIN_WalkOnHook, .post_move = {}});
    at.start_request = start;
    static_cast<void>(TIN_MoveCursor(at, {x, y}));
  }
  // This has to follow the walk, or the copy would show the place before it.
  remember(at);
  return at.outside ? TIN_NoData(t) : TIN_CursorZ(at);
}

bool TINOUT() { return last_cursor().outside; }
int TINEXE() { return last_cursor().exit_edge; }
// The triangle is not negated outside, unlike TINLOC's: a place given there as -12 comes back here
// as 12, and TINOUT tells which side it is on.
LastPlace TINLPL() {
  const TinCursor& at = last_cursor();
  return {at.current, at.vertex_hit, {at.z[0], at.z[1], at.z[2]}};
}

std::int32_t TINADP(double x, double y, float z) { return TIN_AddPoint(tin(), {x, y, z}); }
std::int32_t TINADN(std::int32_t node) { return TIN_AddNode(tin(), node); }

LineEnds TINALN(double x1, double y1, float z1, double x2, double y2, float z2,
                std::int32_t line_kind, std::int32_t s) {
  LineEnds ends{};
  TIN_AddLine(tin(), {x1, y1, z1}, {x2, y2, z2}, kind_record(line_kind, s), ends.start, ends.end);
  return ends;
}
void TINALB(std::int32_t start, std::int32_t end, std::int32_t line_kind, std::int32_t s) {
  TIN_AddLineBetweenNodes(tin(), kind_record(line_kind, s), start, end);
}
void TINQED(std::int32_t triangle, int edge) {
  static_cast<void>(TIN_QueueEdge(tin(), {triangle, edge}));
}
std::int32_t TINOPT() { return TIN_Optimize(tin()); }

void TINCLN() { TIN_StartCrossings(tin()); }
std::int32_t TINCRP(double x, double y) { return last_crossing = TIN_TraceLine(tin(), {x, y}); }
bool TINCLE() { return TIN_EndCrossings(tin()); }
// Does the work of TINCLN and two calls of TINCRP. The trace to the first point sets where the
// line begins and its result is dropped; the trace to the second gives the result that is kept.
std::int32_t TINCRL(double x1, double y1, double x2, double y2) {
  TinEnvironment& t = tin();
  TIN_StartCrossings(t);
  static_cast<void>(TIN_TraceLine(t, {x1, y1}));
  return last_crossing = TIN_TraceLine(t, {x2, y2});
}
std::optional<TakenCrossing> TINCRT() {
  auto taken = TIN_TakeCrossing(tin());
  // Records -1 for an empty list, so last_crossing_result also tells a loop over TINCRT that it is
  // done.
  last_crossing = taken ? taken->count : -1;
  return taken;
}
std::int32_t last_crossing_result() { return last_crossing; }

}  // namespace zor::tin
