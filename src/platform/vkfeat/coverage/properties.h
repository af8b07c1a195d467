// What a coverage records about itself: its boundary box, its tolerances and its edit masks.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/vkfeat/features/records.h"
#include "support/status.h"

namespace zor {

/// The stored boundary; an empty box when none has been stored. Nothing when there is no such
/// coverage or the file is damaged.
[[nodiscard]] std::optional<Box> BOXGET(std::string_view cover);
Status BOXSET(std::string_view cover, const Box& box);

// The extent of the features as they are now. Nothing when a file is damaged; the first two also
// need their file to exist.
[[nodiscard]] std::optional<Box> BOXARC(std::string_view cover);
[[nodiscard]] std::optional<Box> BOXLB(std::string_view cover);
/// Of arcs and labels together.
[[nodiscard]] std::optional<Box> BOXCOV(std::string_view cover);

/// Stores `box` as the boundary, and gives the coverage its BND table if it has none.
Status store_boundary(std::string_view cover, const Box& box);
/// Stores `BOXCOV` as the boundary in the same way.
Status EXTCOV(std::string_view cover);

struct Tolerances {
  std::array<Tolerance, Tolerance::code_count> all;  ///< in the order of the codes

  [[nodiscard]] const Tolerance& operator[](ToleranceCode code) const {
    return all.at(static_cast<std::size_t>(code) - 1);
  }
};

/// Every tolerance, `Tolerance::unset` where none was stored. Nothing when there is no such
/// coverage or the file is damaged.
[[nodiscard]] std::optional<Tolerances> TOLGET(std::string_view cover);
/// Stores these tolerances; the others stay.
Status TOLSET(std::string_view cover, std::span<const Tolerance> tolerances);

/// The edit masks; nothing when the coverage has none.
[[nodiscard]] std::optional<std::vector<EditMask>> MSKRD(std::string_view cover);
/// Whether the coverage has a file of edit masks that cannot be read.
[[nodiscard]] bool is_damaged_mask_file(std::string_view cover);
/// The area that the masks cover, overlaps counted once.
[[nodiscard]] double MSKSIZ(std::span<const EditMask> masks);

inline constexpr auto& BNDGET = BOXGET;
inline constexpr auto& boxgetC = BOXGET;
inline constexpr auto& boxsetC = BOXSET;
inline constexpr auto& boxarcC = BOXARC;
inline constexpr auto& boxlbC = BOXLB;
inline constexpr auto& tolgetC = TOLGET;
inline constexpr auto& tolsetC = TOLSET;

}  // namespace zor
