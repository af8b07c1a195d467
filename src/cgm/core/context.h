// The interpreter context: everything one open metafile needs, from the input buffer to the
// current attributes. One context serves one metafile from its creation to its release; each
// family of the interpreter uses the group of members named after it.
//
//   auto context = cgx_new_context(stderr);   // nothing when memory is short
//   cgx_init_fonts(*context);  cgx_init_options(*context);
//   grade_of(*context, status) >= error_grade ...
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cgm/core/polygon_sets.h"
#include "cgm/core/status.h"
#include "cgm/core/workstation.h"

namespace zor::cgm {

enum class Encoding { unset = 0, binary = 1, character = 2, clear_text = 3 };

/// The metafile states, one bit each so that an element's legality is one mask.
enum ElementState : int {
  state_closed = 1,
  state_metafile_description = 2,
  state_defaults = 4,
  state_picture_closed = 8,
  state_picture_description = 16,
  state_picture_body = 32,
  state_text_open = 64,
  state_segment_open = 128,
};

/// The slots of the precision table: bit widths in the binary encoding.
enum PrecisionSlot : int {
  name_width = 0,
  colour_index_width = 1,
  colour_width = 2,
  index_width = 3,
  enumerated_width = 4,
  integer_width = 5,
  fixed_real_width = 6,
  octet_width = 7,
  vdc_integer_width = 8,
  point_width = 9,
  string_length_width = 10,
  continuation_width = 11,
  long_length_width = 12,
  local_width = 13,
  run_width = 14,
  real_exponent_width = 16,
  real_fraction_width = 17,
  vdc_exponent_width = 18,
  vdc_fraction_width = 19,
  fixed_vdc_width = 20,
};

inline constexpr int input_buffer_words = 181;
inline constexpr int largest_buffer_words = 180;
inline constexpr std::size_t scratch_words = 280000;
inline constexpr std::size_t point_growth_words = 4096;
inline constexpr std::size_t longest_name = 1023;

struct LineAttributes {
  int bundle = 1;
  int type = 1;
  float scaled_width = 1;
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
  int join = 0;
};
struct MarkerAttributes {
  int bundle = 1;
  int type = 3;
  float scaled_size = 1;
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
};
struct TextAttributes {
  int bundle = 1;
  int font = 1;
  int precision = 0;
  float expansion = 1;
  float spacing = 0;
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
  int path = 0;
  int horizontal = 0;
  int vertical = 0;
  float continuous_horizontal = 0;
  float continuous_vertical = 0;
  int character_set = 1;
  int alternate_character_set = 1;
};
struct FillAttributes {
  int bundle = 1;
  int style = 0;
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
  int hatch = 1;
  int pattern = 1;
};
struct EdgeAttributes {
  int bundle = 1;
  int type = 1;
  float scaled_width = 1;
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
  bool visible = false;
  int join = 0;
};

/// A pattern of the pattern table: nx by ny cells of one colour index or three fractions each.
struct Pattern {
  int index = 0;
  int nx = 0;
  int ny = 0;
  std::vector<float> cells;  // empty: a free entry
  int colour_mode = 0;
  bool prepared = false;
};

/// A picture descriptor value, control value or attribute, once as the metafile's default and
/// once as the current picture's value.
struct PictureValues {
  LineAttributes line;
  MarkerAttributes marker;
  TextAttributes text;
  FillAttributes fill;
  EdgeAttributes edge;
  std::array<int, 18> aspect_source_flags{};
  int scaling_mode = 0;
  float metric_factor = 0;
  int colour_selection_mode = 0;
  int line_width_mode = 1;
  int marker_size_mode = 1;
  int edge_width_mode = 1;
  std::array<float, 4> vdc_extent{0, 0, 32767, 32767};
  Rgb background{0, 0, 0};
  std::array<float, 4> clip_rectangle{0, 0, 32767, 32767};
  bool clip_indicator = true;
  Point fill_reference{0, 0};
  std::array<float, 4> pattern_size{0, 32767, 32767, 0};  // height vector, width vector
  float character_height = 0;
  std::array<float, 4> orientation{};  // up vector, base vector
  float line_width = 0;
  float edge_width = 0;
  float marker_size = 0;
  int vdc_integer_width = 16;
  int fixed_vdc_width = 16;
  bool vdc_real_floating = false;
  int vdc_exponent_width = 9;
  int vdc_fraction_width = 23;
  int vdc_default_exponent = -10;
  int vdc_exponents = 1;
  Rgb auxiliary_colour{1, 1, 1};
  int auxiliary_index = 1;
  bool transparency = true;
  bool clip_rectangle_given = false;
};

/// One entry of the font configuration: how a metafile font becomes a font the interpreter knows.
struct FontEntry {
  enum class Kind { index = 0, match = 1, keyword = 2, fallback = 3 };
  Kind kind = Kind::index;
  int font_index = 0;
  std::string pattern;
  std::vector<std::string> keywords;
  std::string name;  // "*": the metafile's own font name
  float height_factor = 1;
  float width_factor = 1;
};

struct ResolvedFont {
  int font_index = 0;
  float height_factor = 1;
  float width_factor = 1;
  std::string name;
};

/// One stroke-font file as loaded, every value a signed 16-bit font unit.
struct StrokeFont {
  std::string path;
  std::uint16_t stamp = 0;
  int first = 0;
  int last = -1;
  int width = 0;
  int flags = 0;  // bit 0: per-character extents; bit 1: filled outlines
  int cell = 0;
  int top = 0;
  int cap = 0;
  int half = 0;
  int base = 0;
  int bottom = 0;
  struct Span {
    int count = 0;
    int first = 0;
  };
  std::vector<std::array<int, 2>> extents;  // (left, right) per character when flags bit 0
  std::vector<Span> glyphs;                 // strokes per character
  std::vector<Span> strokes;                // points per stroke
  std::vector<std::array<int, 2>> points;
};

/// The member of the current colour table: the colour and the workstation's device number.
struct ColourEntry {
  int index = 0;
  Rgb colour{-1, -1, -1};
  int device_index = -1;
};

struct cgx_context {
  // Input.
  std::FILE* stream = nullptr;
  Encoding encoding = Encoding::unset;
  int chunk_length = 80;
  std::array<std::uint32_t, input_buffer_words> word_buffer{};
  int buffer_words = 0;
  int buffer_bits = 0;
  int cbpont = 0;
  int cbrecn = 0;
  int buffer_offset = 0;
  int buffer_count = 0;
  bool last_buffer = false;
  int partition_bits = 0;
  bool more_partitions = false;
  int alignment_bits = 16;

