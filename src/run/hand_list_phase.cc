/*
 * Writes the whole list first and judges success by the writer's close(), not write by write.
 */
#include "run/hand_list_phase.h"

#include "output/manual_handling_list.h"

Failure runHandListPhase(const Register& persons, ByteSink& file) {
  TextWriter writer(file);
  writeManualHandlingList(writer, persons);
  if (writer.close()) return Failure{};
  return Failure{Failure::Kind::kOutputNotWritten, "", writer.error()};
}
