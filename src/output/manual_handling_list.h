#pragma once

#include "register/register.h"
#include "output/text_writer.h"

// Per person that needs manual handling, in register order: the name line,
// then the twelve month statuses from January, each followed by a blank.
// Nothing else; nobody listed gives an empty file.
void writeManualHandlingList(TextWriter& writer, const Register& persons);
