#include "window/bitmap_files/monochrome_files.h"

#include <charconv>
#include <fstream>

#include "platform/window_system/resources/resources.h"

namespace zor::window {

namespace ws = window_system;

namespace {

/// Bits read from a file, one row at a time, into a picture of whole 16-bit rows. A picture is
/// made only when the items fill it: a file cut inside its data is damage, not a picture whose
/// last rows are guessed.
class RowFiller {
 public:
  RowFiller(int width, int height, std::size_t file_row_bytes)
      : bits_(width, height),
        file_row_bytes_(file_row_bytes),
        needed_(file_row_bytes * static_cast<std::size_t>(height)) {}
  [[nodiscard]] bool full() const { return stored_ >= needed_; }
  void store(std::uint8_t byte) {
    if (full()) return;
    const auto y = static_cast<int>(stored_ / file_row_bytes_);
    bits_.row(y)[stored_ % file_row_bytes_] = byte;
    ++stored_;
  }
  /// The picture, or nothing when the items ran out before it was full.
  [[nodiscard]] std::optional<MonochromePicture> picture() {
    if (!full()) return std::nullopt;
    // The padding of each row stays clear, as the window system's bitmaps keep it.
    const int width = bits_.width();
    for (int y = 0; y < bits_.height(); ++y) {
      std::uint8_t* row = bits_.row(y);
      for (int x = width; x < static_cast<int>(bits_.row_bytes() * 8); ++x)
        row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80U >> (x & 7)));
    }
    const int height = bits_.height();
    return MonochromePicture{std::make_shared<ws::Bitmap>(std::move(bits_)), width, height};
  }

 private:
  ws::MonoBitmap bits_;
  std::size_t file_row_bytes_;
  std::size_t needed_;
  std::size_t stored_ = 0;
};

/// The decimal number at `from` after any blanks; nothing when there is none.
std::optional<int> number_at(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] == ' ')
    ++from;
  if (from >= text.size()) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data() + from, text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data() + from) return std::nullopt;
  return value;
}

/// The number after `name` and the `skip` characters that follow it.
std::optional<int> number_after(std::string_view line, std::string_view name, std::size_t skip) {
  const auto at = line.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  return number_at(line, at + name.size() + skip);
}

bool valid_side(const std::optional<int>& side) {
  return side && *side >= 1 && *side <= largest_picture_side;
}

/// Whether what is left of the file can hold `items` items of at least `item_characters`
/// characters each: a size its items cannot fill is damage, refused before its rows are made.
bool room_for(std::ifstream& file, std::uint64_t items, std::uint64_t item_characters) {
  const auto here = file.tellg();
  if (here < 0) return false;
  file.seekg(0, std::ios::end);
  const auto end = file.tellg();
  file.seekg(here);
  return end >= here && items <= static_cast<std::uint64_t>(end - here) / item_characters;
}

/// A hex digit's value; a blank counts as 0, anything else as none.
std::optional<unsigned> hex_digit(char c) {
  if (c == ' ') return 0U;
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

std::optional<unsigned> hex_at(std::string_view line, std::size_t from, std::size_t digits) {
  if (from + digits > line.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const auto digit = hex_digit(line[from + i]);
    if (!digit) return std::nullopt;
    value = value << 4U | *digit;
  }
  return value;
}

/// The byte of the window system for an X bitmap item: clear is black, and the first pixel moves
/// from the lowest bit to the highest.
std::uint8_t from_x_item(unsigned item) {
  std::uint8_t reversed = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if ((item >> bit & 1U) != 0) reversed = static_cast<std::uint8_t>(reversed | 0x80U >> bit);
  }
  return static_cast<std::uint8_t>(~reversed);
}

std::optional<MonochromePicture> read_x_bitmap(std::ifstream& file, std::string_view first) {
  const auto width = number_after(first, "_width", 1);
  std::string line;
  std::getline(file, line);
  const auto height = number_after(line, "_height", 1);
  if (!valid_side(width) || !valid_side(height)) return std::nullopt;
  std::getline(file, line);  // the array's declaration
  const auto row_bytes = static_cast<std::size_t>((*width + 7) / 8);
  // An item is "0x" and two digits at least.
  if (!room_for(file, std::uint64_t{row_bytes} * static_cast<std::uint64_t>(*height), 4))
    return std::nullopt;
  RowFiller filler(*width, *height, row_bytes);
  constexpr std::size_t item_step = 6;
  while (!filler.full() && std::getline(file, line)) {
    auto at = line.find("0x");
    if (at == std::string::npos) return std::nullopt;
    for (; !filler.full(); at += item_step) {
      const auto item = hex_at(line, at + 2, 2);
      if (!item || line.compare(at, 2, "0x") != 0) break;
      filler.store(from_x_item(*item));
    }
  }
  return filler.picture();
}

std::optional<MonochromePicture> read_sun_icon(std::ifstream& file, std::string_view first) {
  if (first.empty() || first.front() != '/') return std::nullopt;
  const auto number_after_equals = [&](std::string_view name) -> std::optional<int> {
    const auto at = first.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    const auto equals = first.find('=', at);
    if (equals == std::string_view::npos) return std::nullopt;
    return number_at(first, equals + 1);
  };
  const auto width = number_after_equals("Width");
  const auto height = number_after_equals("Height");
  if (!valid_side(width) || !valid_side(height)) return std::nullopt;
  std::string line;
  std::getline(file, line);  // the second line of the comment
  const auto row_words = static_cast<std::size_t>((*width + 15) / 16);
  // An item is "0x" and four digits at least.
  if (!room_for(file, std::uint64_t{row_words} * static_cast<std::uint64_t>(*height), 6))
    return std::nullopt;
  RowFiller filler(*width, *height, 2 * row_words);
  constexpr std::size_t item_step = 7;
  while (!filler.full() && std::getline(file, line)) {
    for (auto at = line.find("0x"); at != std::string::npos && !filler.full();
         at = at + item_step < line.size() ? line.find("0x", at + item_step) : std::string::npos) {
      const auto high = hex_at(line, at + 2, 2);
      const auto low = hex_at(line, at + 4, 2);
      if (!high || !low) break;
      filler.store(static_cast<std::uint8_t>(~*high));
      filler.store(static_cast<std::uint8_t>(~*low));
    }
  }
  return filler.picture();
}

}  // namespace

std::optional<MonochromePicture> bitmap_file_read(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string first;
  std::getline(file, first);
  if (first.size() > 1000) first.resize(1000);
  if (!first.empty() && first.front() == '#') return read_x_bitmap(file, first);
  return read_sun_icon(file, first);
}

std::optional<int> icon_file_extract(Window, std::string_view) { return std::nullopt; }

Status16 icon_draw(Window window, int icon, int x, int y) {
  ws::Surface* surface = ws::surface_of(window);
  const auto picture = ws::resources::load_icon(icon);
  if (!surface || !picture) return 1;
  for (int row = 0; row < picture->height(); ++row) {
    for (int column = 0; column < picture->width(); ++column) {
      const int px = x + column, py = y + row;
      if (px >= 0 && py >= 0 && px < surface->width() && py < surface->height())
        surface->row(py)[px] = picture->row(row)[column];
    }
  }
  surface->mark(ws::PixelRect{x, y, x + picture->width(), y + picture->height()});
  return 1;
}

}  // namespace zor::window
