// The projection of the dataset that &DESCRIBE described last, as the texts of the PRJ$
// variables.
//
//   RPTPRJ(name, project::DatasetKind::coverage);
//   if (RPPSET()) use(RPPCHR(ProjectionItem::standard_parallel_1));
#pragma once

#include <string>
#include <string_view>

#include "project/definition/definition.h"
#include "project/files/projection_file.h"

namespace zor::describe {

/// The items, by their traditional codes.
enum class ProjectionItem {
  name = 1,
  datum,
  units,
  densify,
  fips_zone,
  flip,
  format,
  generalize,
  quadrant,
  spheroid,
  x_shift,
  y_shift,
  zone,
  z_units,
  standard_parallel_1 = 101,
  standard_parallel_2,
  central_meridian,
  false_easting,
  false_northing,
  latitude_of_origin,
  longitude_of_origin,
  true_latitude,
  scale,
  radius,
  height,
  longitude_1,
  latitude_1,
  longitude_2,
  latitude_2,
  azimuth,
  longitude_3,
  latitude_3,
  vehicle,
  path,
  type,
};

/// Reads the projection of a dataset and keeps it; no projection file gives the unknown one.
void RPTPRJ(std::string_view name, project::DatasetKind kind);

/// Whether a projection has been kept.
[[nodiscard]] bool RPPSET();

/// The text of an item, at most 15 characters; blank for a code that is no item and for an item
/// that the projection does not have.
[[nodiscard]] std::string RPPCHR(int code);

/// A packed angle DDDMMSS.ss as "DDD MM SS.ssss"; an angle above -1 degree keeps its sign.
[[nodiscard]] std::string RPPDMS(double packed);

/// An angle in radians, written as `RPPDMS` does.
[[nodiscard]] std::string RPPRAD(double radians);

/// A number as messages show it.
[[nodiscard]] std::string RPPNUM(double value);

/// The kept definition, for the hand-over to a child program.
[[nodiscard]] const project::Definition& kept_projection();
void keep_projection(const project::Definition& definition, bool is_set);

/// The record in which the kept projection travels in the macro environment.
void send_projection();
void receive_projection();

}  // namespace zor::describe
