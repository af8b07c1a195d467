// The clocks behind &PT, the seed of [RANDOM], and the description of the machine.
#pragma once

#include <cstdint>
#include <string>

namespace zor::ksl {

void start_timer();

struct Timing {
  std::string time_of_day;  ///< "hh:mm:ss ".
  double elapsed;           ///< Seconds.
  double cpu;               ///< Seconds.
  double transfers;         ///< Disk blocks; a whole number.
};

/// The time, and what has been used since the previous call.
[[nodiscard]] Timing KSLPTV();

/// The same as one line.
[[nodiscard]] std::string KSLTIM();

/// Write and read the timer in the argument file. The counts go on in the receiving program.
void KSLSN3();
void KSLRC3();

struct Seed {
  std::int32_t word;
  bool is_stored;  ///< Otherwise the word is made from the time at which the interpreter started.
};

[[nodiscard]] Seed GETHND();
void SETHND(std::int32_t word);

/// System, build, version, processor and computer, parted by commas.
[[nodiscard]] std::string KSLURO();

}  // namespace zor::ksl
