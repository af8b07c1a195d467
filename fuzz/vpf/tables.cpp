// The input is several files with a marker between them. Up to three are a table, its row index and
// a thematic index; more are a library of two tiles, which is joined.
#include <array>
#include <cstdlib>
#include <vector>

#include "app/vpfsplit/catalogue/feature_classes.h"
#include "app/vpfsplit/catalogue/properties.h"
#include "app/vpfsplit/catalogue/tile_lookup.h"
#include "app/vpfsplit/crosstile/topology.h"
#include "app/vpfsplit/indexes/creation.h"
#include "app/vpfsplit/indexes/search.h"
#include "app/vpfsplit/primitives/clipping.h"
#include "app/vpfsplit/primitives/spatial_queries.h"
#include "app/vpfsplit/relates/related_rows.h"
#include "app/vpfsplit/tables/elements.h"
#include "app/vpfsplit/tables/rewriting.h"
#include "sandbox.h"

namespace zor::vpf {
namespace {

using Files = std::vector<std::string_view>;

constexpr std::array table_files{"edg", "edx", "id.ti"};
// Pieces of the input take these names in order, so the first eight describe the library and its
// tile reference, and the edges of tile c/a come from the ninth piece.
constexpr std::array library_files{"cat",         "tileref/edg", "tileref/edx",
                                   "tileref/fac", "tileref/rng", "tileref/tileref.aft",
                                   "tileref/fcs", "tileref/fbr", "c/a/edg",
                                   "c/a/edx",     "c/b/edg",     "c/b/edx"};

// Aborting makes the fuzzer record the input as a finding, and unlike `assert` it also works in
// builds that define NDEBUG.
void require(bool holds) {
  if (!holds) std::abort();
}

// Two markers side by side give an empty piece between them, and the text after the last marker is
// added even when empty, so the result has at least one piece. The pieces are views into the
// input, not copies.
Files files_in(std::string_view input) {
  constexpr std::string_view marker = "<<>>";
  Files files;
  for (auto end = input.find(marker); end != input.npos; end = input.find(marker)) {
    files.push_back(input.substr(0, end));
    input.remove_prefix(end + marker.size());
  }
  files.push_back(input);
  return files;
}

void put_files(std::span<const char* const> names, const Files& files) {
  // The shorter list sets the limit: a name without a piece gets no file, which lets an input
  // leave out the indexes.
  for (std::size_t i = 0; i < std::min(names.size(), files.size()); ++i) {
    fuzz::put_file(names[i], files[i]);
  }
}

// True only if the table opens and the walk over its rows ends with ok; the callback is empty
// because the status alone matters.
bool reads_whole(std::string_view path) {
  auto table = vpf_open_table(path);
  return table && for_each_row(*table, [](std::int32_t, const TableRow&) {}) == Status::ok;
}

/// Whatever can be read can be written, and read again.
void copy_rows(Table& table) {
  auto copy = open_companion_table(table);
  require(copy.has_value());
  // The loop ends at the first row that can't be had, so a damaged table is copied up to that
  // point and the copy must still be sound.
  while (const auto row = table.read_next_row()) {
    for (std::size_t field = 0; field < row->size(); ++field) {
      std::ignore = element_as_int(field, *row, table);
      std::ignore = element_as_double(field, *row, table);
    }
    require(copy->write_next_row(*row).has_value());
  }
  // The copy is closed before it is opened again by its name, edg$, so that the check reads a
  // finished file.
  require(vpf_close_table(*copy) == Status::ok && reads_whole("edg$"));
}

void exercise_table() {
  // One key is a number and one is text, so whichever kind the index holds, it is also searched
  // with a key of the other kind.
  for (const SearchKey& key : {SearchKey(7.0), SearchKey("ab")}) {
    std::ignore = vpftidx_search("id.ti", key, std::endian::little);
    if (auto index = vpftidx_open("id.ti", std::endian::little)) {
      std::ignore = vpftidx_find(*index, key);
    }
  }
  if (auto table = vpf_open_table("edg", OpenMode::read, Storage::memory)) {
    copy_rows(*table);
    std::ignore = node_record_at(1, *table);
    std::ignore = text_record_at(1, *table);
    std::ignore = build_column_tindexes(*table);
    for (const ColumnDef& column : table->columns()) {
      std::ignore = relate_find_rows(7, *table, column.name, 1);
    }
  }
  std::ignore = clip_edge_table("", {0, 0}, {10, 10}, "clipped_");
  // The last row is written over the first, which may have another length. The table opened above
  // has gone out of scope by now, so this one has the file to itself.
  if (auto table = vpf_open_table("edg", OpenMode::update)) {
    if (const auto last = table->fetch_row(table->row_count())) {
      std::ignore = table->write_row(1, *last);
    }
  }
}

void exercise_library(int digits) {
  std::ignore = tileref_id(".", "a");
  std::ignore = library_tile_height(".");
  std::ignore = coverage_topology_level(".", "c");
  std::ignore = get_relationship_type(".", "tileref", "tileref");
  std::ignore = face_table_contains_point({5, 5}, 2, "tileref/fac");
  auto relate = select_feature_class_relate("tileref", "tileref", "tileref.aft", "fac");
  if (!relate.tables.empty() && relate.tables.front()) {
    if (const auto row = relate.tables.front()->fetch_row(1)) {
      std::ignore = relate_chain_row(*row, relate, 1);
      std::ignore = relate_chain_rows(*row, relate, 1);
    }
  }

  // Taken before the join, because the input may already hold an unreadable edge table. Joining
  // must leave a readable table readable, and must not turn an unreadable one into one that reads
  // whole.
  const bool was_whole = reads_whole("c/a/edg");
  const Status joined = generate_crosstile_topology(".", digits);
  require(reads_whole("c/a/edg") == was_whole);
  const auto once = read_whole_file("c/a/edg");
  // Joining again must give the same status and leave the edge table of tile c/a the same byte for
  // byte, so the first join's results may not disturb the second.
  require(generate_crosstile_topology(".", digits) == joined && read_whole_file("c/a/edg") == once);
}

}  // namespace
}  // namespace zor::vpf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zor::vpf;
  const Files files = files_in(zor::fuzz::as_text(data, size));
  zor::fuzz::run_in_sandbox([&] {
    // Up to two markers, giving one to three pieces, make a table; a third marker makes a library.
    if (files.size() <= table_files.size()) {
      put_files(table_files, files);
      exercise_table();
    } else {
      put_files(library_files, files);
      // The digits follow from the input's length and lie between 0 and 5: 100 bytes give 4.
      exercise_library(static_cast<int>(size % 6));
    }
  });
  return 0;
}
