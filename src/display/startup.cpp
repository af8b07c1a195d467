/*
 * Starts the display library by running one ordered table of named steps. Many steps are start
 * routines of other modules; the local ones fill tables of callable entries, through which one
 * layer reaches another without naming it. Some entries are the target routine itself, while
 * others are small adapters that reshape arguments or results between the types of two layers. The
 * tables belong to the modules that return them by reference, so what a step sets outlasts it. A
 * call through a table therefore depends on its step having run.
 */
#include "display/startup.h"

#include <array>

#include "display/annotation/annotation_drawing.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/display_lists/capture_lists.h"
#include "display/display_lists/feature_capture.h"
#include "display/display_lists/installation.h"
#include "display/display_lists/redraw.h"
#include "display/features/single_features.h"
#include "display/images/blocks/block_drivers.h"
#include "display/images/drivers/adrg_images.h"
#include "display/images/drivers/bmp_images.h"
#include "display/images/drivers/erdas_images.h"
#include "display/images/drivers/graphics_images.h"
#include "display/images/drivers/grass_images.h"
#include "display/images/drivers/grid_file_images.h"
#include "display/images/drivers/grid_images.h"
#include "display/images/drivers/jfif_images.h"
#include "display/images/drivers/standard_images.h"
#include "display/images/drivers/sun_images.h"
#include "display/images/drivers/tiff_images.h"
#include "display/images/drivers/udf_images.h"
#include "display/kernel/primitive_calls.h"
#include "display/kernel/startup.h"
#include "display/labels/startup.h"
#include "display/layers/installation.h"
#include "display/layers/libraries/installation.h"
#include "display/layers/library_drawing/group_routines.h"
#include "display/maps/canvas_views.h"
#include "display/maps/canvases.h"
#include "display/maps/channel_drawing.h"
#include "display/maps/composition.h"
#include "display/maps/services.h"
#include "display/maps/symbol_windows.h"
#include "display/plot/cgm/cgm_driver.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/plot/metafile/metafile_driver.h"
#include "display/plot/options/colour_file.h"
#include "display/plot/postscript/postscript_driver.h"
#include "display/plot/replay/replayed_requests.h"
#include "display/routes/segment_drawing.h"
#include "display/selections/group_labels.h"
#include "display/selections/installation.h"
#include "display/symbols/installation.h"
#include "display/symbols/shade_symbols.h"
#include "display/text/primitives.h"
#include "display/text/startup.h"
#include "platform/server_client/placeholder.h"
#include "window/entries/drawing_entries.h"
#include "window/entries/driver_entries.h"
#include "window/map_layer/map_layer.h"
#include "workspace/digitizer.h"