  // The record layer and the substitution of the character encoding.
  int record_mode = 3;
  int record_length = 80;
  int record_size = 80;
  std::vector<unsigned char> record_buffer;
  int record_next = 0;
  int record_left = 0;
  bool read_error = false;
  std::array<std::int16_t, 129> substitution{};
  int characters_read = 0;

  // Element.
  int cdopcl = 0;
  int cdopid = 0;
  int element_offset = 0;
  int element_count = 0;
  int picture_number = 0;
  int element_state = state_closed;
  bool in_defaults = false;
  int defaults_bits = 0;
  bool element_end = false;
  bool play_mode = false;
  /// The read position is right after a BEGIN PICTURE that was interpreted whole.
  bool at_picture_start = false;

  // Metafile descriptor.
  int metafile_version = 0;
  std::string metafile_name;
  std::string picture_name;
  std::string metafile_description;
  bool vdc_real = false;
  std::array<int, 21> precision{};
  bool real_floating = false;
  bool vdc_real_floating = false;
  int max_colour_index = 63;
  std::array<std::array<int, 2>, 3> colour_value_extent{{{0, 255}, {0, 255}, {0, 255}}};
  std::vector<std::string> font_list;
  struct CharacterSet {
    int type = 0;
    std::string name;
  };
  std::vector<CharacterSet> character_sets;
  int character_coding = 0;

  // Decoding state of the character encoding and of strings.
  int real_exponents = 1;
  int real_default_exponent = -10;
  int vdc_exponents = 1;
  int vdc_default_exponent = -10;
  bool first_points = false;
  Point last_point;
  bool bitstream_mode = false;
  bool minus_zero_held = false;  // a list's mark, read as the next displacement's first coordinate
  int stream_byte = 0;  // the six-bit stream of the character encoding: the byte being read
  int stream_bits = 0;  // and its bits not yet taken
  int list_mode = 0;
  bool list_mode_pending = false;
  // The compact point coding of the character encoding: the running position, its step's shift,
  // the scale of the square's half side in units, and the factor of VDC reals.
  int delta_previous = 0;
  int delta_shift = 0;
  int delta_initial_shift = 0;
  int delta_scale = 1;
  int delta_unit = 1;
  float delta_vdc_factor = 1;
  std::array<int, 2> incremental_parameters{0, 1};
  bool run_length_colours = false;
  bool string_open = false;
  int string_left = 0;

