/*
 * Passes the bytes to fwrite unchanged; a failed write goes unreported.
 */
#include "system/console_text.h"

void writeText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }
