// The shifted saturation pressures that put a saturated entry's density solve on its side.

#include <gtest/gtest.h>

#include "curves/saturated_entries.hpp"
#include "curves/saturation.hpp"

namespace helium::curves {
namespace {

TEST(ShiftedSaturationPressure, MovesEachCurveTowardsTheWantedSide) {
  // Below, inside and above the band where the library's continuous curve leaves the console's.
  for (double t : {2.1, 2.1774, 2.2, 3.0}) {
    SCOPED_TRACE(testing::Message() << t << " K");
    struct Curve {
      double (*shifted)(double, SaturatedSide);
      double unshifted;
    };
    for (const Curve& c :
         {Curve{shiftedSaturationPressure, saturationPressure(t)},
          Curve{shiftedContinuousSaturationPressure, continuousSaturationPressure(t)}}) {
      EXPECT_EQ(c.shifted(t, SaturatedSide::unshifted), c.unshifted);
      EXPECT_NEAR(c.shifted(t, SaturatedSide::liquid) - c.unshifted, saturationPhaseShift, 1e-15);
      EXPECT_NEAR(c.unshifted - c.shifted(t, SaturatedSide::vapour), saturationPhaseShift, 1e-15);
    }
  }
  // In the band the continuous curve's vapour pressure lies above the console's liquid one.
  EXPECT_GT(shiftedContinuousSaturationPressure(2.1774, SaturatedSide::vapour),
            shiftedSaturationPressure(2.1774, SaturatedSide::liquid));
}

}  // namespace
}  // namespace helium::curves
