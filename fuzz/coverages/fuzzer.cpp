// Fills and damages a coverage, then reads it and builds its topology. The input is a run of steps,
// each an action, a target, a length and that many bytes. Some steps write through the library, so
// that what they write gets past the checksums.

#include <array>

#include "general/polygons/topology.h"
#include "general/regions/rebuild.h"
#include "host/topology/polygon_build.h"
#include "platform/vkfeat/coverage/copies.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "sandbox.h"
#include "support/bytes.h"

namespace {

using namespace zor;

// A file that a step can aim at. `add_record` opens or creates it with the layout, while `damage`
// uses the path alone.
struct Target {
  const char* path;
  StoreLayout layout;
};

// A step picks an entry by a byte modulo the number of entries, so byte 13 wraps round to
// `map/arc.adf`. Adding or moving an entry changes which file a saved input reaches.
constexpr std::array<Target, 13> targets{{
    {"map/arc.adf", {"ARC "}},
    {"map/lab.adf", {"LAB "}},
    {"map/pal.adf", {"PAL "}},
    {"map/cnt.adf", {"CNT "}},
    {"map/a.txt", {"TXT "}},
    {"map/tol.adf", {"TOL "}},
    {"map/msk.adf", {"MSK "}},
    {"map/lu.rxp", {"", 8}},
    {"map/dbltic.adf", {"", 20}},
    {"map/bnd.adf", {"", 32}},
    {"map/pat.adf", {"", 24}},
    {"dabl/zor.dir", {"", 380}},
    {"dabl/zor0001.nit", {"", 144}},
}};

void ignore(const auto&) {}

// Four signed bytes fill the arc's leading fields, then each pair of bytes makes a point in
// tenths, from -12.8 to 12.7. An odd byte at the end is left over. The braces fix the order of the
// reads from left to right.
void add_arc(ByteReader in) {
  const auto small = [&] { return in.read<std::int8_t>(); };
  Arc arc{0, small(), small(), small(), small()};
  while (in.remaining() >= 2)
    arc.points.push_back({small() / 10.0, small() / 10.0});
  ignore(ARCWT(*ARCOPN("map", FeatureAccess::update), arc));
}

void add_label(ByteReader in) {
  const auto small = [&] { return in.read<std::int8_t>(); };
  const Label label{small(), small(), {small() / 10.0, small() / 10.0}};
  // The label has already taken four bytes, so this argument is the fifth.
  ignore(LABWTR(*LABOPN("map", FeatureAccess::update), small(), label));
}

void add_record(const Target& target, std::string_view bytes) {
  auto store = RecordStore::open(target.path, target.layout, FeatureAccess::update);
  if (!store) store = RecordStore::create(target.path, target.layout);
  // One past the count, so the record is appended rather than replacing another.
  if (store) ignore(store->write(store->count() + 1, bytes));
}

/// Overwrites the file from the offset that `in` begins with; with nothing to write, cuts it there.
void damage(const Target& target, ByteReader in) {
  auto file = File::open(target.path, File::Mode::update);
  if (!file) return;
  // Adding one lets the offset reach the very end, where a write extends the file, and keeps the
  // divisor above zero for an empty file. With 100 bytes, 250 becomes 250 % 101 = 48.
  const std::uint64_t offset = in.read<std::uint16_t>() % (file->size() + 1);
  ignore(in.remaining() == 0 ? file->resize(offset)
                             : file->write_at(offset, in.bytes(in.remaining())));
}

void take_steps(ByteReader steps) {
  while (steps.remaining() > 0) {
    const auto action = steps.read<std::uint8_t>() % 4;
    // Read even for arcs and labels, which have no use for it, so that every step has the same
    // head.
    const Target& target = targets[steps.read<std::uint8_t>() % targets.size()];
    const std::string_view bytes = steps.bytes(steps.read<std::uint16_t>() % 1024);
    const ByteReader in(bytes, std::endian::little);
    if (action == 0) add_arc(in);
    if (action == 1) add_label(in);
    if (action == 2) add_record(target, bytes);
    if (action == 3) damage(target, in);
  }
}

void read_everything() {
  const auto skip = [](const auto&) {};
  ignore(COPEN("map"));
  ignore(BOXGET("map"));
  ignore(TOLGET("map"));
  ignore(TICCPY("map", "built"));
  if (const auto masks = MSKRD("map")) ignore(MSKSIZ(*masks));
  ignore(visit_records(*CNTOPN("map"), skip));
  ignore(visit_records(*ANNOPN("map", "a"), skip));
}

// Swallows an aborted command so that the calls after it still run; other exceptions pass through.
void attempt(auto work) {
  try {
    work();
  } catch (const CommandAborted&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_in_sandbox([&] {
    // None of this depends on the input, so a failure here stops the run at once instead of
    // counting as a result.
    if (CCREAT("map") != Status::ok || !DABCAT("map", FeatureClass::point) || !ARCCRE("map") ||
        !LABCRE("map") || CCREAT("built") != Status::ok ||
        !DABCAT("built", FeatureClass::region, "lu")) {
      std::abort();
    }
    take_steps({fuzz::as_text(data, size), std::endian::little});
    read_everything();
    attempt([] { topology::check_regions("map"); });
    attempt([] { regions::REGREP("built", "map"); });
    attempt([] { topology::build_polygons("map", "built"); });
    polygons::COVPAL("map");
    // Repeats the earlier call, now that `build_polygons` and `COVPAL` have run.
    regions::REGREP("built", "map");
  });
  return 0;
}
