/*
 * Turns colour indices and direct colours into device colour numbers and maintains the colour
 * table they are looked up in. cgx_init_colour_mode comes first, because the mapping method, match
 * tolerance and device colour count it sets steer every later mapping. cgx_map_index and
 * cgx_map_rgb then reuse a near device colour or allocate the next number, and new colours travel
 * through cgx_set_colour to the workstation. The shared state is the table entries, each
 * remembering its device number or -1, and device_colours, which records what each device number
 * currently shows.
 */
#include "cgm/elements/colours.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zor::cgm {
namespace {

constexpr std::size_t table_growth = 256;
constexpr int adjust_rounds = 16;

// Sum of the three component differences, so with components from 0 to 1 it runs from 0 to 3; the
// searches start from 3 as the farthest value.
float distance(const Rgb& a, const Rgb& b) {
  return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// The nearest allocated device colour, from `best` on.
int nearest_device_colour(const cgx_context& context, const Rgb& colour, int best,
                          float& best_distance) {
  best_distance = 3;
  // Device 0 is left out of the search, so it can only be the answer when the caller passes it as
  // `best`. The strict comparison below keeps the lowest number on a tie.
  for (int i = 1;
       i < context.allocated_colours && i < static_cast<int>(context.device_colours.size()); ++i) {
    const float d = distance(colour, context.device_colours[static_cast<std::size_t>(i)]);
    if (d < best_distance) {
      best_distance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// The nearest device colour when it is close enough or none is free, else a new one.
int match_or_allocate(cgx_context& context, const Rgb& colour, int best, Status& status) {
  float best_distance = 3;
  best = nearest_device_colour(context, colour, best, best_distance);
  // With a tolerance of 0.25, a colour 0.1 off in red and 0.1 off in green (distance 0.2) shares
  // the existing number. Once the numbers run out, the nearest one is taken however far away it
  // is.
  if (best_distance < context.match_tolerance ||
      context.allocated_colours >= context.device_colour_count ||
      context.allocated_colours >= static_cast<int>(context.device_colours.size()))
    return best;
  const int device = context.allocated_colours++;
  status = cgx_set_colour(context, device, device, colour, ColourUse::send);
  return status == Status::ok ? device : -1;
}

// Cache key for direct colours: red 1, green 0.5, blue 0 gives 128 + 0 + 16 = 144.
int colour_key(const Rgb& colour) {
  return static_cast<int>(colour.green * 256 + colour.blue * 4096 + colour.red * 16);
}

// Tells the workstation the colour of a device number and remembers it.
Status send_colour(cgx_context& context, int device, const Rgb& colour) {
  if (device < 0 || device >= static_cast<int>(context.device_colours.size()))
    return Status::illegal_data;
  if (context.workstation.colour) {
    if (const auto s = context.workstation.colour(context.handle, device, 1, colour);
        s != Status::ok)
      return s;
  }
  // Recorded only after the workstation accepted the colour, so later matching does not compare
  // against a colour that was refused.
  context.device_colours[static_cast<std::size_t>(device)] = colour;
  return Status::ok;
}

}  // namespace

// Method 0 uses the table index itself as device number, method 1 matches or allocates, and method
// 2 knows only background and foreground.
void cgx_init_colour_mode(cgx_context& context) {
  context.device_window = {0, 0, 1, 1};
  context.sparse_colour_table = false;
  int n = context.primary_workstation >= 0 ? context.colour_capabilities.device_colours : 256;
  if (!context.colour_capabilities.colour_device) n = 2;
  if (context.colour_capabilities.own_colour_table) n = std::min(n, 256);
  n = std::clamp(n, 1, 256);
  context.device_colour_count = n;
  if (n >= 256 || context.direct_colour_preferred) {
    context.colour_mode = 0;
    context.mapping_method = 0;
    context.match_tolerance = 1e-6F;
  } else if (n <= 2) {
    context.colour_mode = 2;
    context.mapping_method = 2;
    context.match_tolerance = 1e-6F;
  } else {
    context.colour_mode = 1;
    context.mapping_method = 1;
    // Fewer device colours mean a looser match: 16 colours give 0.25, 64 give 0.125.
    context.match_tolerance = 1.0F / std::sqrt(static_cast<float>(n));
  }
  if (context.colour_capabilities.own_colour_table) {
    context.colour_mode = 2;
    // A workstation with its own table never uses indices directly as device numbers, so method 0
    // becomes 1 here, while the two-colour method stays.
    if (context.mapping_method != 2) context.mapping_method = 1;
  }
}

// Returns the position in the table, which differs from the index once the table is sparse. An
// unknown index falls back to position 1.
int cgx_colour_of_index(const cgx_context& context, int index, Rgb& colour) {
  int position = 1;
  if (context.sparse_colour_table) {
    for (std::size_t i = 0; i < context.colours.size(); ++i) {
      if (context.colours[i].index == index) {
        position = static_cast<int>(i);
        break;
      }
    }
  } else if (index >= 0 && index < static_cast<int>(context.colours.size())) {
    position = index;
  }
  colour = context.colours[static_cast<std::size_t>(position)].colour;
  return position;
}

int cgx_map_index(cgx_context& context, int index, Status& status) {
  status = Status::ok;
  Rgb colour;
  const int position = cgx_colour_of_index(context, index, colour);
  // This reference must survive the calls below. It does because they reach cgx_set_colour with
  // ColourUse::send, which leaves the table alone; a storing call could reallocate it.
  auto& entry = context.colours[static_cast<std::size_t>(position)];
  if (context.mapping_method == 0) {
    // The entry's own index is the device number when it names one of the device colours;
    // any other index takes the colour of the entry it was looked up as.
    const int device =
        entry.index >= 0 && entry.index < static_cast<int>(context.device_colours.size())
            ? entry.index
            : position;
    // A negative device number means the current colour has not been sent yet; cgx_set_colour
    // restores -1 when the colour changes, which triggers a new send here.
    if (entry.device_index < 0 && context.sends_colour_table) {
      status = cgx_set_colour(context, device, device, colour, ColourUse::send);
      if (status != Status::ok) return -1;
      entry.device_index = device;
    }
    return device;
  }
  if (entry.device_index >= 0) return entry.device_index;
  int device = 0;
  if (colour == context.colours[0].colour) {
    device = match_or_allocate(context, colour, 0, status);
  } else if (context.mapping_method == 2) {
    device = 1;
  } else {
    // Done before matching, so that a colour the workstation would show as background is moved off
    // it first.
    cgx_adjust_colour(context, colour);
    device = match_or_allocate(context, colour, 1, status);
  }
  if (device >= 0) entry.device_index = device;
  return device;
}

int cgx_map_rgb(cgx_context& context, const Rgb& colour, Status& status) {
  status = Status::ok;
  if (colour.red < 0) return -1;
  if (colour == context.colours[0].colour) return context.colours[0].device_index;
  if (context.mapping_method == 2) return 1;
  // With at most one device colour allocated, cached numbers may stem from an earlier allocation,
  // so the cache is emptied.
  if (context.allocated_colours <= 1)
    for (auto& slot : context.direct_colour_cache)
      slot.key = -1;
  const int key = colour_key(colour);
  auto& slot =
      context
          .direct_colour_cache[static_cast<std::size_t>(key) % context.direct_colour_cache.size()];
  if (slot.key == key && slot.device_index >= 0) return slot.device_index;
  Rgb adjusted = colour;
  cgx_adjust_colour(context, adjusted);
  const int device = match_or_allocate(context, adjusted, 1, status);
  // The key comes from the colour as requested, not the adjusted one, so the next request hits the
  // cache before any adjusting.
  if (device >= 0) slot = {key, device};
  return device;
}

void cgx_adjust_colour(cgx_context& context, Rgb& colour) {
  const float half = context.match_tolerance * 0.5F;
  const Rgb& background = context.current.background;
  std::array<float, 3> direction{};
  for (int round = 0; round < adjust_rounds; ++round) {
    Rgb copy = colour;
    if (context.primary_workstation >= 0 && context.workstation.colour_hook)
      (void)context.workstation.colour_hook(context.handle, context.allocated_colours, copy);
    if (!(copy == background)) {
      colour = copy;
      return;
    }
    if (round == 0) {
      // Each component moves away from the background towards the farther end of its range. With
      // tolerance 0.25 and a black background, black becomes 0.125 in all three.
      direction = {background.red >= 0.5F ? -half : half, background.green >= 0.5F ? -half : half,
                   background.blue >= 0.5F ? -half : half};
    }
    colour = {std::clamp(copy.red + direction[0], 0.0F, 1.0F),
              std::clamp(copy.green + direction[1], 0.0F, 1.0F),
              std::clamp(copy.blue + direction[2], 0.0F, 1.0F)};
  }
}

// The workstation's hook decides first; otherwise a device without colour gets its background for
// table entry 0's colour and its foreground for everything else.
void cgx_mono_colour(cgx_context& context, Rgb& colour) {
  if (context.workstation.colour_hook &&
      context.workstation.colour_hook(context.handle, 0, colour) == Status::ok)
    return;
  if (context.colour_capabilities.colour_device) return;
  colour = colour == context.colours[0].colour ? context.workstation_background
                                               : context.workstation_foreground;
}

Status cgx_send_colour(cgx_context& context, int index, Rgb colour) {
  const auto& capabilities = context.colour_capabilities;
  const bool quantised =
      context.primary_workstation >= 0 &&
      context.descriptions[static_cast<std::size_t>(context.primary_workstation)].name.starts_with(
          'G');
  if (quantised) {
    auto level = [](float c, float levels) {
      // Rounds to the nearest step: 0.5 with 31 levels gives 16/31, about 0.516. A level count of
      // zero leaves the component as it is.
      return levels > 0 ? std::round(c * levels) / levels : c;
    };
    colour = {level(colour.red, capabilities.levels[0]),
              level(colour.green, capabilities.levels[1]),
              level(colour.blue, capabilities.levels[2])};
  }
  if (!capabilities.keeps_colours || !context.workstation.colour_hook) return Status::ok;
  // An index outside the table is passed to the hook as -1.
  if (index >= static_cast<int>(context.colours.size())) index = -1;
  return context.workstation.colour_hook(context.handle, index, colour);
}

// Storing touches only the table and sending only the workstation; any other use does both, table
// first.
Status cgx_set_colour(cgx_context& context, int index, int device, const Rgb& colour,
                      ColourUse use) {
  if (index < 0) return Status::illegal_data;
  if (use != ColourUse::send) {
    std::size_t position = static_cast<std::size_t>(index);
    bool fresh = false;
    if (position >= context.colours.size()) {
      try {
        if (context.colours.size() == context.colours.capacity())
          context.colours.reserve(context.colours.size() + table_growth);
        context.colours.push_back({});
        context.colour_changed.push_back(false);
        if (context.default_colours.size() < context.colours.size())
          context.default_colours.resize(context.colours.size());
      } catch (const std::bad_alloc&) {
        return Status::colour_table_full;
      }
      // With 8 entries, index 8 lands at position 8 and the table stays dense, while index 20 also
      // lands at position 8 and makes it sparse.
      position = context.colours.size() - 1;
      // An index beyond the table's end sits at another position: lookups search from now on.
      if (static_cast<int>(position) != index) context.sparse_colour_table = true;
      fresh = true;
    }
    auto& entry = context.colours[position];
    context.colour_table_changed = true;
    // Storing an identical colour again keeps the entry's device number, so nothing needs
    // resending.
    context.colour_changed[position] = fresh || !(entry.colour == colour);
    if (context.colour_changed[position]) entry.device_index = -1;
    entry.index = index;
    entry.colour = colour;
    context.colour_count = static_cast<int>(context.colours.size());
    if (context.in_defaults) {
      context.default_colours[position] = {index, colour, -1};
      context.default_colour_count = context.colour_count;
    }
    if (use == ColourUse::store) return Status::ok;
    if (const auto s = send_colour(context, device, colour); s != Status::ok) return s;
    // Set only after the send succeeded; on failure a changed entry keeps -1 and is mapped again
    // on its next use.
    entry.device_index = device;
    return Status::ok;
  }
  return send_colour(context, device, colour);
}

}  // namespace zor::cgm