  // Defaults and the current picture.
  PictureValues defaults;
  PictureValues current;
  bool background_set = false;
  bool background_pending = false;
  bool background_changed = false;
  bool colour_table_changed = false;
  bool clear_at_begin = true;
  // Attributes changed since the workstation was last told of them, one switch per record.
  bool pending_line = false;
  bool pending_marker = false;
  bool pending_text = false;
  bool pending_fill = false;
  bool pending_edge = false;

  // Colour tables: the current one grows by 256 entries at a time, the default one with it.
  std::vector<ColourEntry> colours;
  std::vector<bool> colour_changed;
  std::vector<ColourEntry> default_colours;
  std::vector<Pattern> patterns;
  std::vector<Pattern> default_patterns;

  // Colour mapping.
  std::array<Rgb, 256> device_colours{};
  int device_colour_count = 256;
  int allocated_colours = 1;
  int colour_mode = 0;     // 0 direct, 1 nearest match, 2 workstation table or bi-level
  int mapping_method = 0;  // 0 identity for indices, 1 nearest match, 2 bi-level
  float match_tolerance = 1e-6F;
  bool sparse_colour_table = false;
  bool direct_colour_preferred = false;
  bool sends_colour_table = true;
  Rgb workstation_foreground{1, 1, 1};
  Rgb workstation_background{0, 0, 0};
  struct CachedColour {
    int key = -1;
    int device_index = -1;
  };
  std::array<CachedColour, 513> direct_colour_cache{};
  std::unique_ptr<ColourTable> workstation_colours;
  int colour_count = 256;
  int default_colour_count = 256;

  // The workstation attribute records.
  LineRecord line_record;
  MarkerRecord marker_record;
  FillRecord fill_record;
  EdgeRecord edge_record;
  bool ws_draws_edges = false;

  // Text: the applied text attributes in device units, the text being built from fragments and
  // the glyph transformation of the current stroke font.
  TextRecord text_record;
  // 0: the workstation draws whole strings; 1: it draws single characters placed here; 2: strokes.
  int text_mode = 2;
  bool hershey_font = false;
  bool software_text = false;  // the workstation's text operations are not used
  std::array<float, 23> saved_text_attributes{};
  // The metrics of the workstation's font in the layout of a stroke font, with the font name and
  // height they were fetched for.
  std::optional<StrokeFont> device_font;
  DeviceFontMetrics device_metrics;
  std::string device_font_name;
  float device_font_height = -1;
  std::string text_buffer;
  Point text_position;
  bool restricted_text = false;
  std::array<float, 2> restricted_box{};
  // 1: the next string's start must be aligned here; 2 is added once it has been.
  int alignment_pending = 1;
  std::size_t fragment_floats = 0;  // fragment records in the point buffer
  int fragment_count = 0;
  struct TextTransform {
    float scale = 0;                // device units per font unit of height
    std::array<float, 4> matrix{};  // x from font x, x from font y, y from font x, y from font y
    float width_advance = 0;
    std::array<float, 2> fixed_advance{};
    bool valid = false;
  } text_transform;

  // Scratch arrays: clear-text names, strings and point lists read without allocating per element.
  std::string text_scratch;     // clear-text names and skipped tokens
  std::string token;            // clear-text numbers and enumerations
  std::vector<float> points;    // the point buffer: its size is its capacity
  std::vector<int> edge_flags;  // the edge flags of a polygon set, one per point
  cgx_sweep sweep;

  // Workstation.
  WorkstationTable workstation;
  Handle handle = nullptr;
  std::string workstation_version;
  std::vector<WorkstationDescription> descriptions;
  int primary_workstation = -1;
  ColourCapabilities colour_capabilities;
  WidthCapabilities line_widths;
  WidthCapabilities edge_widths;
  WidthCapabilities marker_sizes;
  FillCapabilities fill_capabilities;
  TextCapabilities text_capabilities;

