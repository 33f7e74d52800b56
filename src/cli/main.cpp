// helium-props: properties of helium-4 from the command line.

#include <iostream>

#include "cli/props.hpp"

int main(int argc, char** argv) {
  // Rows reach standard output only through the run's own writes, which see a refused write with
  // its reason; reading the next batch line need not flush them (a terminal's output is
  // line-buffered anyway).
  std::cin.tie(nullptr);
  const int status = helium::cli::runProps(argc, argv, std::cin, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : helium::cli::exitUsageOrCoefficientFile;
}
