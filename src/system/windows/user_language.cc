#include <windows.h>

#include "system/language.h"

// The language of the user's interface, as the Settings app sets it: the
// locale variables mean nothing to a Windows console.
Language userLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Language::kRussian : Language::kEnglish;
}
