/*
 * Joins a console line from two pieces. The person's part is written through maker_ into made_ on
 * first use, and the amounts arrive already formatted.
 */
#include "output/credited_row_line.h"

#include <cstring>

#include "output/field_groups.h"

CreditedRowLines::CreditedRowLines(std::size_t persons) : parts_(persons), maker_(made_) {}

std::string_view CreditedRowLines::personPart(std::size_t slot, const PersonRecord& person) {
  Part& part = parts_[slot];
  if (part.size == 0) {
    part.offset = made_.bytes.size();
    writePersonName(maker_, person.name).writeChar(' ').writeInteger(person.personKey).writeChar(' ');
    // The size is measured in made_, so the buffered bytes must reach it first.
    maker_.flush();
    part.size = made_.bytes.size() - part.offset;
  }
  // The view lasts only until another part is made, which may move the bytes.
  return std::string_view(made_.bytes).substr(part.offset, part.size);
}

CreditedRowLines::Amounts::Amounts(float amountA, float amountB) {
  std::size_t length = formatAmount(amountA, text);
  text[length++] = ' ';
  length += formatAmount(amountB, text + length);
  size = static_cast<std::uint8_t>(length);
}

void CreditedRowLines::write(TextWriter& console, std::size_t slot, const PersonRecord& person,
                             const Amounts& amounts) {
  std::string_view part = personPart(slot, person);
  char* at = console.room(part.size() + sizeof amounts.text + TextWriter::kLineEnd.size());
  std::memcpy(at, part.data(), part.size());
  at += part.size();
  // Copies the full fixed-size array but advances by amounts.size, so the line end overwrites the
  // surplus.
  std::memcpy(at, amounts.text, sizeof amounts.text);
  at += amounts.size;
  std::memcpy(at, TextWriter::kLineEnd.data(), TextWriter::kLineEnd.size());
  console.commit(at + TextWriter::kLineEnd.size());
}
