/*
 * Derives the user's language from the POSIX locale variables.
 */
#include <cstdlib>

#include "system/language.h"

Language userLanguage() {
  // An unset variable is passed as null.
  return localeLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}
