/*
 * Holds the digitizer settings in `dvisys` and moves them, together with the current
 * transformation behind DGMATX, through the argument stream. Writing and reading share
 * for_each_number, so both follow one order of numbers; the names come after them as one run of
 * bytes.
 */
#include "zorlib/digitizer/digitizer_environment.h"

#include <algorithm>
#include <string>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/streams.h"
#include "support/bytes.h"
#include "zorlib/digitizer/transformation.h"

namespace zor {
namespace {

// Eight doubles take 16 words; 6 settings, the type, 3 sizes, a value, 2 colours, 7 positions and
// the last word add 21. A number added to for_each_number must be counted here too.
constexpr std::size_t number_words = 37;
constexpr std::size_t name_count = 6;

struct DigitizerBlock {
  std::array<std::int32_t, 6> settings{0, 1, 0, 1, 2, 1};
  DigitizerSize size;
  std::array<std::int32_t, 2> colours{-1, -1};
  std::array<std::int32_t, 7> position{0, 0, -99999};
  std::int32_t last_word = 0;
  std::string names = std::string(name_count * stored_path_length, ' ');
};

DigitizerBlock dvisys;

/// Visits the block's numbers in the order in which they travel.
void for_each_number(DigitizerTransformation& m, DigitizerBlock& block, auto visit) {
  for (double* coefficient : {&m.a, &m.d, &m.b, &m.e, &m.c, &m.f, &m.g, &m.h})
    visit(*coefficient);
  std::ranges::for_each(block.settings, visit);
  visit(m.type);
  std::ranges::for_each(block.size.size, visit);
  visit(block.size.value);
  std::ranges::for_each(block.colours, visit);
  std::ranges::for_each(block.position, visit);
  visit(block.last_word);
}

}  // namespace

void DVIBD() {
  dvisys = {};
  DGMATX({});
}

void DVISND() {
  auto transformation = DGMATX();
  for_each_number(transformation, dvisys, [](auto number) { SWRITE(number); });
  stream_write_bytes(dvisys.names);
}

void DVIRCV() {
  DigitizerTransformation transformation;
  DigitizerBlock block;
  const auto bytes = stream_read_bytes(number_words * sizeof(std::int32_t) + block.names.size());
  if (!bytes) FATAL("End-of-file while re-establishing DVI environment");
  ByteReader in(*bytes, std::endian::native);
  for_each_number(transformation, block, [&]<class Number>(Number& n) { n = in.read<Number>(); });
  block.names = in.bytes(in.remaining());
  // The setter stops on an unknown type, so it must run before the block is replaced.
  DGMATX(transformation);
  dvisys = std::move(block);
}

DigitizerSize DVISIZ() { return dvisys.size; }

std::array<std::int32_t, 7> DVIPOS() {
  auto position = dvisys.position;
  // Only the copy is reordered: the third element moves to the front, so 0, 0, -99999 is answered
  // as -99999, 0, 0.
  std::rotate(position.begin(), position.begin() + 2, position.begin() + 3);
  return position;
}

std::array<std::int32_t, 2> DVICLR() { return dvisys.colours; }

}  // namespace zor
