#pragma once

#include <string>
#include <string_view>

// Maps one of the system's DOS paths ("\gotprog\ok\cpisok", "out.txt") onto
// the working directory, which stands for the root of the drive. Each
// component takes the spelling of an existing entry that matches it without
// regard to ASCII case (files copied from DOS media are often upper-case); an
// exact match wins, and where nothing matches the lower-case name is used.
std::string resolveDrivePath(std::string_view dosPath);
