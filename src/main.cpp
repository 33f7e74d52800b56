/*
 * Runs the dialogue on the standard streams and exits with its result.
 */
#include "dialogue/dialogue.hpp"

int main() {
  return helium::dialogue::runDialogueOnStandardStreams();
}
