#pragma once

#include "output/byte_sink.h"
#include "register/register.h"
#include "run/failure.h"

// Phase 5: hand.txt, the persons whose months need manual handling, written
// to file. A Failure (without a path) when it could not be written completely.
Failure runHandListPhase(const Register& persons, ByteSink& file);
