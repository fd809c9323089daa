// errorText (system/file.h): the same words on every platform, in the run's
// language. The system's own words (strerror) are English; the errors a
// person meets with these files have Russian words here.

#include <cerrno>
#include <cstring>

#include "system/file.h"
#include "system/language.h"

namespace {

struct ErrorWords {
  int error;
  Text words;
};

// clang-format off
constexpr ErrorWords kWords[] = {
  {kIsFifo, {"a FIFO, not a regular file", "канал (FIFO), а не обычный файл"}},
  {kIsDevice, {"a device, not a regular file", "устройство, а не обычный файл"}},
  {kIsSocket, {"a socket, not a regular file", "сокет, а не обычный файл"}},
  {kLinkToNothing, {"a link to a file that does not exist", "ссылка на несуществующий файл"}},
  {kIsLink, {"a symbolic link, not a regular file", "символическая ссылка, а не обычный файл"}},
  {ENOENT, {nullptr, "нет такого файла или папки"}},
  {EACCES, {nullptr, "нет доступа"}},
  {EPERM, {nullptr, "операция не разрешена"}},
  {EISDIR, {nullptr, "это папка"}},
  {ENOTDIR, {nullptr, "это не папка"}},
  {ENOSPC, {nullptr, "на диске нет места"}},
  {EROFS, {nullptr, "диск только для чтения"}},
  {EIO, {nullptr, "ошибка ввода-вывода"}},
  {EFBIG, {nullptr, "файл слишком велик"}},
  {ENAMETOOLONG, {nullptr, "слишком длинное имя"}},
  {EBUSY, {nullptr, "устройство или файл заняты"}},
  {EEXIST, {nullptr, "файл уже существует"}},
};
// clang-format on

}  // namespace

const char* errorText(int error) {
  for (const ErrorWords& row : kWords) {
    if (row.error != error) continue;
    // The English of an errno value is the system's.
    if (row.words.english == nullptr && textLanguage() == Language::kEnglish) break;
    return tr(row.words);
  }
  return std::strerror(error);
}
