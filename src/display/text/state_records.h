// Saved state records: arrays of reals that hold the kernel's graphics state, its modelling
// transformation or its text state, so that a caller can change the settings for a while and put
// them back, and graphics-file replay can restore what was saved when the file was written. The
// layouts are in docs/storage.md.
//
//   std::array<float, 63> saved{};
//   SVETXT(saved);  ... change the text settings ...  RESTOR(saved);
#pragma once

#include <span>

namespace zor::drawing::text {

/// The kinds of state record, their first word.
enum class StateRecord { combined = 1, graphics = 2, transformation = 3, text = 4 };

inline constexpr std::size_t graphics_record_words = 42;
inline constexpr std::size_t text_record_words = 63;

/// The text record; a buffer of fewer than 63 words is refused (16401), unfinished.
void SVETXT(std::span<float> buffer);
/// The graphics-state record; fewer than 42 words are refused (16201), unfinished.
void SVEGRA(std::span<float> buffer);
/// The combined record of the three; the error word pending before is put back after a success.
void SVEALL(std::span<float> buffer);

/// Puts back the state of any record. A record whose length or items are out of range is refused
/// (15101) and nothing of it is stored; of a combined record, what came before stays restored.
void RESTOR(std::span<const float> record);

}  // namespace zor::drawing::text
