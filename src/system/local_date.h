#pragma once

#include <string>

// Today's date on the local clock, YYYY-MM-DD.
std::string localDate();
