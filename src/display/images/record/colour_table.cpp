/*
 * Builds, fills, reads and copies colour tables and band remaps. Creation and filling both size
 * the three channel arrays through one helper. The colour setters and getters then go through a
 * shared range check, so an entry outside the table neither writes nor reads memory. Value colours
 * are addressed relative to `firstEntry`, while the special and outside colours use absolute
 * entries. Remaps carry plain value tables and share only the name limit with colour tables.
 */
#include "display/images/record/colour_table.h"

#include "display/images/record/allocation.h"

namespace zor::images {
namespace {

constexpr std::string_view external_name = "EXTERNAL";

std::string bounded_name(std::string_view name) {
  return std::string(name.substr(0, colour_name_limit));
}

// Both tests count: `count` is a public field that can change without the arrays, so the size of
// `red` is checked as well. The three arrays are expected to have equal length.
bool holds(const ColourTable& table, std::int32_t entry) {
  return entry >= 0 && entry < table.count && static_cast<std::size_t>(entry) < table.red.size();
}

// The casts keep the low 8 bits, so a component of 300 is stored as 44; callers pass 0 to 255.
void set_entry(ColourTable& table, std::int32_t entry, std::int32_t r, std::int32_t g,
               std::int32_t b) {
  if (!holds(table, entry)) return;
  table.red[entry] = static_cast<std::uint8_t>(r);
  table.green[entry] = static_cast<std::uint8_t>(g);
  table.blue[entry] = static_cast<std::uint8_t>(b);
}

// Black for an entry outside the table cannot be told from a stored black.
RgbValue get_entry(const ColourTable& table, std::int32_t entry) {
  if (!holds(table, entry)) return {};
  return {table.red[entry], table.green[entry], table.blue[entry]};
}

bool allocate_arrays(ColourTable& table, std::int32_t count) {
  const auto n = static_cast<std::size_t>(count < 0 ? 0 : count);
  return allocate(table.red, n) && allocate(table.green, n) && allocate(table.blue, n);
}

}  // namespace

void imgInitColourTable(ColourTable& table) { table = ColourTable{}; }

// Any nonzero reserved entry leaves `maxValue` as it was. With `count` 256 and `minValue` 0 it
// becomes 255.
void imgCompleteColourRange(ColourTable& table) {
  if (table.specialEntry == 0 && table.outsideEntry == 0 && table.firstEntry == 0)
    table.maxValue = table.count + table.minValue - 1;
}

std::unique_ptr<ColourTable> imgNewColourTable(std::string_view name, std::int32_t n,
                                               std::int32_t minValue, std::int32_t specialEntry,
                                               std::int32_t outsideEntry, std::int32_t firstEntry) {
  auto table = std::make_unique<ColourTable>();
  table->name = bounded_name(name);
  table->specialEntry = specialEntry;
  table->outsideEntry = outsideEntry;
  table->firstEntry = firstEntry;
  // `n` counts value entries only, `count` the reserved ones too: `n` 4, `minValue` 10 and
  // `firstEntry` 2 give 6 entries, with values 10 to 13 at entries 2 to 5.
  table->count = n + firstEntry;
  table->minValue = minValue;
  table->maxValue = n + minValue - 1;
  if (!allocate_arrays(*table, table->count)) return nullptr;
  return table;
}

// Unlike `n` in `imgNewColourTable`, `count` here includes the reserved entries. On -1 the new
// counts and range are already set, but the arrays may be incomplete.
int imgFillColourTable(ColourTable& table, std::int32_t count, std::int32_t minValue,
                       std::int32_t maxValue, std::int32_t specialEntry, std::int32_t outsideEntry,
                       std::int32_t firstEntry) {
  table.count = count;
  table.minValue = minValue;
  table.maxValue = maxValue;
  table.specialEntry = specialEntry;
  table.outsideEntry = outsideEntry;
  table.firstEntry = firstEntry;
  table.hasDeviceValues = false;
  release(table.deviceValues);
  table.stretchLow = table.stretchHigh = 0;
  table.stretchScale = 0;
  table.bandStretchLow = table.bandStretchHigh = {};
  table.bandStretchScale = {};
  if (!allocate_arrays(table, count)) return -1;
  set_entry(table, specialEntry, 0, 0, 0);
  set_entry(table, outsideEntry, 0, 0, 0);
  // 64 bits keep this sum, and `i * i` below, from overflowing for wide value ranges.
  const std::int64_t last = std::int64_t{maxValue} + firstEntry - minValue;
  // Runs after the two black entries are set, so a reserved entry inside the value range takes the
  // pattern colour. Entry 7 gets 175, 240, 60.
  for (std::int64_t i = firstEntry; i <= last && i < count; ++i) {
    const auto e = static_cast<std::int32_t>(i);
    set_entry(table, e, (e % 10) * 25, static_cast<std::int32_t>((i * i) % 5) * 60,
              (4 - e % 4) * 60);
  }
  table.name = "DEFAULT";
  return 1;
}

// `index` is the value minus `minValue`, not the value itself.
void imgSetColour(ColourTable& table, std::int32_t index, std::int32_t r, std::int32_t g,
                  std::int32_t b) {
  set_entry(table, table.firstEntry + index, r, g, b);
}
RgbValue imgGetColour(const ColourTable& table, std::int32_t index) {
  return get_entry(table, table.firstEntry + index);
}
void imgSetSpecialColour(ColourTable& table, std::int32_t r, std::int32_t g, std::int32_t b) {
  set_entry(table, table.specialEntry, r, g, b);
}
RgbValue imgGetSpecialColour(const ColourTable& table) {
  return get_entry(table, table.specialEntry);
}
void imgSetOutsideColour(ColourTable& table, std::int32_t r, std::int32_t g, std::int32_t b) {
  set_entry(table, table.outsideEntry, r, g, b);
}
RgbValue imgGetOutsideColour(const ColourTable& table) {
  return get_entry(table, table.outsideEntry);
}

int imgCopyColourTable(const ColourTable& source, ColourTable& target) {
  try {
    target = source;
    // Device values not marked as present are dropped from the copy.
    if (!target.hasDeviceValues) release(target.deviceValues);
    return 1;
  } catch (const std::bad_alloc&) {
    raster::imgInform("Unable to allocate memory");
    return -1;
  }
}

bool imgColourTableIsExternal(const char* name) {
  return name != nullptr && std::string_view(name) == external_name;
}

// `out` is overwritten first, so `name` must not point into its characters.
int imgColourTableName(const char* name, std::string& out) {
  out = " ";
  if (name == nullptr) return 0;
  if (std::string_view(name) == external_name) return 1;
  out = bounded_name(name);
  return 0;
}

std::unique_ptr<GreyRamp> imgGreyTable() {
  auto ramp = std::make_unique<GreyRamp>();
  // The elements start at zero, which leaves entry 0 black without a write.
  if (!allocate(ramp->red, 257)) return nullptr;
  for (int i = 1; i <= 256; ++i)
    ramp->red[i] = static_cast<std::uint8_t>(i - 1);
  ramp->green = ramp->red;
  ramp->blue = ramp->red;
  return ramp;
}

void imgInitBandRemap(BandRemap& remap) { remap = BandRemap{}; }

int imgSetRemap(BandRemap& remap, RemapBand band, bool enabled, std::int32_t low, std::int32_t high,
                float minimum, float maximum, std::vector<std::int32_t> table) {
  Remap& r = remap.remaps[static_cast<int>(band)];
  r.enabled = enabled;
  r.low = low;
  r.high = high;
  r.minimum = minimum;
  r.maximum = maximum;
  // A disabled band still keeps its limits. The table's length is not checked: `low` 3 and `high`
  // 7 call for 5 values.
  r.table = enabled ? std::move(table) : std::vector<std::int32_t>{};
  return 1;
}

std::unique_ptr<BandRemap> imgNewBandRemap(std::string_view name, bool enabled, std::int32_t low,
                                           std::int32_t high, float minimum, float maximum,
                                           std::vector<std::int32_t> table) {
  auto remap = std::make_unique<BandRemap>();
  remap->name = bounded_name(name);
  (void)imgSetRemap(*remap, RemapBand::red, enabled, low, high, minimum, maximum, std::move(table));
  return remap;
}

std::unique_ptr<BandRemap> imgNewBandRemapRgb(std::string_view name) {
  auto remap = std::make_unique<BandRemap>();
  remap->name = bounded_name(name);
  // Without this only the first remap would count; the bands are then set one by one through
  // `imgSetRemap`, which leaves this flag alone.
  remap->singleBand = false;
  return remap;
}

}  // namespace zor::images
