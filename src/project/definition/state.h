// The projection state of the process: the definitions of an input and an output side, and the
// direction in which points go between them. The parser also leaves here what does not travel in a
// `Definition`: a datum's name, axes and shift values.
//
//   PRJINI(data, Side::input);  PRJINI(map, Side::output);
//   PRJDIR(Side::input);        // from the input side to the output side
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "project/definition/definition.h"
#include "project/definition/plane_transformation.h"

namespace zor::project {

/// Any other number is FATAL wherever a side is asked for.
enum class Side : std::int32_t { input = 1, output = 2 };

[[nodiscard]] constexpr Side opposite(Side side) {
  return side == Side::input ? Side::output : Side::input;
}

/// The two halves of a transformation: source to geographic, and geographic to target.
enum class Step : std::int32_t { inverse = 1, forward = 2 };

/// What takes a named or user-defined datum to the common earth-centred frame.
struct DatumParameters {
  double semi_major = 0;
  double semi_minor = 0;
  /// dx, dy, dz in meters; rx, ry, rz in seconds of arc; the scale difference in parts per million.
  std::array<double, 7> shift{};

  bool operator==(const DatumParameters&) const = default;
};

/// One side, as `PRJSAV` hands it out.
struct SideRecord {
  std::string name{};  ///< "OFF" switches projecting off.
  Definition definition{.projection = ProjectionCode::none};
  std::int32_t zone = 0;  ///< The definition's, or 61 or 62 for a projection that has no zones.
  Units units = Units::radians;   ///< The definition's, with decimal seconds for decimal minutes.
  PlaneTransformation forward{};  ///< Flip, shifts, quadrant and the scale of decimal minutes.
  PlaneTransformation inverse{};
};

/// How much of the library a program uses.
enum class Edition {
  full,
  /// For a program that only reads and writes definitions: a new definition's third parameter is 0
  /// and not 1, SHOW knows no setting, a side gets no inverse plane transformation, and the rest of
  /// the input line is dropped after parameters are listed or written too.
  definitions_only,
};

struct ProjectionState {
  std::array<SideRecord, 2> sides{};
  std::array<DatumParameters, 2> datums{};
  std::string datum_name{};  ///< Of the named datum that was parsed last.
  Side direction = Side::input;
  double reference_longitude = 0;
  std::array<std::int32_t, 2> switch_words{};
  bool reload = false;
  Edition edition = Edition::full;

  [[nodiscard]] SideRecord& side(Side which);
  [[nodiscard]] DatumParameters& datum(Side which);
};

namespace detail {
extern ProjectionState state;
}

/// The state itself. Whoever changes a side or a datum through it clears a switch word.
[[nodiscard]] inline ProjectionState& prjcmn() { return detail::state; }

/// Loads `definition` into `side`, which becomes the source side. Keeps its name and datum values.
void PRJINI(const Definition& definition, Side side);

/// Stores `definition` in the input side as it is, but for its datum, and builds no plane
/// transformation. Its flip code becomes the direction.
void PRJLD1(const Definition& definition);

/// Empties `side`, names it "OFF" and resets direction, reload flag and reference longitude.
void PRJCLR(Side side);

/// Takes the scale of decimal minutes out of an output side that is not geographic.
void PRJUNS();

/// Makes `source` the side that points come from, and that the parser loads.
void PRJDIR(Side source);
[[nodiscard]] inline Side PRJGDR() { return prjcmn().direction; }

/// The side that receives the axes and datum values of a definition being parsed.
void PRJSC1(Side side);
[[nodiscard]] Side PRJGC1();

void PRJSET(std::string_view name, Side side);
[[nodiscard]] std::string PRJNAM(Side side);

/// The longitude, in radians, opposite the seam of a projected target.
inline void PRJSTM(double longitude) { prjcmn().reference_longitude = longitude; }
[[nodiscard]] inline double PRJRLN() { return prjcmn().reference_longitude; }

/// The switch word of a step: 0 while its constants have to be computed anew.
inline void PRJSDY(Step step, std::int32_t word) {
  prjcmn().switch_words[step == Step::inverse ? 0 : 1] = word;
}
[[nodiscard]] inline std::int32_t PRJGSW(Step step) {
  return prjcmn().switch_words[step == Step::inverse ? 0 : 1];
}

/// The flag that lets `PRJSCM` with `Load::when_flagged` go ahead.
inline void PRJSRF(bool reload) { prjcmn().reload = reload; }
[[nodiscard]] inline bool PRJGRF() { return prjcmn().reload; }

[[nodiscard]] SideRecord PRJSAV(Side side);
void PRJRST(Side side, const SideRecord& record);

enum class SideItem {
  active_projection = 1,  ///< -1 unless both sides have a projection and neither is "OFF".
  zone = 2,
  units = 3,
  spheroid = 4,
  projection = 5,
};

/// The number of one item of a side.
[[nodiscard]] std::int32_t VALPRJ(Side side, SideItem item);

/// The value of the source side's setting named by `keyword`, a word of the active vocabulary;
/// nothing when it names none.
[[nodiscard]] std::optional<std::string> PRJSHOW(std::string_view keyword);
[[nodiscard]] inline std::optional<std::string> SHOW(std::string_view keyword) {
  return PRJSHOW(keyword);
}

/// Lists both sides on the terminal.
void PRJLST();

/// Puts the whole state back as it was, unless dismissed.
class SavedState {
 public:
  SavedState() : saved_(prjcmn()) {}
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;
  ~SavedState();

  void dismiss() { saved_.reset(); }

 private:
  std::optional<ProjectionState> saved_;
};

}  // namespace zor::project
