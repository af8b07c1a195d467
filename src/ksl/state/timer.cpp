#include "ksl/state/timer.h"

#include <sys/utsname.h>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ksl/state/section.h"
#include "ksl/state/settings.h"
#include "platform/vkbase/numbers.h"
#include "platform/vkbase/system.h"

namespace zor::ksl {
namespace {

constexpr std::int32_t hundredths_a_day = 8'640'000;

struct Usage {
  double cpu = 0;
  double transfers = 0;

  static Usage now() { return {OSCPU(), OSDIO()}; }
  Usage operator-(const Usage& other) const {
    return {cpu - other.cpu, transfers - other.transfers};
  }
};

struct Timer {
  Usage baseline;
  Usage used;  ///< Since the baseline, as of the last pause.
  bool frozen = false;
  ClockTime started;  ///< Its hundredths are those of the previous reading.
};

Timer timer;

enum class Counting { pause = 1, resume = 2 };

/// Each process counts from zero, so only what has been used means anything in another.
void KSLPTF(Counting counting) {
  if (timer.frozen) return;
  if (counting == Counting::pause) {
    timer.used = Usage::now() - timer.baseline;
  } else {
    timer.baseline = Usage::now() - timer.used;
  }
}

std::string_view processor_word(std::string_view machine) {
  if (machine.find("86") != machine.npos) return "Intel";
  if (machine.starts_with("mips")) return "Mips";
  if (machine.starts_with("alpha")) return "Alpha";
  return machine.starts_with("ppc") ? "PowerPC" : "Unknown";
}

}  // namespace

void start_timer() { timer = {.baseline = Usage::now(), .started = OSTIME()}; }

Timing KSLPTV() {
  const ClockTime now = OSTIME();
  std::int32_t hundredths =
      now.hundredths_since_midnight -
      std::exchange(timer.started.hundredths_since_midnight, now.hundredths_since_midnight);
  if (hundredths < 0) hundredths += hundredths_a_day;
  const Usage usage = Usage::now();
  const Usage used = usage - std::exchange(timer.baseline, usage);
  return {fmt::format("{:02}:{:02}:{:02} ", now.hour, now.minute, now.second), hundredths / 100.0,
          used.cpu, used.transfers};
}

std::string KSLTIM() {
  const Timing timing = KSLPTV();
  return fmt::format("{}{} {} {}", timing.time_of_day, CHRNUM(timing.elapsed, 2),
                     CHRNUM(timing.cpu, 2), CHRNUM(timing.transfers, 0));
}

void KSLSN3() {
  KSLPTF(Counting::pause);
  SectionWriter out;
  for (const Usage& usage : {timer.baseline, timer.used}) {
    out.real(usage.cpu);
    out.real(usage.transfers);
  }
  out.word(timer.frozen);
  out.words(timer.started.words());
  out.send();
}

void KSLRC3() {
  const SectionReader in("End of SFILE (KSLRC3)");
  // The elements of a braced list are read in their order.
  timer = {
      .baseline = {in.real(), in.real()},
      .used = {in.real(), in.real()},
      .frozen = in.flag(),
      .started = {in.word(), in.word(), in.word(0, 31), in.word(), in.word(0, 59), in.word(0, 60),
                  in.word(), in.word(0, hundredths_a_day + 100), in.word(), in.word()}};
  KSLPTF(Counting::resume);
}

Seed GETHND() {
  if (settings().random_seed != 0) return {settings().random_seed, true};
  const ClockTime& start = timer.started;
  return {start.second * start.minute + start.day * 100'000 + start.hundredths_since_midnight,
          false};
}

void SETHND(std::int32_t word) { change_settings().random_seed = word; }

std::string KSLURO() {
  utsname system{};
  int major = 0;
  int minor = 0;
  int build = 0;
  if (uname(&system) == 0) std::sscanf(system.release, "%9d.%9d.%9d", &major, &minor, &build);
  return fmt::format("{},{},{}.{},{},{}", system.sysname, build, major, minor,
                     processor_word(system.machine),
                     GETENVIRON("COMPUTERNAME").value_or(system.nodename));
}

}  // namespace zor::ksl
