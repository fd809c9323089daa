/*
 * Gives the system's local calendar date as zero-padded year-month-day text, which sorts
 * chronologically.
 */
#include "system/local_date.h"

#include <cstdio>

#include "system/windows/win32.h"

std::string localDate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{now.wYear}, unsigned{now.wMonth}, unsigned{now.wDay});
  return text;
}
