// Graphics-file replay: a million recorded draws replayed onto the plot-file device, against a
// loop that reads the same bytes and writes the same 24-byte plot records.
#include "display/plot/replay/replay.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/kernel/device_table.h"
#include "display/kernel/modelling.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/viewing.h"
#include "display/startup.h"
#include "harness.h"

namespace zor::bench {
namespace {

constexpr int records = 1'000'000;
// Units are 16 bits wide and counted from 1, so unit 104 starts at byte (104 - 1) * 2 = 206.
constexpr std::size_t header_bytes = 206;  // the state block of version 5 begins at unit 104
constexpr std::size_t record_bytes = 14;   // kind, two counts, two reals

// Writes the high byte first whatever the machine's order; bare() puts the bytes together in the
// same order.
void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v >> 8U));
  out.push_back(static_cast<char>(v & 0xFFU));
}

void put_real(std::string& out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  put16(out, static_cast<std::uint16_t>(bits >> 16U));
  put16(out, static_cast<std::uint16_t>(bits & 0xFFFFU));
}

// x runs from 0.5 to 7.49 and y from 0.5 to 9.49, within the 0 to 10 that write_graphics puts in
// the state block. The pair repeats after 6,300 records, the least common multiple of 700 and 900.
std::array<float, 2> point(int i) {
  return {static_cast<float>(i % 700) / 100.0F + 0.5F, static_cast<float>(i % 900) / 100.0F + 0.5F};
}

/// A graphics file of `count` draw records, written over the documented layout.
void write_graphics(const std::string& name, int count) {
  std::string out = "CAPT05";
  out.resize(header_bytes, '\0');
  // Overwrites the two units of one real in place: unit 44 is bytes 86 to 89. Four bytes replace
  // four, so the header keeps its length and later offsets hold.
  const auto put_at = [&](std::size_t unit, float value) {
    std::string word;
    put_real(word, value);
    out.replace((unit - 1) * 2, 4, word);
  };
  for (std::size_t i = 0; i < 4; ++i)
    put_at(44 + 2 * i, i < 2 ? 0.0F : 10.0F);
  put_at(64, 1);
  put_at(72, 1);
  // These three reals take 12 bytes after the header, so the first draw record starts at byte 218.
  // bare() skips the same 206 + 12 bytes, and a change here must be made there too.
  for (const float v : {1.0F, 3.0F, -9999.0F})
    put_real(out, v);
  for (int i = 0; i < count; ++i) {
    put16(out, 2);
    put16(out, 0);
    put16(out, 2);
    const auto p = point(i);
    put_real(out, p[0]);
    put_real(out, p[1]);
  }
  // Eight bytes are fewer than a record's 14, so the last read in bare() comes up short and ends
  // its loop without counting them as a draw.
  out.append(8, '\0');
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
    throw std::runtime_error("replay: input");
  }
  std::fclose(file);
}

void replay(const std::string& name) {
  using namespace drawing;
  if (PLTOPN("replayed.plt") != PlotStatus::ok) throw std::runtime_error("replay: plot");
  std::int32_t model = 1039;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  plot::REPLAY(name, 1, 0, 0);
  // The switch to model 0 is inside the measured call, so its work counts towards the replay's
  // cost.
  model = 0;
  NEWDEV(model, variant);
}

/// Reads the file's bytes and writes a 24-byte plot record for every draw record.
void bare(const std::string& name) {
  std::FILE* in = std::fopen(name.c_str(), "rb");
  std::FILE* out = std::fopen("bare.plt", "wb");
  std::vector<char> block(header_bytes + 12);
  std::fread(block.data(), 1, block.size(), in);
  std::array<unsigned char, record_bytes> record{};
  // The code and the two reals fill the first 12 bytes; the other 12 stay zero in each record
  // written.
  std::array<char, 24> plot{};
  while (std::fread(record.data(), 1, record.size(), in) == record.size()) {
    // The bytes are widened to unsigned before shifting, since a byte of 0x80 or more moved up 24
    // bits as an int would reach the sign bit. The kind and two counts take 6 bytes, which puts x
    // at 6 and y at 10.
    const auto word = [&](std::size_t at) {
      return std::bit_cast<float>(static_cast<std::uint32_t>(record[at]) << 24U |
                                  static_cast<std::uint32_t>(record[at + 1]) << 16U |
                                  static_cast<std::uint32_t>(record[at + 2]) << 8U |
                                  record[at + 3]);
    };
    const std::array<float, 2> xy{word(6), word(10)};
    const std::int32_t code = 2;
    std::memcpy(plot.data(), &code, 4);
    std::memcpy(plot.data() + 4, xy.data(), 8);
    std::fwrite(plot.data(), 1, plot.size(), out);
  }
  std::fclose(in);
  std::fclose(out);
}

const Benchmark graphics_replay("graphics replay", [](Report& report) {
  // The display is started and both inputs are written before anything is measured, so making them
  // is not part of a cost.
  drawing::start_display();
  write_graphics("whole.gra", records);
  write_graphics("quarter.gra", records / 4);
  report.add({.job = "1 million recorded draws replayed onto a plot file",
              .cost = measure_here([] { replay("whole.gra"); }),
              .yardstick = "reading the records and writing plot records",
              .yardstick_cost = measure_here([] { bare("whole.gra"); }),
              .most_ratio = 3,
              .most_megabytes = 64,
              .quarter_cost = measure_here([] { replay("quarter.gra"); })});
});

}  // namespace
}  // namespace zor::bench
