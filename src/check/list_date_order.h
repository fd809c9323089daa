#pragma once

#include <string>

#include "plain/plain_value.h"

// The order the list's slashed dates are plainly written in, as pfimport
// finds a file's (SlashedDateOrder) over the list's date fields: the
// passport's issue date, the end and the start of employment. Month first
// only where the dates show that order and not the other (12/31/2000 among
// them); else day first, as the legacy reading takes 03/04/2001, also where
// nothing tells or the dates show both orders. Only lines that hold a '/'
// are split into cells. A file that cannot be read is day first.
DateOrder listDateOrder(const std::string& path);
