/*
 * Prints the modules of a transfer or a master data dictionary as tables. Both entry points take
 * the catalogue order from the list, cut it into Sections by type, and print the sections one
 * after another. Spatial modules are also grouped into layers by their aggregate name. Sections,
 * layers and columns hold only pointers and views, into the ModuleList and into the local vector
 * with the order, so both must outlive the printing.
 */
#include "app/sdtsbridge/reports/module_tables.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/sdtsbridge/modules/labels.h"

namespace zor::sdts {
namespace {

using Modules = std::span<const ModuleEntry* const>;

/// Takes the modules that come before those of `type` off the catalogue order.
Modules take_until(Modules& order, std::string_view type) {
  // An entry with nothing but a type is enough to ask for its rank. The type must be one that has
  // a rank, since value() is called unchecked.
  const std::size_t rank = ModuleEntry{.type = std::string(type)}.catalog_rank().value();
  const auto end =
      std::ranges::find_if(order, [&](auto* entry) { return entry->catalog_rank() >= rank; });
  // The first module at or past the limit stays in the order for the next call. With ranks 1, 2,
  // 5, 7 and a limit of 5, the modules ranked 1 and 2 are returned, and 5 and 7 remain.
  const Modules taken(order.begin(), end);
  order = {end, order.end()};
  return taken;
}

/// The catalogue order, cut where the kind of module changes.
struct Sections {
  // The order is a copy that each take_until shortens, so the calls must run from the lowest limit
  // to the highest. A section without modules comes out empty, and the graphic one gets whatever
  // is left.
  explicit Sections(Modules order)
      : global(take_until(order, "DQHL")),
        quality(take_until(order, "ATPR")),
        primary(take_until(order, "ATSC")),
        secondary(take_until(order, "PNTS")),
        spatial(take_until(order, "TEXT")),
        graphic(order) {}

