// What &DESCRIBE keeps of a grid, a stack of grids, a TIN or an image, for the GRD$, LAT$, STK$,
// TIN$ and IMG$ variables. Each block is zero until its describe succeeds; the getters take the
// traditional codes, from 1, and end the program for any other.
//
//   grid_description() = {...};   // by the grid describe
//   if (RPGSET()) use(RPGDBL(1));
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zor::describe {

/// The longest resolved path that a block holds. A longer one fails the describe.
inline constexpr std::size_t described_path_capacity = 128;

struct GridDescription {
  std::array<double, 10> reals{};        ///< Cell sizes, extent, minimum, maximum, mean, deviation.
  std::array<std::int32_t, 5> counts{};  ///< Columns, rows, classes, type, VAT bytes.
  std::array<std::string, 2> texts{};    ///< Name, path.
  bool is_set = false;
};

struct StackDescription {
  std::array<double, 6> reals{};         ///< Cell sizes, common extent.
  std::array<std::int32_t, 5> counts{};  ///< Columns, rows, layers, data type, INDEX bytes.
  std::array<std::string, 2> texts{};
  bool is_set = false;
};

struct TinDescription {
  std::array<double, 4> extent{};
  std::array<float, 2> heights{};        ///< Lowest and highest z.
  std::array<std::int32_t, 2> counts{};  ///< Nodes, triangles.
  std::array<std::string, 2> texts{};
  bool is_set = false;
};

struct ImageDescription {
  std::array<double, 10> reals{};        ///< Statistics, extent, cell sizes.
  std::array<std::int32_t, 4> counts{};  ///< Depth, columns, rows, bands.
  std::array<std::string, 7> texts{};    ///< Name, file, format, colour, compressed, map, rotated.
  bool is_set = false;
};

[[nodiscard]] GridDescription& grid_description();
[[nodiscard]] StackDescription& stack_description();
[[nodiscard]] TinDescription& tin_description();
[[nodiscard]] ImageDescription& image_description();

[[nodiscard]] std::int32_t RPGINT(int code);
[[nodiscard]] double RPGDBL(int code);
[[nodiscard]] std::string RPGCHR(int code);
[[nodiscard]] bool RPGSET();

[[nodiscard]] std::int32_t RPKINT(int code);
[[nodiscard]] double RPKDBL(int code);
[[nodiscard]] std::string RPKCHR(int code);
[[nodiscard]] bool RPKSET();

[[nodiscard]] std::int32_t RTIINT(int code);
[[nodiscard]] float RTIRL(int code);
[[nodiscard]] double RTIDBL(int code);
[[nodiscard]] std::string RTICHR(int code);
[[nodiscard]] bool RTISET();

[[nodiscard]] std::int32_t RPIINT(int code);
[[nodiscard]] double RPIDBL(int code);
[[nodiscard]] std::string RPICHR(int code);
[[nodiscard]] bool RPISET();

/// The coverage, grid and TIN descriptions and the projection, as they travel to and from a
/// child program in the macro environment. The set flags of coverages and grids stay behind.
void RPTSND();
void RPTRCV();
void RPPSND();
void RPPRCV();

}  // namespace zor::describe
