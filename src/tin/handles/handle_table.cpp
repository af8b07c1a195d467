/*
 * Keeps the open TINs in a table indexed by handle, with a plain pointer to the current one. The
 * opening routines differ in the options they pass; all go through open_with and store, which
 * takes the lowest free entry and makes the TIN current. Handles are looked up through checked,
 * which ends the program on a bad one. The pointer owns nothing, so whatever closes a TIN must
 * also move or clear it.
 */
#include "tin/handles/handle_table.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkfeat/tables/catalog.h"
#include "tin/engine/location.h"
#include "tin/handles/opening.h"

namespace zor::tin {
namespace {

constexpr std::int32_t growth = 128;

struct Layer {
  std::vector<std::unique_ptr<TinEnvironment>> entries;  ///< Entry 0 never holds a TIN.
  TinEnvironment* current = nullptr;
  [[nodiscard]] std::int32_t capacity() const {
    // Entry 0 is not counted: 129 entries give 128 handles.
    return entries.empty() ? 0 : static_cast<std::int32_t>(entries.size()) - 1;
  }
};

Layer layer;

// A null TIN returns -1 and leaves both the handle and the current TIN as they were.
std::int32_t store(std::unique_ptr<TinEnvironment> tin, std::int32_t& handle) {
  if (!tin) return -1;
  layer.current = tin.get();
  std::int32_t free = 0;
  for (std::int32_t h = 1; h <= layer.capacity() && free == 0; ++h) {
    if (!layer.entries[h]) free = h;
  }
  if (free == 0) {
    // The first open finds capacity 0, takes handle 1 and resizes to 129 entries; with 128 taken,
    // the next gets 129 and the table 257. Growing moves the owning pointers, not the TINs, so
    // references to them stay valid.
    free = layer.capacity() + 1;
    layer.entries.resize(static_cast<std::size_t>(free) + static_cast<std::size_t>(growth));
  }
  layer.entries[free] = std::move(tin);
  handle = free;
  return 0;
}

std::int32_t open_with(std::string_view name, std::int32_t& handle,
                       std::initializer_list<TinOption> options) {
  auto tin = TIN_OpenTin(name, options);
  // A failed fill does not fail the open, and a battery of a single cell is not filled.
  if (tin && tin->battery_cells > 1) static_cast<void>(TIN_FillBattery(*tin));
  return store(std::move(tin), handle);
}

TinEnvironment& checked(std::int32_t handle, std::string_view routine) {
  // The range is tested first because the entry is read next. Before the first open the capacity
  // is 0, so handle 1 is invalid while handle 0 counts as closed.
  if (handle < 0 || handle > layer.capacity()) {
    MESRTN(routine);
    FATAL("Invalid Tin handle value");
  }
  if (handle == 0 || !layer.entries[handle]) {
    MESRTN(routine);
    FATAL("Tin is closed");
  }
  return *layer.entries[handle];
}

// Callers count on an empty entry afterwards: store gives the handle out again and the search in
// EndTin passes over it.
void close_entry(std::int32_t handle) {
  static_cast<void>(TIN_CloseEnv(std::move(layer.entries[handle])));
}

std::int32_t save(TinEnvironment& tin, std::string_view name) {
  const TinOption option{OptionCode::access, 1};
  const std::int32_t status = TIN_SaveDir(&tin, name, TinOptions(&option, 1));
  // Runs whatever the save returned; the caller sees the status of the save alone.
  static_cast<void>(creiftC(name));
  return status;
}

}  // namespace

std::int32_t OpenTin(std::string_view name, std::int32_t& handle, std::int32_t battery_size) {
  if (battery_size >= 1) {
    return open_with(name, handle,
                     {{OptionCode::battery_cells, battery_size}, {OptionCode::open_mode, 1}});
  }
  // Without a battery no option is passed, so the engine's defaults apply.
  return open_with(name, handle, {});
}

std::int32_t OpenTinRW(std::string_view name, std::int32_t& handle, std::int32_t battery_size) {
  if (battery_size >= 1) {
    return open_with(name, handle,
                     {{OptionCode::battery_cells, battery_size}, {OptionCode::open_mode, 2}});
  }
  return open_with(name, handle, {});
}

std::int32_t NewTin(std::string_view name, std::int32_t& handle, std::int32_t battery_size) {
  if (battery_size >= 1) {
    return open_with(name, handle,
                     {{OptionCode::open_mode, 0},
                      {OptionCode::access, 0},
                      {OptionCode::battery_cells, battery_size}});
  }
  return open_with(name, handle, {{OptionCode::open_mode, 0}, {OptionCode::access, 0}});
}

std::int32_t NewTinScratch(std::int32_t& handle, std::int32_t battery_size) {
  return NewTin(SCRNAM(), handle, battery_size);
}

std::int32_t CreateTin(std::string_view name, std::int32_t& handle, std::int32_t battery_size) {
  if (battery_size >= 1) {
    return open_with(name, handle,
                     {{OptionCode::open_mode, 2},
                      {OptionCode::access, 3},
                      {OptionCode::battery_cells, battery_size}});
  }
  return open_with(name, handle, {{OptionCode::open_mode, 2}, {OptionCode::access, 3}});
}

std::int32_t CreateTinNoHandle(std::string_view name) {
  // The handle is dropped, so the new TIN can be reached only as the current one until EndTin(0)
  // ends them all.
  std::int32_t handle = 0;
  return CreateTin(name, handle, 0);
}

void SetTin(std::int32_t handle) { layer.current = &checked(handle, "SetTin"); }

// Calls the hook of the given TIN without making it current; a TIN with no hook is left alone.
void RenderTin(std::int32_t handle, std::int32_t value) {
  TinEnvironment& tin = checked(handle, "RenderTin");
  if (tin.triangle_changed) tin.triangle_changed(value);
}

std::int32_t SaveTin(std::int32_t handle, std::string_view name) {
  return save(checked(handle, "SaveTin"), name);
}

void EndTin(std::int32_t handle) {
  // With no table yet, any handle is accepted and nothing happens.
  if (layer.entries.empty()) return;
  if (handle == 0) {
    for (std::int32_t h = 1; h <= layer.capacity(); ++h) {
      if (layer.entries[h]) close_entry(h);
    }
    // Drops the table as well, so the capacity is 0 again and handles restart at 1.
    layer = Layer{};
    return;
  }
  // Compared before closing, while the entry still holds the TIN.
  const bool was_current = &checked(handle, "EndTin") == layer.current;
  close_entry(handle);
  if (!was_current) return;
  layer.current = nullptr;
  // The open TIN with the highest handle takes over: with 1, 2 and 3 open and 2 current, EndTin(2)
  // makes 3 current.
  for (std::int32_t h = layer.capacity(); h >= 1 && !layer.current; --h)
    layer.current = layer.entries[h].get();
}

// Unlike EndTin, chooses no successor: closing the current TIN leaves none current until SetTin or
// an open. Handle 0 is an error here.
void CloseTin(std::int32_t handle) {
  if (&checked(handle, "CloseTin") == layer.current) layer.current = nullptr;
  close_entry(handle);
}

std::int32_t SaveCurTin(std::string_view name) { return save(current_tin(), name); }

void SetTinBattery(std::int32_t cells) {
  TinEnvironment& tin = current_tin();
  const TinOption option{OptionCode::battery_cells, cells};
  // The cell count must be set before the battery is created, and the battery created before it is
  // filled.
  TIN_SetOptions(tin, TinOptions(&option, 1));
  static_cast<void>(TIN_CreateBattery(tin));
  static_cast<void>(TIN_FillBattery(tin));
}

void DropTinMask() {
  // Having no current TIN is accepted here, where most routines on it end the program.
  if (!layer.current) return;
  layer.current->mask.reset();
  layer.current->mask_file.reset();
}

TinEnvironment& current_tin() {
  if (!layer.current) FATAL("Tin is closed");
  return *layer.current;
}

bool has_current_tin() { return layer.current != nullptr; }

// Searches by serial rather than address, since a later TIN may be given the memory of one that
// has ended.
bool tin_is_open(std::uint64_t serial) {
  return std::ranges::any_of(
      layer.entries, [serial](const auto& entry) { return entry && entry->serial == serial; });
}

std::int32_t handle_capacity() { return layer.capacity(); }

}  // namespace zor::tin
