/*
 * Reads the clock once and formats that moment in the local zone.
 */
#include "system/local_date.h"

#include <ctime>

std::string localDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}
