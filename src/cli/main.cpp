// helium-props: properties of helium-4 from the command line.

#include <iostream>

#include "cli/props.hpp"

int main(int argc, char** argv) {
  const int status = helium::cli::runProps(argc, argv, std::cin, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : helium::cli::exitUsageOrCoefficientFile;
}
