#include "run/report_phase.h"

#include <string>

#include "output/field_groups.h"
#include "output/report_file.h"

namespace {

// A job for the worker: bytes made already, or a run of persons of the
// loaded group to make; either way written to the file.
struct Piece {
  std::string made;
  std::size_t first = 0;  // the run to make: slots first to end - 1
  std::size_t end = 0;
};

// The end of a run of persons from first on, within a group that ends at
// end: about half a megabyte of report, counting an accrual line as one unit
// and a person's own lines as eight.
std::size_t runEnd(const AccrualReader& accruals, std::size_t first, std::size_t end) {
  constexpr std::size_t kRunUnits = 16384;
  for (std::size_t units = 0; first < end && units < kRunUnits; ++first) units += 8 + accruals.entries(first).size();
  return first;
}

void writeRun(TextWriter& writer, const Register& persons, const AccrualReader& accruals, std::size_t first,
              std::size_t end) {
  for (std::size_t slot = first; slot < end; ++slot) {
    writePersonBlock(writer, slot + 1, persons.persons()[slot], accruals.entries(slot));
  }
}

}  // namespace

Failure runReportPhase(const Register& persons, const EmployerHeader& employer, ByteSink& file, Threads threads) {
  TextWriter out(file);  // the worker's alone once it has started
  AccrualReader accruals = persons.accrualReader();
  Worker<Piece> writing(threads, 4, [&](Piece& piece) {
    out.writeRaw(piece.made);
    writeRun(out, persons, accruals, piece.first, piece.end);
  });

  // What this thread makes goes to made and then, whole, into a piece.
  StringSink made;
  TextWriter maker(made);
  auto hand = [&](std::size_t first, std::size_t end) {
    maker.flush();
    Piece& piece = writing.next();
    std::swap(piece.made, made.bytes);
    made.bytes.clear();
    piece.first = first;
    piece.end = end;
    writing.submit();
  };

  writeReportHeader(maker, employer, persons.personCount());
  hand(0, 0);
  while (accruals.next()) {
    const std::size_t first = accruals.firstSlot(), end = accruals.endSlot();
    if (!accruals.startsPerson() || !accruals.endsPerson()) {
      // A part of one person with more entries than are held at once.
      const PersonRecord& person = persons.persons()[first];
      if (accruals.startsPerson()) writePersonHead(maker, first + 1, person);
      writeAccrualLines(maker, accruals.entries(first));
      if (accruals.endsPerson()) writePersonEnd(maker, person);
      hand(0, 0);
    } else {
      for (std::size_t slot = first; slot < end;) {
        const std::size_t middle = runEnd(accruals, slot, end);
        writeRun(maker, persons, accruals, slot, middle);
        slot = runEnd(accruals, middle, end);
        hand(middle, slot);
      }
    }
    // The worker's runs read the group: it stays until they are made.
    writing.drain();
  }
  writing.finish();

  const bool written = out.close();
  if (accruals.error() != 0) return Failure{Failure::Kind::kAccrualsUnreadable, "", accruals.error()};
  if (written) return Failure{};
  return Failure{Failure::Kind::kOutputNotWritten, "", out.error()};
}
