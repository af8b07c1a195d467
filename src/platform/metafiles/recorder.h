// Recording drawing calls as the records of a Windows metafile (16-bit records of ISO-published
// WMF form) or an enhanced metafile (EMF): the recording device context of the window system,
// which this system's metafile writer draws into. Objects (pens, brushes) live in the recording's
// object table and are selected and deleted by their handles, as in a device context.
//
//   auto recording = MetafileRecorder::begin(file, 22, MetafileKind::windows, {});
//   recording.set_map_mode(map_anisotropic);  recording.set_window_extent(4250, 5500);
//   const auto pen = recording.create_pen(0, 1, 0);  recording.select(*pen);  ...
//   if (recording.end() != Status::ok) ...   // the header is completed, the file stays open
//
// The reference device of an enhanced metafile is a screen of 960 × 960 pixels on 254 × 254 mm.
// Coordinates are logical units; WMF records hold them in 16 bits, clamped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/file.h"
#include "support/status.h"

namespace zor::metafiles {

enum class MetafileKind { windows = 7, enhanced = 8 };

/// A colour value: red + 256 × green + 65536 × blue, with the flag bits of the top byte.
using ColourValue = std::uint32_t;

/// The handle of an object in the recording's table; stock objects have the top bit set.
using ObjectHandle = std::uint32_t;

/// The stock objects a drawing selects without creating them.
enum class StockObject : std::uint32_t { null_brush = 5, null_pen = 8 };

/// The reference screen.
inline constexpr int reference_width_pixels = 960;
inline constexpr int reference_height_pixels = 960;
inline constexpr int reference_width_mm = 254;
inline constexpr int reference_height_mm = 254;

inline constexpr std::uint32_t map_anisotropic = 8;

/// The most points one record of a windows metafile holds.
inline constexpr std::size_t windows_points = 0x7FFF;

// Pen styles and raster operations as the window system numbers them.
inline constexpr std::uint32_t pen_solid = 0;
inline constexpr std::uint32_t pen_geometric = 0x10000;
inline constexpr std::uint32_t rop_mask_pen = 9;
inline constexpr std::uint32_t rop_merge_pen = 15;
inline constexpr std::uint32_t rop_copy_pen = 13;

struct LogicalPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct LogicalRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

/// A monochrome bitmap: `height` rows of `width` pixels, each row `stride` bytes (even), most
/// significant bit first.
struct MonochromeBitmap {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bits;
};

/// A 24-bit bitmap with rows from the top, each row blue, green, red bytes padded to 4 bytes.
struct ColourBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
};

class MetafileRecorder {
 public:
  /// Records into `file` from byte `offset` on (room before it is the caller's). An enhanced
  /// metafile's header takes `frame` (hundredths of a millimetre) and `description`.
  [[nodiscard]] static MetafileRecorder begin(File& file, std::uint64_t offset, MetafileKind kind,
                                              const LogicalRect& frame,
                                              std::u16string_view description = {});

  [[nodiscard]] MetafileKind kind() const { return kind_; }

  void set_map_mode(std::uint32_t mode);
  void set_window_extent(std::int32_t width, std::int32_t height);
  void set_viewport_extent(std::int32_t width, std::int32_t height);

  /// A cosmetic pen (windows metafiles).
  [[nodiscard]] std::optional<ObjectHandle> create_pen(std::uint32_t style, std::int32_t width,
                                                       ColourValue colour);
  /// A geometric pen with its cap and join in `style` (enhanced metafiles).
  [[nodiscard]] std::optional<ObjectHandle> ext_create_pen(std::uint32_t style, std::int32_t width,
                                                           ColourValue colour);
  [[nodiscard]] std::optional<ObjectHandle> create_solid_brush(ColourValue colour);
  /// A brush that paints the bitmap's 0 bits in the text colour and its 1 bits in the background
  /// colour.
  [[nodiscard]] std::optional<ObjectHandle> create_pattern_brush(const MonochromeBitmap& bitmap);
  /// Selects an object; answers the one of its kind it replaces (0 for none yet).
  ObjectHandle select(ObjectHandle object);
  ObjectHandle select(StockObject object);
  /// Deletes an object that is not selected.
  void delete_object(ObjectHandle object);

  /// A windows metafile's polyline holds at most `windows_points`; the rest are dropped.
  void polyline(std::span<const LogicalPoint> points);
  /// A filled ring of any length; in a windows metafile one of more than `windows_points` points
  /// is one polypolygon record that fills the same pixels.
  void polygon(std::span<const LogicalPoint> points);
  void set_pixel(LogicalPoint at, ColourValue colour);
  void ellipse(const LogicalRect& box);
  void move_to(LogicalPoint at);
  void line_to(LogicalPoint at);
  /// Answer the previous value.
  ColourValue set_text_colour(ColourValue colour);
  ColourValue set_background_colour(ColourValue colour);
  std::uint32_t set_raster_operation(std::uint32_t operation);
  /// The bitmap stretched onto the destination rectangle (left, top, width, height).
  void stretch_bitmap(const LogicalRect& destination, const ColourBitmap& bitmap);
  /// Limits drawing to the rectangle.
  void clip_rectangle(const LogicalRect& box);

  /// Writes the end record and completes the header. The file's status tells whether every write
  /// succeeded.
  [[nodiscard]] Status end();

 private:
  MetafileRecorder(File& file, std::uint64_t offset, MetafileKind kind);
  void write_header(const LogicalRect& frame, std::u16string_view description);
  /// One record: its function or type and its parameters.
  void record(std::uint32_t function, const std::string& parameters);
  std::optional<ObjectHandle> add_object(bool is_pen, const std::string& create_record,
                                         std::uint32_t function, std::int32_t pen_width = 0);
  /// Adds the points, widened by `reach` logical units, to what the drawing covers.
  void mark_drawn(std::span<const LogicalPoint> points, std::int32_t reach);
  void fanned_polygon(std::span<const LogicalPoint> points);
  void points_record(std::uint32_t windows_function, std::uint32_t enhanced_type,
                     std::span<const LogicalPoint> points);

  File* file_;
  std::uint64_t offset_;
  MetafileKind kind_;
  std::uint64_t written_ = 0;  ///< Bytes of records, the header's included.
  std::uint32_t records_ = 0;
  std::uint32_t largest_record_words_ = 0;
  struct ObjectSlot {
    std::uint8_t kind = 0;  ///< a pen (1), another object (2) or free (0)
    std::int32_t pen_width = 0;
  };
  std::vector<ObjectSlot> objects_;
  ObjectHandle selected_pen_ = 0;
  ObjectHandle selected_brush_ = 0;
  ObjectHandle null_pen_ = 0;  ///< Windows metafiles: the null pen and brush of their own.
  ObjectHandle null_brush_ = 0;
  ColourValue text_colour_ = 0;
  ColourValue background_colour_ = 0xFFFFFFU;
  std::uint32_t raster_operation_ = rop_copy_pen;
  std::array<std::int32_t, 2> window_{reference_width_pixels, reference_height_pixels};
  std::array<std::int32_t, 2> viewport_{reference_width_pixels, reference_height_pixels};
  std::int32_t pen_width_ = 1;  ///< of the selected pen, in logical units
  LogicalPoint position_;
  /// What the drawing covers, in device pixels; an enhanced metafile's header bounds.
  std::optional<LogicalRect> drawn_;
};

}  // namespace zor::metafiles
