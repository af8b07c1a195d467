#include "window/map_layer/map_layer.h"

namespace zor::window {

MapLayer& map_layer() {
  static MapLayer hooks;
  return hooks;
}

std::int32_t CANGZM(int canvas_class) {
  const auto& hook = map_layer().canvas_zoom;
  return hook ? hook(canvas_class) : 0;
}

std::int32_t CANGUI(int canvas_class) {
  const auto& hook = map_layer().canvas_units;
  return hook ? hook(canvas_class) : 0;
}

ColorFileStatus colorfile_lookup(std::string_view name, double intensity, ColorRecord& record) {
  const auto& hook = map_layer().colorfile_lookup;
  return hook ? hook(name, intensity, record) : ColorFileStatus::no_file;
}

void CANCLR(int canvas_number) {
  if (const auto& hook = map_layer().canvas_cleared) hook(canvas_number);
}

void VGKRESIZE(int width, int height, int canvas_number) {
  if (const auto& hook = map_layer().viewport_resized) hook(width, height, canvas_number);
}

void CMAP() {
  if (const auto& hook = map_layer().recompute_map) hook();
}

std::optional<std::uint32_t> color_record_to_pixel(const ColorRecord& record) {
  const auto& hook = map_layer().color_record_to_pixel;
  if (hook) return hook(record);
  return std::nullopt;
}

int SYMWIN(int window_number) {
  const auto& hook = map_layer().symbol_selected;
  return hook ? hook(window_number) : -1;
}

int SYMPCK(int window_number, double x, double y) {
  const auto& hook = map_layer().symbol_pick;
  return hook ? hook(window_number, x, y) : -1;
}

int SYMCLS(int window_number) {
  const auto& hook = map_layer().symbol_close;
  return hook ? hook(window_number) : -1;
}

}  // namespace zor::window
