// The file that lets map_driver take its canvas down once a test has looked at the screen.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zor::drawing {

/// The file that MAP_DRIVER_RELEASE names for the drivers of this process. It is found anew at
/// each call: a test's workspace moves the temporary folder, and one of an earlier test is gone.
inline std::filesystem::path release_file() {
  return std::filesystem::temp_directory_path() /
         ("map_driver_release_" + std::to_string(::getpid()));
}

/// Makes the drivers started from now on keep their canvas until `release_file()` is made.
inline void hold_until_released() {
  std::filesystem::remove(release_file());
  ::setenv("MAP_DRIVER_RELEASE", release_file().c_str(), 1);
}

/// Makes them keep it for their hold alone again.
inline void hold_for_the_hold() {
  ::unsetenv("MAP_DRIVER_RELEASE");
  std::filesystem::remove(release_file());
}

}  // namespace zor::drawing
