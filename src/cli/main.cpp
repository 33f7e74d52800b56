// helium-props: properties of helium-4 from the command line.

#include <iostream>

#include "cli/props.hpp"

int main(int argc, char** argv) {
  // The streams' own buffers, not C stdio's character by character: a batch reads its input in
  // the blocks that are ready and writes its rows in blocks. Nothing here writes through stdio.
  // Rows reach standard output only through the run's own writes, which see a refused write with
  // its reason, and a batch pushes them out itself before it waits for input; reading the next
  // line need not flush them.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  const int status = helium::cli::runProps(argc, argv, std::cin, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : helium::cli::exitUsageOrCoefficientFile;
}
