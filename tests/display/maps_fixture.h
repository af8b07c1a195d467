// What the map display tests share: a kernel and map display after start-up, drawing into a plot
// file of the 34-inch plotter, whose page is 107.9844 by 34.8 inches.
#pragma once

#include "display/kernel_fixture.h"

namespace zor::drawing::test {

class MapsTest : public KernelTest {
 protected:
  MapsTest();
  ~MapsTest() override;
};

}  // namespace zor::drawing::test
