// The picture of each top-level window: its menu bar and client area with its visible children
// on top, recomposed where anything changed and then presented.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/window_system/windows/chrome_text.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/state.h"

namespace zor::window_system {
namespace {

using detail::state;

constexpr int bar_item_padding = 8;
constexpr int text_inset = 3;

PixelRect shifted(const PixelRect& rect, int dx, int dy) {
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

void fill(Surface& picture, const PixelRect& area, const PixelRect& clip, Pixel colour) {
  const PixelRect cut = area.intersected(clip);
  for (int y = cut.top; y < cut.bottom; ++y)
    fill_pixels(picture.row(y) + cut.left, cut.width(), colour);
}

void outline(Surface& picture, const PixelRect& area, const PixelRect& clip, Pixel colour) {
  fill(picture, {area.left, area.top, area.right, area.top + 1}, clip, colour);
  fill(picture, {area.left, area.bottom - 1, area.right, area.bottom}, clip, colour);
  fill(picture, {area.left, area.top, area.left + 1, area.bottom}, clip, colour);
  fill(picture, {area.right - 1, area.top, area.right, area.bottom}, clip, colour);
}

void text(Surface& picture, int x, int y, std::string_view words, const PixelRect& clip,
          Pixel colour) {
  write_chrome_text(picture, x, y, words, colour, clip);
}

void menu_bar(Surface& picture, const detail::WindowRecord& record, const PixelRect& client,
              const PixelRect& clip) {
  const auto* bar = detail::find(record.menu);
  const int lines = menu_bar_lines(record.handle);
  if (!bar || lines == 0) return;
  const PixelRect area{client.left, client.top - lines * menu_bar_line_height, client.right,
                       client.top};
  fill(picture, area, clip, button_face);
  int x = 0, line = 0;
  for (const MenuItem& item : bar->items) {
    const int width = detail::menu_text_width(item.text) + 2 * bar_item_padding;
    if (x > 0 && x + width > area.width()) {
      x = 0;
      ++line;
    }
    text(picture, area.left + x + bar_item_padding,
         area.top + line * menu_bar_line_height + text_inset, chrome_label(item.text),
         clip.intersected(area), has(item.flags, MenuFlags::grayed) ? button_shadow : frame_colour);
    x += width;
  }
}

void frame(Surface& picture, const detail::WindowRecord& record, const PixelRect& outer,
           const PixelRect& clip) {
  const int border = frame_width_of(record.style);
  if (border == 0 && !has(record.style, Style::caption)) return;
  fill(picture, outer, clip, button_face);
  if (border > 0) outline(picture, outer, clip, frame_colour);
  if (has(record.style, Style::caption)) {
    const PixelRect bar{outer.left + border, outer.top + border, outer.right - border,
                        outer.top + border + caption_height};
    fill(picture, bar, clip, caption_colour);
    text(picture, bar.left + text_inset, bar.top + text_inset, record.text, clip.intersected(bar),
         caption_text_colour);
  }
}

// Every pixel that `compose` may set for the window itself: its outer rectangle, and the caption
// and menu bar, which a window shorter than them lets stand out below it.
PixelRect footprint(const detail::WindowRecord& record, const PixelRect& outer) {
  if (!has(record.style, Style::caption) && !record.menu) return outer;
  const int menu_lines = menu_bar_lines(record.handle);
  const int border = frame_width_of(record.style);
  const PixelRect client = client_area_of(outer, record.style, menu_lines);
  PixelRect covered = outer.united(client).united(
      {client.left, client.top - menu_lines * menu_bar_line_height, client.right, client.top});
  if (has(record.style, Style::caption))
    covered = covered.united({outer.left + border, outer.top + border, outer.right - border,
                              outer.top + border + caption_height});
  return covered;
}

struct ShownChild {
  const detail::WindowRecord* record;
  PixelRect outer;  ///< in the picture
};

/// What a child composed over its parent sets whole: its outer rectangle, which its frame fills,
/// or else its client area as far as its surface reaches.
PixelRect covered_by(const ShownChild& child) {
  const detail::WindowRecord& record = *child.record;
  if (frame_width_of(record.style) > 0 || has(record.style, Style::caption)) return child.outer;
  const PixelRect client = client_area_of(child.outer, record.style, menu_bar_lines(record.handle));
  return client.intersected({client.left, client.top, client.left + record.surface.width(),
                             client.top + record.surface.height()});
}

/// Calls `copy(y, left, right)` for each part of each row of `shown` that none of `covers` holds.
template <class Copy>
void uncovered_parts(const PixelRect& shown, std::vector<PixelRect> covers, Copy copy) {
  if (covers.empty()) {
    for (int y = shown.top; y < shown.bottom; ++y)
      copy(y, shown.left, shown.right);
    return;
  }
  std::ranges::sort(covers, {}, &PixelRect::top);
  std::vector<PixelRect> across;  // the covers of the row, from the left
  std::size_t next = 0;
  for (int y = shown.top; y < shown.bottom; ++y) {
    bool changed =
        std::erase_if(across, [y](const PixelRect& cover) { return cover.bottom <= y; }) != 0;
    for (; next < covers.size() && covers[next].top <= y; ++next, changed = true)
      across.push_back(covers[next]);
    if (changed) std::ranges::sort(across, {}, &PixelRect::left);
    int x = shown.left;
    for (const PixelRect& cover : across) {
      if (cover.left > x) copy(y, x, cover.left);
      x = std::max(x, cover.right);
    }
    if (x < shown.right) copy(y, x, shown.right);
  }
}

void compose(Surface& picture, const detail::WindowRecord& record, const PixelRect& outer,
             const PixelRect& clip, bool draw_frame) {
  if (draw_frame) frame(picture, record, outer, clip);
  const PixelRect client = client_area_of(outer, record.style, menu_bar_lines(record.handle));
  menu_bar(picture, record, client, clip);
  const PixelRect shown = client.intersected(clip);
  std::vector<ShownChild> children;
  std::vector<PixelRect> covers;
  if (!shown.empty()) {
    for (const Window child : record.children) {
      const auto* inner = detail::find(child);
      if (!inner || !inner->visible || inner->iconic) continue;
      const PixelRect inner_outer = shifted(inner->rect, client.left, client.top);
      if (footprint(*inner, inner_outer).intersected(shown).empty()) continue;
      children.push_back({inner, inner_outer});
      if (const PixelRect cover = covered_by(children.back()).intersected(shown); !cover.empty())
        covers.push_back(cover);
    }
  }
  // The window's own pixels go where no child is composed over them whole.
  const Surface& own = record.surface;
  uncovered_parts(shown, std::move(covers), [&](int y, int left, int right) {
    const int source_y = y - client.top;
    const int width = std::min(right, client.left + own.width()) - left;
    if (source_y < own.height() && width > 0)
      std::copy_n(own.row(source_y) + (left - client.left), width, picture.row(y) + left);
  });
  for (const ShownChild& child : children)
    compose(picture, *child.record, child.outer, shown, true);
}

struct PictureSpot {
  Window top;
  PixelRect client;   ///< the window's client area in its top-level window's picture
  bool shown = true;  ///< the window and all that hold it are shown and not iconic
};

PictureSpot spot_in_picture(const detail::WindowRecord& record) {
  const bool shown = record.visible && !record.iconic;
  if (const auto* parent = detail::find(record.parent)) {
    const PictureSpot holder = spot_in_picture(*parent);
    const PixelRect outer = shifted(record.rect, holder.client.left, holder.client.top);
    return {holder.top, client_area_of(outer, record.style, 0), holder.shown && shown};
  }
  const PixelRect picture_area = detail::picture_rect(record);
  return {record.handle,
          shifted(client_area_of(record.rect, record.style, menu_bar_lines(record.handle)),
                  -picture_area.left, -picture_area.top),
          shown};
}

// Takes what changed in the surfaces of the windows since the last flush, as rectangles of the
// pictures of their top-level windows; a change in a window out of view is dropped.
std::unordered_map<std::uint32_t, PixelRect> take_surface_changes() {
  std::unordered_map<std::uint32_t, PixelRect> changes;
  const std::unordered_set<std::uint32_t> changed = std::exchange(state().surfaces_changed, {});
  for (const std::uint32_t id : changed) {
    auto* record = detail::find(Window{id});
    if (!record) continue;
    const PixelRect area = record->surface.take_changed();
    if (area.empty()) continue;
    const PictureSpot spot = spot_in_picture(*record);
    if (!spot.shown) continue;
    PixelRect& whole = changes[spot.top.id];
    whole = whole.united(shifted(area, spot.client.left, spot.client.top));
  }
  return changes;
}

/// A picture for the window at `outer`, in the colour of button faces where the window's surface
/// does not cover its client area; the rest is left for the composition, which copies the surface
/// over it.
Surface fresh_picture(const detail::WindowRecord& record, const PixelRect& outer,
                      const PixelRect& picture_area) {
  Surface picture = Surface::unfilled(picture_area.width(), picture_area.height());
  const PixelRect client = client_area_of(outer, record.style, menu_bar_lines(record.handle));
  const PixelRect covered =
      client
          .intersected({client.left, client.top, client.left + record.surface.width(),
                        client.top + record.surface.height()})
          .intersected(picture.bounds());
  const PixelRect all = picture.bounds();
  if (covered.empty()) {
    fill(picture, all, all, button_face);
    return picture;
  }
  fill(picture, {all.left, all.top, all.right, covered.top}, all, button_face);
  fill(picture, {all.left, covered.bottom, all.right, all.bottom}, all, button_face);
  fill(picture, {all.left, covered.top, covered.left, covered.bottom}, all, button_face);
  fill(picture, {covered.right, covered.top, all.right, covered.bottom}, all, button_face);
  return picture;
}

/// Whether the window or one of its children waits for a paint.
bool waits_for_paint(Window top) {
  return std::ranges::any_of(state().paint_pending,
                             [top](std::uint32_t id) { return top_level_of(Window{id}) == top; });
}

}  // namespace

namespace detail {

PixelRect footprint_in_picture(const WindowRecord& record) {
  if (const auto* parent = find(record.parent)) {
    const PixelRect holder = spot_in_picture(*parent).client;
    return footprint(record, shifted(record.rect, holder.left, holder.top));
  }
  const PixelRect picture = picture_rect(record);
  return footprint(record, shifted(record.rect, -picture.left, -picture.top));
}

}  // namespace detail

void flush_display(Reach reach) {
  const auto surface_changes = take_surface_changes();
  if (!display().is_real()) {
    // Nobody sees the pictures of a headless screen: installing a display recomposes them whole.
    state().picture_changes.clear();
    state().pictures.clear();
    return;
  }
  for (const Window top : state().top_level) {
    auto* record = detail::find(top);
    if (!record || !record->visible || record->iconic) continue;
    const PixelRect picture_area = detail::picture_rect(*record);
    const int dx = -picture_area.left, dy = -picture_area.top;
    const auto surface_change = surface_changes.find(top.id);
    PixelRect changed =
        surface_change == surface_changes.end() ? PixelRect{} : surface_change->second;
    if (const auto whole = state().picture_changes.find(top.id);
        whole != state().picture_changes.end()) {
      changed = changed.united(whole->second);
      state().picture_changes.erase(whole);
    }
    // Shown now, a window still to be painted would show a picture half drawn: what changed
    // waits for the flush after its paint.
    if (waits_for_paint(top)) {
      if (!changed.empty()) state().picture_changes[top.id] = changed;
      continue;
    }
    Surface& picture = state().pictures[top.id];
    if (picture.width() != picture_area.width() || picture.height() != picture_area.height()) {
      picture = fresh_picture(*record, shifted(record->rect, dx, dy), picture_area);
      changed = picture.bounds();
    }
    changed = changed.intersected(picture.bounds());
    if (changed.empty()) continue;
    compose(picture, *record, shifted(record->rect, dx, dy), changed,
            has(record->style, Style::popup));
    display().present(top, picture, changed);
  }
  if (reach == Reach::screen)
    display().flush();
  else
    display().send();
}

}  // namespace zor::window_system