namespace zor::drawing {
namespace {

/// Word i of a record the map display passes, or the field's own value where it passes fewer.
std::int32_t word(std::span<const std::int32_t> words, std::size_t i, std::int32_t otherwise) {
  return i < words.size() ? words[i] : otherwise;
}

window::PositionRecord position_of(std::span<const std::int32_t> w) {
  // A default-made record supplies what the words leave out: three words set placement, x and y,
  // and the reference and point fields keep their defaults.
  const window::PositionRecord d;
  return {word(w, 0, d.placement), word(w, 1, d.x),          word(w, 2, d.y),
          word(w, 3, d.reference), word(w, 4, d.point_code), word(w, 5, d.point_x),
          word(w, 6, d.point_y)};
}

window::SizeRecord size_of(std::span<const std::int32_t> w) {
  // The words are taken by place, so a height can only be given together with the kind and width
  // before it; an empty span yields the default record.
  const window::SizeRecord d;
  return {word(w, 0, d.kind), word(w, 1, d.width), word(w, 2, d.height)};
}

/// What the map display asks of the window layer: its entries.
void install_window_calls() {
  // Must stay a reference: the assignments below have to land in the map display's own table, and
  // a copy would be lost on return.
  maps::WindowCalls& calls = maps::window_calls();
  calls.select_canvas = [](std::int32_t window) { return window::SELECTCANVAS(window); };
  // The style is accepted because the entry's signature has it, but it is not passed on. The
  // position and size words become full records here, so the window layer gets every field even
  // when the map display passes short spans.
  calls.create_canvas = [](std::string_view title, std::span<const std::int32_t> position,
                           std::span<const std::int32_t> size, std::int32_t /*style*/,
                           std::int32_t canvas_class, std::int32_t units,
                           maps::RedrawRoutine redraw) {
    const window::CanvasMade made = window::CREATECANVAS(
        title, position_of(position), size_of(size), canvas_class, units, redraw);
    // Repacked into the map display's own type, which keeps the window layer's result type out of
    // the map code.
    return maps::CreatedWindow{.status = made.status, .window = made.number};
  };
  calls.set_callback = [](std::int32_t window, maps::RedrawRoutine redraw) {
    (void)window::SETCALLBACK(window, redraw);
  };
  calls.window_units = [](std::int32_t canvas_class, std::int32_t units) {
    window::WINDOWUNITS(canvas_class, units);
  };
  // Routines that fit an entry as they are get assigned directly; an adapter is needed only where
  // arguments or results must change shape.
  calls.map_trans = window::MAPTRANS;
  calls.dynamic_pan = window::GETDYNPAN;
  calls.redraw_canvas = window::REDRAWCANVAS;
  calls.draw_batching = window::DRAWBATCHING;
  calls.set_window_height = window::SETWINDOWHEIGHT;
  calls.set_canvas_height = window::SETCANVASHEIGHT;
  // The four box values are passed on in array order, so their order in the array must match the
  // parameters of `SETSYMBOLBOX`.
  calls.set_symbol_box = [](std::int32_t on, std::int32_t window, const std::array<float, 4>& b) {
    window::SETSYMBOLBOX(on, window, b[0], b[1], b[2], b[3]);
  };
  calls.scroll_first_draw = window::SCROLLFIRSTDRAW;
}

/// The window layer's calls upward that the map display answers. The X display is opened by the
/// programs that show windows (their window hooks), so that a converter links no X library.
void install_window_layer() {
  // The opposite direction to `install_window_calls`: there the map display calls down into the
  // window layer, here the window layer calls up into the map display. Both steps are needed
  // before a window event can lead to a redraw and back.
  window::MapLayer& hooks = window::map_layer();
  hooks.canvas_zoom = maps::CANGZM;
  hooks.canvas_units = maps::CANGUI;
  hooks.canvas_cleared = maps::CANCLR;
  hooks.viewport_resized = maps::VGKRESIZE;
  hooks.recompute_map = maps::CMAP;
  hooks.canvas_bounds = [](int canvas_class) -> std::optional<std::array<double, 4>> {
    return maps::GTOBND(canvas_class);
  };
  hooks.canvas_pan = maps::CANPN2;
  hooks.canvas_zoom_to = maps::CANZM2;
  hooks.canvas_scale_one = maps::CANS12;
  hooks.canvas_from_box = [](const window::BoxCanvasRequest& r) {
    // The new canvas reports itself through the window layer; its number is not asked for.
    (void)maps::CANSP2(r.title, r.position, r.size, 0, r.ax, r.ay, r.bx, r.by, r.canvas_class,
                       r.redraw);
  };
  hooks.canvas_information = maps::CANINW;
  // Joins two layers with different types: the intensity is narrowed to single precision, and the
  // status crosses by its number alone. The cast checks nothing, so the values of
  // `ColorFileStatus` must stay in step with those that the plot lookup returns. The record is
  // filled in place through the reference.
  hooks.colorfile_lookup = [](std::string_view name, double intensity,
                              window::ColorRecord& record) {
    return static_cast<window::ColorFileStatus>(
        plot::colorfile_lookup(name, static_cast<float>(intensity), record));
  };
  hooks.symbol_selected = maps::SYMWIN;
  hooks.symbol_pick = maps::SYMPCK;
  hooks.symbol_close = maps::SYMCLS;
  hooks.symbol_open = maps::SYMOPN;
  hooks.symbol_list = maps::SYMLST;
  hooks.symbol_select = maps::SYMSEL;
  hooks.symbol_position = maps::SYMPOS;
  hooks.symbol_window_draw = [](double /*left*/, double high, int number) {
    // The window layer gives the top of the visible part; everything below it is painted.
    maps::SYMRDW(-1.0e30, high, number);
  };
}

/// The digitizer's rubber band and the refresh of its waits, on the workstation canvas.
void install_digitizer_feedback() {
  // The digitizer hands over whole points, while the tracking calls take x and y apart, hence the
  // two adapters.
  install_digitizer_display({
      .refresh = window::MAKECURRENT,
      .start_tracking = [](Point p) { window::STARTPOSITION(p.x, p.y); },
      .update_tracking = [](Point p) { window::UPDATEPOSITION(p.x, p.y); },
      .end_tracking = window::ENDPOSITION,
  });
}

/// The primitives above the kernel that kernel routines call: the tile panel of the text
/// primitives and the device escape of the graphics-file requests.
void install_primitive_calls() {
  // The kernel calls through this table, so it need not depend on the text and plot code built
  // above it.
  PrimitiveCalls& calls = primitive_calls();
  calls.tile_panel = text::TILPAN;
  calls.device_escape = plot::DEVESC;
}

/// The group labels' kept labels, drawn as the annotation's overflow text.
void install_group_labels() {
  // `overflow_text` returns a reference to the stored routine, so this assignment installs the
  // adapter and replaces whatever was there.
  selections::overflow_text() = [](std::int32_t feature, Point at, std::string_view text) {
    annotation::OVFTXT(feature, at.x, at.y, text);
  };
}

/// The display lists' capture of the single features that the channels draw.
void install_channel_capture() {
  channels::DrawingCalls& calls = channels::drawing_calls();
  calls.capture_on = [] { return display_lists::cap_is_on() != 0; };
  calls.capture_factor = [] { return static_cast<float>(display_lists::cap_get_factor()); };
  // The kind arrives as a bare number and is cast unchecked, so the channels' numbers must match
  // the values of `Anchor`. What the start returns is dropped; the channels get a number from
  // `capture_end` instead.
  calls.capture_start = [](std::int32_t feature, std::int32_t kind) {
    (void)display_lists::cap_feat_start(feature, static_cast<display_lists::Anchor>(kind));
  };
  calls.capture_end = [] { return std::int32_t{display_lists::cap_feat_end()}; };
  calls.capture_draw = [](std::int32_t captured) { display_lists::cap_clist_draw(captured); };
  calls.display_lists_active = [] { return display_lists::dlist_active() != 0; };
  calls.set_display_lists_active = [](std::int32_t on) { display_lists::dlist_set_active(on); };
  // The channels see only success or failure: any status other than ok becomes false.
  calls.reopen_capture = [](std::string_view cover) {
    return display_lists::cap_cov_reopen(cover, "") == Status::ok;
  };
  calls.end_capture = display_lists::cap_cov_end_;
  calls.set_capture = [](std::int32_t on) { display_lists::cap_set_on(on); };
}

// The array order is the run order, so a step that builds on another's work must stand after it.
// Each name is written by hand beside its routine and has to be changed with it. A new step needs
// only a line here, as the array's length is deduced, but it must take no arguments and return
// nothing.
constexpr std::array installers{
    DisplayInstaller{"start_kernel", start_kernel},
    DisplayInstaller{"start_maps", maps::start_maps},
    DisplayInstaller{"start_text", text::start_text},
    DisplayInstaller{"install_primitive_calls", install_primitive_calls},
    DisplayInstaller{"start_labels", labels::start_labels},
    DisplayInstaller{"install_channel_drawing", maps::install_channel_drawing},
    DisplayInstaller{"install_feature_drawing", features::install_feature_drawing},
    // After the maps, whose answers to the runtime it extends with the thinning of route lines.
    DisplayInstaller{"install_route_drawing", routes::install_route_drawing},
    DisplayInstaller{"install_symbol_hooks", symbols::install_symbol_hooks},
    // The shade and tile tables at their start, once the pattern table they empty is installed.
    DisplayInstaller{"CSHINI", symbols::CSHINI},
    DisplayInstaller{"install_window_calls", install_window_calls},
    DisplayInstaller{"install_window_layer", install_window_layer},
    DisplayInstaller{"install_display_lists", display_lists::install_display_lists},
    DisplayInstaller{"install_channel_capture", install_channel_capture},
    DisplayInstaller{"install_selections", selections::install_selections},
    DisplayInstaller{"install_group_labels", install_group_labels},
    DisplayInstaller{"install_digitizer_feedback", install_digitizer_feedback},
    DisplayInstaller{"install_standard_images", images::install_standard_images},
    DisplayInstaller{"install_bmp_images", images::install_bmp_images},
    DisplayInstaller{"install_jfif_images", images::install_jfif_images},
    DisplayInstaller{"install_sun_images", images::install_sun_images},
    DisplayInstaller{"install_erdas_images", images::install_erdas_images},
    DisplayInstaller{"install_grass_images", images::install_grass_images},
    DisplayInstaller{"install_grid_file_images", images::install_grid_file_images},
    DisplayInstaller{"install_graphics_images", images::install_graphics_images},
    DisplayInstaller{"install_udf_images", images::install_udf_images},
    DisplayInstaller{"install_output_dispatch", plot::install_output_dispatch},
    DisplayInstaller{"install_cgm_driver", plot::install_cgm_driver},
    DisplayInstaller{"install_metafile_driver", plot::install_metafile_driver},
    DisplayInstaller{"install_tiff_images", images::install_tiff_images},
    DisplayInstaller{"install_grid_images", images::install_grid_images},
    DisplayInstaller{"install_adrg_images", images::install_adrg_images},
    DisplayInstaller{"install_block_display", images::install_block_display},
    DisplayInstaller{"install_postscript_driver", plot::postscript::install_postscript_driver},
    DisplayInstaller{"install_layer_drivers", layers::install_layer_drivers},
    DisplayInstaller{"install_layer_records", layers::install_layer_records},
    // No layer server is carried: the server layers' client answers "not started".
    DisplayInstaller{"install_server_placeholder", install_server_placeholder},
    DisplayInstaller{"install_map_libraries", layers::install_map_libraries},
    DisplayInstaller{"install_group_routines", layers::install_group_routines},
};

}  // namespace

void start_display() {
  // A step has no status to hand back, so the loop cannot tell a failed one from a good one and
  // goes on to the next. An exception would end the loop and leave the later steps uninstalled.
  for (const DisplayInstaller& step : installers)
    step.install();
}

// The span views the constant table itself, so it stays valid for the whole run of the program. A
// caller that runs the steps from here must keep their order to get what `start_display` does.
std::span<const DisplayInstaller> display_installers() { return installers; }

}  // namespace zor::drawing
