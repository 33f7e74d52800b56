#pragma once
// Two coefficient files compared by what the program makes of them: the properties at the check
// states and every accuracy figure. A refit on another processor or with another build gives
// coefficients that differ from about the ninth digit on (the fit stops in the flat directions of
// a nearly collinear basis), while the properties agree far closer; this comparison tells such
// a refit from a fit that really moved.

#include <cstddef>
#include <string>
#include <vector>

#include "accuracy.hpp"
#include "coefficients/coefficients.hpp"

namespace helium::accuracy {

// What two files may differ by and still count as the same fit. Chosen from refits on
// different builds and machines (see README, "Refitting on another machine").
struct ComparisonTolerances {
  double density = 1e-7;       // relative
  double heatCapacity = 1e-6;  // relative, cp
  double soundSpeed = 1e-7;    // relative
  double enthalpy = 1e-4;      // J/mol, absolute: h and e cross zero
  double internalEnergy = 1e-4;
  // A figure a of the candidate may differ from the shipped file's b by
  // figureAbsolute + figureRelative * |b| (percent, mK or counts as the figure is).
  double figureAbsolute = 1e-5;
  double figureRelative = 1e-5;
};

// One named number of a measurement ("5.2-15 K cp p95", "grid solver failures", ...).
struct Figure {
  std::string name;
  double value;
};
// Every figure of a measurement, in a fixed order: by region and quantity the count, median,
// 95th percentile and maximum, the failure counts, the saturated-state maxima, the saturation
// scan, the other entry paths, the coexistence limits, the grid and the stability scan with
// the equation's critical point.
std::vector<Figure> figuresOf(const Measurement& measurement);

// The largest difference of one kind and where it is.
struct LargestDifference {
  double value = 0.0;  // relative or absolute as the kind is
  std::string where;
};

struct FileComparison {
  LargestDifference coefficient;  // relative, over the 81 coefficients
  LargestDifference density, heatCapacity, soundSpeed, enthalpy, internalEnergy;
  LargestDifference figure;  // |a - b| / (figureAbsolute + figureRelative |b|)
  std::size_t statesCompared = 0;
  std::vector<std::string> faults;  // empty: the candidate counts as the shipped fit
};

// Compares `candidate` with `shipped` at the single-phase states and the saturated states of
// `inputs` (each solved for its density by both files at the program temperature), their
// fluid constants (record 82, compared as the written text), and every figure of
// measure(candidate, inputs) with measure(shipped, inputs). The candidate must also meet
// `bounds` (the shipped bounds with the recorded ceilings).
FileComparison compareCoefficientFiles(const coefficients::CoefficientFile& candidate,
                                       const coefficients::CoefficientFile& shipped,
                                       const MeasurementInputs& inputs, const Bounds& bounds,
                                       const ComparisonTolerances& tolerances = {});

// The largest differences and the faults, as the tools print them.
std::string formatComparison(const FileComparison& comparison);

}  // namespace helium::accuracy
