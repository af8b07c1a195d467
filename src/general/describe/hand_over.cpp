// The describe blocks in the macro environment: the coverage, the grid and the TIN each as a
// record of numbers and a record of their name and path, then the projection.

#include <span>

#include "general/describe/coverage_description.h"
#include "general/describe/dataset_blocks.h"
#include "general/describe/projection_values.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/streams.h"
#include "support/text.h"

namespace zor::describe {
namespace {

/// The counts that travel: those of codes 1 to 25.
constexpr std::size_t carried_counts = 25;

// Both texts go out as one run of 256 bytes, each padded to 128, because the receiver splits them
// by position and not by a separator.
void send_texts(const std::array<std::string, 2>& texts) {
  stream_write_bytes(padded(texts[0], described_path_capacity) +
                     padded(texts[1], described_path_capacity));
}

void receive_texts(std::array<std::string, 2>& texts, std::string_view end_of_file) {
  const auto bytes = stream_read_bytes(2 * described_path_capacity);
  // Missing texts end the program, whereas a missing number in `receive_all` merely becomes 0.
  if (!bytes) FATAL(end_of_file);
  // Trimming takes off the padding that the sender added, so blanks at the end of a name do not
  // survive the journey.
  texts[0] = trim_right(bytes->substr(0, described_path_capacity));
  texts[1] = trim_right(bytes->substr(described_path_capacity));
}

template <class Real>
void send_all(std::span<const Real> values) {
  for (const Real value : values)
    SWRITE(value);
}

template <class Real>
void receive_all(std::span<Real> values) {
  for (Real& value : values)
    value = SREAD<Real>().value_or(0);
}

/// The lists, the region count, the polygon state and the set flag stay behind.
void send_coverage_description() {
  const CoverageDescription& block = coverage_description();
  for (const double real : block.reals)
    SWRITE(real);
  // The receiver must take the same number of counts, or everything after them in the stream would
  // be read out of step.
  SWRITE(std::span(block.counts).first(carried_counts));
  stream_write_bytes(padded(block.name, described_path_capacity) +
                     padded(block.path, described_path_capacity));
}

void receive_coverage_description() {
  CoverageDescription& block = coverage_description();
  for (double& real : block.reals)
    real = SREAD<double>().value_or(0);
  static_cast<void>(SREAD(std::span(block.counts).first(carried_counts)));
  const auto texts = stream_read_bytes(2 * described_path_capacity);
  if (!texts) FATAL("End-of-file while re-establishing RPTCOV environment");
  block.name = trim_right(texts->substr(0, described_path_capacity));
  block.path = trim_right(texts->substr(described_path_capacity));
}

}  // namespace

// The stream carries no labels: `RPTRCV` must read the same items in the same order and types, so
// a change to one of the two needs the same change in the other.
void RPTSND() {
  send_coverage_description();
  const GridDescription& grid = grid_description();
  send_all<double>(grid.reals);
  SWRITE(grid.counts);
  send_texts(grid.texts);
  const TinDescription& tin = tin_description();
  send_all<double>(tin.extent);
  send_all<float>(tin.heights);
  SWRITE(tin.counts);
  // The TIN is the one block here whose set flag travels; it goes between the counts and the
  // texts.
  SWRITE(std::int32_t{tin.is_set ? 1 : 0});
  send_texts(tin.texts);
}

void RPTRCV() {
  receive_coverage_description();
  GridDescription& grid = grid_description();
  // Values are read straight into the live block, which replaces what this process had described
  // before; the grid's own flag is left as it is.
  receive_all<double>(grid.reals);
  static_cast<void>(SREAD(grid.counts));
  receive_texts(grid.texts, "End-of-file while re-establishing RPTGRD environment");
  TinDescription& tin = tin_description();
  receive_all<double>(tin.extent);
  receive_all<float>(tin.heights);
  static_cast<void>(SREAD(tin.counts));
  // Anything but 1, a missing value included, reads as not set.
  tin.is_set = SREAD<std::int32_t>().value_or(0) == 1;
  receive_texts(tin.texts, "End-of-file while re-establishing RPTTIN environment");
}

// The projection is a transfer of its own, not part of `RPTSND`, and is paired with `RPPRCV` in
// the same way.
void RPPSND() { send_projection(); }
void RPPRCV() { receive_projection(); }

}  // namespace zor::describe
