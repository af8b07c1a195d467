// The routines on the current TIN, for callers that hold no environment: the header values by
// their own codes, neighbours and edge codes, records, location, surface values, insertion, lines
// and crossings. Each acts on the TIN that the handle layer holds current; with none, or reading
// the last located cursor of a TIN that has ended, the program ends with "Tin is closed".
//
//   const auto extent = std::get<std::array<double, 4>>(*TINVAL(TinCode::extent));
//   const float z = TINZAT(x, y);
//   if (TINOUT()) ...
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "tin/engine/crossings.h"
#include "tin/records/records.h"

namespace zor::tin {

/// The codes of `TINVAL` and `TINSET`, which differ from the engine's property codes.
enum class TinCode : std::int32_t {
  nodes = 3,
  triangles = 4,
  ring_records = 5,
  extent = 6,
  tolerance = 7,
  second_real = 8,
  zmin = 9,
  zmax = 10,
  reserved_word = 11,
  version = 12,
  data_triangles = 13,
  data_nodes = 14,
  outer_ring_nodes = 15,
};
using TinValue = std::variant<std::int32_t, float, double, std::array<double, 4>>;

/// Nothing for a code outside the table. Ring records fall back on the outer ring's nodes, the
/// data counts on the whole counts; the version comes as a real (7.01).
[[nodiscard]] std::optional<TinValue> TINVAL(std::int32_t code);
/// A value of the wrong type, or a code without effect, changes nothing. The z minimum and
/// maximum are taken in units with the z factor applied.
void TINSET(const TinValue& value, std::int32_t code);

[[nodiscard]] EdgeRef TINNBR(std::int32_t triangle, int edge);
[[nodiscard]] EdgeRef TINNBM(std::int32_t triangle, int edge);
/// A step of a boundary walk: the neighbour across an edge.
using StepRoutine = EdgeRef (*)(std::int32_t triangle, int edge);
[[nodiscard]] inline EdgeRef TINNBRX(std::int32_t triangle, int edge) {
  return TINNBR(triangle, edge);
}
[[nodiscard]] inline EdgeRef TINNBMX(std::int32_t triangle, int edge) {
  return TINNBM(triangle, edge);
}

[[nodiscard]] constexpr std::int32_t TINEDM(std::int32_t triangle, int edge) {
  return edge_code(triangle, edge);
}
/// Decodes a stored value; the special values decode as -3. Kept as the last decoded pair.
EdgeRef TINEDS(std::int32_t stored);
struct EdgeCodeResult {
  std::int32_t code;  ///< The hull form of the same kind when the triangle is masked.
  EdgeRef edge;
};
[[nodiscard]] EdgeCodeResult TINEDC(std::int32_t stored);
[[nodiscard]] bool TINEDL(std::int32_t limit, std::int32_t stored);
[[nodiscard]] std::int32_t TINEDN(std::int32_t stored);

[[nodiscard]] TinEnvironment& TINCUR();
void TINRLD();
void TINRND(std::int32_t value);
void TINHBL();
void TINSLH();
void TINUSL(std::int32_t index);

[[nodiscard]] std::array<std::int32_t, 3> TINGTN(std::int32_t triangle);
void TINPTN(const std::array<std::int32_t, 3>& nodes, std::int32_t triangle);
[[nodiscard]] std::array<std::int32_t, 3> TINGTE(std::int32_t triangle);
void TINPTE(const std::array<std::int32_t, 3>& stored, std::int32_t triangle);
[[nodiscard]] NodePair TINGXY(std::int32_t node);
void TINPXY(NodePair xy, std::int32_t node);
[[nodiscard]] float TINZF(std::int32_t node);
[[nodiscard]] inline float TINGZ(std::int32_t node) { return TINZF(node); }
void TINPZ(float z, std::int32_t node);
ChannelStatus TINSZ(float z, std::int32_t node);
void TINPHL(std::int32_t value, std::int32_t record);
[[nodiscard]] std::int32_t TINGHL(std::int32_t record);
void TINPPR(IndexPair pair, std::int32_t index);
[[nodiscard]] IndexPair TINGPR(std::int32_t index);
[[nodiscard]] bool TINMSK(std::int32_t triangle);
ChannelStatus TINMSS(std::int32_t triangle);
[[nodiscard]] bool TINHMK();

struct Located {
  std::int32_t triangle;  ///< Negated outside the data area.
  int vertex;
  int edge;
  int exit;
};
Located TINLOC(double x, double y);
[[nodiscard]] float TINZAT(double x, double y);
/// With a start triangle other than 0 the walk to the point starts there.
[[nodiscard]] float TINZHT(std::int32_t start, double x, double y);
/// An edge hook that lets every walk go on.
void TIN_WalkOnHook(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                    int previous_vertex_hit, int& passed_node);
/// Of the last located cursor.
[[nodiscard]] bool TINOUT();
[[nodiscard]] int TINEXE();
struct LastPlace {
  std::int32_t triangle;
  int vertex;
  std::array<double, 3> z;
};
[[nodiscard]] LastPlace TINLPL();

std::int32_t TINADP(double x, double y, float z);
std::int32_t TINADN(std::int32_t node);
struct LineEnds {
  std::int32_t start;
  std::int32_t end;
};
LineEnds TINALN(double x1, double y1, float z1, double x2, double y2, float z2,
                std::int32_t line_kind, std::int32_t s);
void TINALB(std::int32_t start, std::int32_t end, std::int32_t line_kind, std::int32_t s);
void TINQED(std::int32_t triangle, int edge);
std::int32_t TINOPT();

void TINCLN();
std::int32_t TINCRP(double x, double y);
bool TINCLE();
std::int32_t TINCRL(double x1, double y1, double x2, double y2);
/// The next crossing's point; nothing when the list is empty.
[[nodiscard]] std::optional<TakenCrossing> TINCRT();
/// The result of the last of `TINCRP`, `TINCRL` and `TINCRT`.
[[nodiscard]] std::int32_t last_crossing_result();

}  // namespace zor::tin