  // View: the picture transformation from VDC to the device and what is derived from it.
  std::array<float, 6> mapping{};  // tx, ty, a11, a22, a12, a21
  // The embedding options, set by `cgx_init_options`.
  std::array<float, 4> vdc_window{};
  std::array<float, 4> view_fraction{};
  int rotation = 0;
  bool centre_view = false;
  float resolution_override = 0;
  std::array<float, 4> device_extent{0, 0, 1, 1};
  std::array<float, 4> device_rect{0, 0, 1, 1};
  bool vdc_mirrored = false;
  bool device_mirrored = false;
  float vdc_aspect = 1;
  float vdc_tolerance = 0;
  float device_tolerance = 0;
  bool point_reduction = false;
  bool nominal_widths_only = false;
  /// Line, edge and marker nominal; line minimum, maximum; edge minimum, maximum; marker
  /// minimum, maximum; in device units.
  std::array<float, 9> device_widths{};
  bool view_pending = true;
  bool escape_rectangle_seen = false;
  std::array<float, 4> device_window{0, 0, 1, 1};
  int segment_depth = 0;
  int segment_saved_state = 0;
  std::optional<std::array<float, 6>> segment_saved_mapping;

  // Fonts.
  std::optional<std::string> font_config_name;
  std::string font_directory;
  std::vector<FontEntry> font_entries;
  std::vector<ResolvedFont> font_cache;
  std::array<std::optional<StrokeFont>, 4> stroke_fonts;
  int current_font = -1;
  std::optional<std::string> loaded_font_name;
  std::uint16_t font_use_counter = 0;

  // Diagnostics and control.
  std::FILE* message_stream = nullptr;
  std::FILE* trace_stream = nullptr;
  int trace_level = 0;
  std::string status_text;
  std::string message_buffer;  // the last MESSAGE, APPLICATION DATA or ESCAPE record
  int pause_wait = 0;
  bool inquiry_mode = false;
  bool play_following = false;
  /// The worst grade reported since the last open or play began; a player turns grade 3 into a
  /// failed play after drawing what could be drawn.
  int worst_grade = 0;
};

/// A context with its tables and scratch arrays, or nothing when memory is short. Its fonts and
/// options are set up by `cgx_init_fonts` and `cgx_init_options`.
[[nodiscard]] std::unique_ptr<cgx_context> cgx_new_context(std::FILE* message_stream);

/// The option defaults: the embedding window and viewport (0,0)-(1,1), no rotation or centring,
/// direct colour not preferred, no operator pause, no font configuration, no resolution override
/// or point reduction, tracing off onto standard output, and the installed font directory.
void cgx_init_options(cgx_context& context);

/// Describes a workstation of each of the first six `types` through the workstation's slots
/// (43 to 50), choosing the first of kind 0 or 1 as the primary one, and sets the capability
/// blocks; -26 when there is no type.
[[nodiscard]] Status cgx_set_up_workstations(cgx_context& context, std::span<const int> types);

/// The number of workstation descriptions built by operation 2.
[[nodiscard]] inline int workstation_count(const cgx_context& context) {
  return static_cast<int>(context.descriptions.size());
}

/// The grade of `status`: the table's, or for workstation codes slot 5's answer (2 when empty).
[[nodiscard]] int cgx_status_grade(const cgx_context& context, Status status);

/// The worse of two statuses by grade; on equal grades `second`.
[[nodiscard]] Status worse_status(const cgx_context& context, Status first, Status second);

/// The text of a status: the table's; for other codes slot 4's, else a formatted fallback held in
/// the context.
[[nodiscard]] std::string_view cgmtrn_errtext(cgx_context& context, Status status);

/// Tells slot 78 of a status, with the current element and its position.
void cgx_report_status(cgx_context& context, Status status);

/// Seeks the metafile back to its start so that the next read fills the buffer anew.
[[nodiscard]] Status cgx_rewind(cgx_context& context);

/// The current pattern list of a new picture: the default one.
inline void cgx_restore_patterns(cgx_context& context) {
  context.patterns = context.default_patterns;
}

/// The current values of a picture taken from the defaults, every attribute marked pending.
void cgx_reset_picture_state(cgx_context& context);

/// Marks every attribute record for telling the workstation before the next primitive.
inline void cgx_mark_attributes_pending(cgx_context& context) {
  context.pending_line = context.pending_marker = context.pending_text = true;
  context.pending_fill = context.pending_edge = true;
}

/// The width of the caller-set parameter type (local colour precision, skipped bytes).
inline void cgx_set_local_precision(cgx_context& context, int width) {
  context.precision[local_width] = width;
}

}  // namespace zor::cgm
