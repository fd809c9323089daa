/*
 * Owns copies of the arguments; pointers_ aims into them, null last.
 */
#include "system/program_arguments.h"

ProgramArguments::ProgramArguments(int argc, char** argv) : texts_(argv, argv + argc) {
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}
