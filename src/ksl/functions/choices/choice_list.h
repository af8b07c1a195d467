// The list that a pop-up offers: one to a process, filled by the GET functions and by forms. Its
// entries count from 1 and hold up to 256 characters, without trailing blanks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zor::ksl {

inline constexpr std::size_t choice_entry_capacity = 256;

[[nodiscard]] std::span<const std::string> choice_list();

/// The length of the longest entry, at least 1.
[[nodiscard]] std::size_t choice_width();

/// Empty for an entry that does not exist.
[[nodiscard]] std::string CHLGET(int number);

/// Stores an entry, after empty ones if the list is too short for it.
void CHLPUT(std::string_view text, int number);
void append_choice(std::string_view text);

/// Insert before, and remove, an entry that exists; otherwise they do nothing.
void CHLINS(std::string_view text, int number);
void CHLDEL(int number);

void CHLCLR();

/// Appends the drives of the machine: there is only the root.
void FUNDRV();

/// Sorts in the order of `CHRCOL`, and drops duplicates.
void FUNSRT();
inline void SRCSRT() { FUNSRT(); }

[[nodiscard]] inline std::string chlgetC(int number) { return CHLGET(number); }
inline void chlputC(std::string_view text, int number) { CHLPUT(text, number); }

}  // namespace zor::ksl