  // Members are initialized in the order of this declaration, whatever the order in the
  // constructor. Moving a name here would change which modules each section takes.
  Modules global, quality, primary, secondary, spatial, graphic;
};

/// The spatial modules of one layer.
struct Layer {
  // A view of the aggregate name held by a module entry, or empty for the unnamed layer.
  std::string_view name;
  std::vector<const ModuleEntry*> modules = {};
};

struct Layers {
  std::vector<Layer> named;
  std::vector<Layer> patterns;  ///< Those with a "*".
  Layer unnamed;
};

Layers split_layer_names(const ModuleList& modules, Modules spatial) {
  // Gathered from the spatial modules alone, in catalogue order, so each layer's modules keep that
  // order.
  std::map<std::string_view, std::vector<const ModuleEntry*>> by_name;
  for (const ModuleEntry* entry : spatial) {
    if (entry->aggregate) by_name[*entry->aggregate].push_back(entry);
  }

  Layers layers;
  std::set<std::string_view> seen;
  // The layers come in the order in which the whole list first names them. A layer named only by
  // modules that are not spatial is kept too, with no modules.
  for (const ModuleEntry& entry : modules) {
    // A name is handled just once, because its modules are moved out of the map below; a second
    // visit would add the layer again, with an empty list.
    if (!entry.aggregate || !seen.insert(*entry.aggregate).second) continue;
    const std::string_view name = *entry.aggregate;
    // All branches yield a reference to a Layer in its final place, which the assignment then
    // fills. An empty name goes to unnamed, "ROADS" to named and "ROADS*" to patterns.
    Layer& layer = name.empty()                  ? layers.unnamed
                   : name.find('*') == name.npos ? layers.named.emplace_back()
                                                 : layers.patterns.emplace_back();
    layer = {name, std::move(by_name[name])};
  }
  return layers;
}

std::string_view or_else(std::string_view text, std::string_view otherwise) {
  return text.empty() ? otherwise : text;
}

std::string_view object_type(const ModuleEntry& entry) {
  return obj_type_desc(entry.name, entry.type);
}

void print_global_heading(Report& report) {
  report.line(" ");
  report.line(" GLOBAL AND DATA QUALITY MODULES:: \n");
}

void print_counted(Report& report, const ModuleEntry& entry) {
  report.print("  {:5} {:6}   {:26}", entry.name, entry.record_count, entry.description);
}

void print_global_modules(Report& report, const Sections& sections) {
  print_global_heading(report);
  report.line(" Module No. Recs Description                External");
  report.line(" ------ -------- -------------------------- --------");
  for (const ModuleEntry* entry : sections.global) {
    // An external module gets blanks in place of a count and a mark in the last column.
    if (entry->external) {
      report.print("  {:5} {:6}   {:26}    XX ", entry->name, "", entry->description);
    } else {
      print_counted(report, *entry);
    }
  }
  for (const ModuleEntry* entry : sections.quality) {
    print_counted(report, *entry);
  }
}

void print_layer_heading(Report& report, std::string_view layer, std::string_view theme) {
  report.line(" ");
  report.print(" Layer: {} ", or_else(layer, "(blank)"));
  report.print(" Theme: {} ", theme);
}

void print_layers(Report& report, Layers layers, Modules spatial) {
  // The layers are taken by value so that this can add to them. It leaves at least one layer, so
  // the number printed is never 0 and the first element below exists, even when no module is
  // spatial.
  if (layers.named.empty()) layers.named.push_back(layers.unnamed);
  report.line(" ");
  report.print(" Number of data layers: {}", layers.named.size());
  for (const Layer& layer : layers.named) {
    report.print("\t{} ", or_else(layer.name, "(blank)"));
  }

  // A single layer has its heading above the table, with the theme of the first spatial module.
  // Several layers share one table, and each has its heading above its own rows; one without
  // modules gets none.
  const bool is_single = layers.named.size() == 1;
  if (is_single) {
    print_layer_heading(report, layers.named[0].name, spatial.empty() ? "" : spatial[0]->theme);
  }
  report.line(" ");
  report.line(" Module No. Objs Object Type                   ");
  report.line(" ------ -------- ------------------------------");
  for (const auto& [name, modules] : layers.named) {
    if (!is_single && !modules.empty()) {
      print_layer_heading(report, name, or_else(modules[0]->theme, "(blank)"));
    }
    for (const ModuleEntry* entry : modules) {
      report.print("  {:5} {:6}   {:30.30} ", entry->name, entry->record_count,
                   object_type(*entry));
    }
  }
}

void print_other_spatial(Report& report, std::span<const Layer> patterns) {
  if (patterns.empty()) return;
  report.line(" ");
  report.line(" OTHER SPATIAL OBJECT MODULES:: ");
  report.line(" ");
  report.line(" Module No. Objs Object Type                    Layer Name");
  report.line(" ------ -------- ------------------------------ -------------");
  for (const Layer& pattern : patterns) {
    // Comparing addresses finds the first layer, so the blank line goes between layers and not
    // above the first.
    if (&pattern != patterns.data()) report.line(" ");
    for (const ModuleEntry* entry : pattern.modules) {
      report.print("  {:5} {:6}   {:30.30} {:13} ", entry->name, entry->record_count,
                   object_type(*entry), pattern.name);
    }
  }
}

void print_graphic(Report& report, Modules modules) {
  if (modules.empty()) return;
  report.line(" ");
  report.line(" GRAPHIC REPRESENTATION MODULES:: \n");
  report.line(" ");
  report.line(" Module No. Objs Object Type                    Layer Name   ");
  report.line(" ------ -------- ------------------------------ -------------");
  for (const ModuleEntry* entry : modules) {
    report.print("  {:5} {:6} {:30.30} {:13} ", entry->name, entry->record_count,
                 object_type(*entry), entry->aggregate.value_or(""));
  }
}

/// A column that no module has a text for is left out.
void print_attribute_table(Report& report, Modules modules, std::size_t comment_width) {
  struct Column {
    std::string_view heading;
    // A pointer to member lets the same code check, measure and print either text of an entry.
    std::string ModuleEntry::*text;
    std::size_t width;
  };
  std::vector<Column> columns{{"Theme", &ModuleEntry::theme, 20},
                              {"Comment", &ModuleEntry::domain_comment, comment_width}};
  // all_of is true for an empty range, so a table without modules loses both columns and keeps
  // just the number and count headings.
  std::erase_if(columns, [&](const Column& column) {
    return std::ranges::all_of(modules, [&](auto* entry) { return (entry->*column.text).empty(); });
  });
  // Headings, rules and rows all pass through here, and each cell is both padded and cut to the
  // column's width, so a long theme cannot push the comment out of line. The row texts passed in
  // must be equally long: all three are 16 characters, as in 2 + 5 + 1 + 6 + 2 for a module.
  const auto print_row = [&](std::string row, auto cell) {
    for (const Column& column : columns) {
      row += fmt::format(" {0:{1}.{1}}", cell(column), column.width);
    }
    report.line(row);
  };

  print_row(" Module No. Recs", [](const Column& column) { return column.heading; });
  print_row(" ------ --------",
            [](const Column& column) { return std::string(column.width, '-'); });
  for (const ModuleEntry* entry : modules) {
    // The dash fills a gap in a column that was kept because some other module has a text.
    print_row(fmt::format("  {:5} {:6}  ", entry->name, entry->record_count),
              [&](const Column& column) { return or_else(entry->*column.text, "-"); });
  }
}

void print_attribute_modules(Report& report, const Sections& sections) {
  if (sections.primary.empty() && sections.secondary.empty()) return;
  // The pointers are copied because the section is a read-only view of the catalogue order. The
  // sort is stable, so modules of the same name stay in that order. The secondary modules below
  // are not sorted by name.
  std::vector primary(sections.primary.begin(), sections.primary.end());
  std::ranges::stable_sort(primary, {}, &ModuleEntry::name);
  report.line(" ");
  report.print(" ATTRIBUTE PRIMARY MODULES::  {} \n", primary.size());
  // When only secondary modules exist, this still prints the primary heading with a count of 0.
  print_attribute_table(report, primary, 40);

  if (sections.secondary.empty()) return;
  report.line(" ");
  report.print(" ATTRIBUTE SECONDARY MODULES::  {}\n", sections.secondary.size());
  print_attribute_table(report, sections.secondary, 30);
}

}  // namespace

void print_module_tables(Report& report, const ModuleList& modules) {
  // The sections are spans over this vector, so it needs a name of its own; a temporary would be
  // gone before they are printed.
  const std::vector<const ModuleEntry*> order = modules.order_mod_list();
  const Sections sections(order);
  const Layers layers = split_layer_names(modules, sections.spatial);
  print_global_modules(report, sections);
  print_layers(report, layers, sections.spatial);
  print_other_spatial(report, layers.patterns);
  print_graphic(report, sections.graphic);
  print_attribute_modules(report, sections);
  report.line(" ");
}

void print_master_table(Report& report, const ModuleList& modules) {
  const std::vector<const ModuleEntry*> order = modules.order_mod_list();
  const Sections sections(order);
  // One module with a count above 0 is enough to show the column for all. Headings and rows below
  // follow the same flag, so they stay in step.
  const bool counted =
      std::ranges::any_of(modules, [](const ModuleEntry& entry) { return entry.record_count > 0; });

  print_global_heading(report);
  report.print(" Module {}Description               ", counted ? "No. Recs " : "");
  report.print(" ------ {}--------------------------", counted ? "-------- " : "");
  for (const Modules section : {sections.global, sections.quality}) {
    for (const ModuleEntry* entry : section) {
      if (counted) {
        print_counted(report, *entry);
      } else {
        report.print("  {:5} {:26} ", entry->name, entry->description);
      }
    }
  }
}

}  // namespace zor::sdts
