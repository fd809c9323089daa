/*
 * Writes a check's report as one JSON document in a single forward pass. JsonOut is the layer
 * below: it places the commas, line breaks and indentation and sends each piece either to a file
 * or to a string, while write() and summary() decide which members appear and in what order.
 * Nothing written can be changed later, so what belongs further down is collected on the way. A
 * failed write does not stop the pass; it is remembered and comes out as the result of finish().
 */
#include "check/json_report.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A text as a JSON string, escaped by nlohmann-json. Texts are UTF-8
// already; a stray byte is replaced rather than thrown on. (A string value
// frees its text and no more when destroyed: an object or an array would
// allocate in its destructor, which ends the program when memory has run
// out.)
std::string quoted(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The document written as it is made, laid out as nlohmann-json's dump(2)
// lays out a value: members and elements each on a line of their own,
// indented two blanks a level.
class JsonOut {
 public:
  // Each constructor sets one of the two targets, and put() goes by whether text_ is set. The file
  // stays the caller's: it is flushed, not closed.
  explicit JsonOut(std::FILE* file) : file_(file) {}
  explicit JsonOut(std::string& text) : text_(&text) {}

  JsonOut& beginObject() { return begin("{"); }
  JsonOut& endObject() { return end("}"); }
  JsonOut& beginArray() { return begin("["); }
  JsonOut& endArray() { return end("]"); }
  // The name of an object's next member, or the start of an array's next
  // element; its value follows.
  JsonOut& member(std::string_view name) {
    element();
    put(quoted(name));
    return put(": ");
  }
  // Puts the separator before an element, not after it, so the last one needs no special case: a
  // line break alone for the first, a comma and a line break for the rest. An object or array must
  // be open, since empty_.back() needs an entry.
  JsonOut& element() {
    put(empty_.back() ? "\n" : ",\n");
    empty_.back() = false;
    return indent();
  }
  JsonOut& text(std::string_view value) { return put(quoted(value)); }
  JsonOut& number(unsigned long long value) { return put(std::to_string(value)); }
  JsonOut& null() { return put("null"); }
  JsonOut& boolean(bool value) { return put(value ? "true" : "false"); }
  // Roubles to the kopeck, as the text writes them.
  JsonOut& money(std::int64_t kopecks) { return put(decimalText(kopecks)); }

  JsonOut& put(std::string_view piece) {
    if (text_ != nullptr) {
      // After the first short write nothing more goes to the file, so no later piece can follow a
      // gap.
      text_->append(piece);
    } else if (ok_ && std::fwrite(piece.data(), 1, piece.size(), file_) != piece.size()) {
      ok_ = false;
    }
    return *this;
  }
  // fwrite may only have filled the stream's buffer, so a full disk can show first at the flush.
  bool finish() { return text_ != nullptr || (ok_ && std::fflush(file_) == 0 && std::ferror(file_) == 0); }

 private:
  // The bracket goes where the text stands: the member() or element() before it has already made
  // the line and the indentation.
  JsonOut& begin(std::string_view bracket) {
    put(bracket);
    empty_.push_back(true);
    return *this;
  }
  JsonOut& end(std::string_view bracket) {
    const bool empty = empty_.back();
    // Popped before indent() runs, so that the closing bracket stands one level further out than
    // the members. With nothing inside, both brackets stay together, as in [].
    empty_.pop_back();
    if (!empty) put("\n").indent();
    return put(bracket);
  }
  JsonOut& indent() {
    for (std::size_t level = 0; level < empty_.size(); ++level) put("  ");
    return *this;
  }

  std::FILE* file_ = nullptr;
  std::string* text_ = nullptr;
  bool ok_ = true;
  std::vector<bool> empty_;  // of each open object or array: nothing in it yet
};

void money(JsonOut& out, std::string_view name, const Money& money) {
  out.member(name).beginObject();
  out.member("first").money(money.first);
  out.member("second").money(money.second);
  out.endObject();
}

// A month's or the year's figures, as members of the object open.
void figures(JsonOut& out, const MonthLine& month) {
  // The twelve months and the year go through here, so they share one shape; a member added here
  // appears in all thirteen objects.
  out.member("rowsRead").number(month.rowsRead);
  out.member("rowsCredited").number(month.rowsCredited);
  money(out, "meant", month.meant);
  money(out, "credited", month.credited);
  money(out, "notCarried", month.notCarried());
  out.member("notCarriedWhy").beginObject();
  money(out, "notReported", month.notReported);
  money(out, "matchedNobody", month.matchedNobody);
  money(out, "readOtherwise", month.readOtherwise);
  out.endObject();
}

void summary(JsonOut& out, const CheckReport& report) {
  out.member("summary").beginObject();
  out.member("files").beginArray();
  for (const CheckReport::File& file : report.files) {
    // Three cases come out of two flags: kRead gives true and true, kNotReached false and false,
    // and any other state read without exists.
    const bool read = file.state != CheckReport::File::State::kNotReached;
    const bool exists = file.state == CheckReport::File::State::kRead;
    out.element().beginObject();
    out.member("path").text(file.path);
    out.member("read").boolean(read);
    out.member("exists").boolean(exists);
    out.member("size");
    // Null where there is no file to measure, which keeps it apart from the 0 of an empty file.
    exists ? out.number(file.size) : out.null();
    out.member("sha256");
    exists ? out.text(file.sha256) : out.null();
    out.endObject();
  }
  out.endArray();
  out.member("employer");
  // The member is written in either case, with null for a report that has no employer; the same
  // holds for stop below.
  if (report.employer) {
    out.beginObject().member("lines").beginArray();
    for (const std::string& line : report.employer->lines) out.element().text(line);
    out.endArray().member("from");
    report.employer->from.empty() ? out.null() : out.text(report.employer->from);
    out.endObject();
  } else {
    out.null();
  }
  out.member("stop");
  if (report.stop) {
    out.beginObject().member("message").text(report.stop->message);
    out.member("status").number(static_cast<unsigned>(report.stop->status)).endObject();
  } else {
    out.null();
  }
  const CheckReport::Persons& persons = report.persons;
  out.member("persons").beginObject();
  out.member("listed").number(persons.listed);
  out.member("reported").number(persons.reported);
  // Derived, not stored: 100 listed and 80 reported give 20. It counts on reported being no more
  // than listed, as number() takes an unsigned value.
  out.member("notReported").number(persons.listed - persons.reported);
  out.member("withoutInsuranceNumber").number(persons.withoutInsuranceNumber);
  out.member("hiredAfterYear").number(persons.hiredAfterYear);
  out.member("leftBeforeYear").number(persons.leftBeforeYear);
  out.endObject();
  out.member("months").beginArray();
  for (int number = 1; number <= 12; ++number) {
    out.element().beginObject().member("month").number(static_cast<unsigned>(number));
    // Months are numbered from 1 in the document and from 0 in the array.
    figures(out, report.months[number - 1]);
    out.endObject();
  }
  out.endArray();
  out.member("year").beginObject();
  figures(out, report.year);
  out.endObject();
  out.member("largestNotCarried").beginObject().member("shown").beginArray();
  for (const Shortfall& shortfall : report.shortfalls) {
    out.element().beginObject().member("who").text(shortfall.who).member("line");
    shortfall.line > 0 ? out.number(shortfall.line) : out.null();
    out.member("notCarried").money(shortfall.kopecks).endObject();
  }
  // The count comes from the report, not from the length of the list just written.
  out.endArray().member("count").number(report.shortCount).endObject();
  out.member("counts").beginObject();
  out.member("errors").number(report.errors);
  out.member("warnings").number(report.warnings);
  out.member("notes").number(report.notes);
  out.endObject();
  out.endObject();
}

bool write(const CheckReport& report, JsonOut& out) {
  struct Omitted {
    std::size_t file;
    Severity severity;
    std::string code;
    std::size_t count;
  };
  // Gathered while the findings are written, because the "omitted" array can only begin once
  // theirs is closed.
  std::vector<Omitted> omitted;
  std::map<std::pair<std::size_t, std::string>, std::size_t> shown;
  out.beginObject().member("findings").beginArray();
  for (const Finding& finding : report.findings.kept()) {
    // Counts by file and code, as printFindings does, so that both leave out the same findings.
    const std::size_t count = ++shown[{finding.file, finding.code}];
    if (report.every || count <= kFindingsShown) {
      out.element().beginObject();
      out.member("file").text(report.paths[finding.file]);
      out.member("line");
      finding.line > 0 ? out.number(finding.line) : out.null();
      out.member("severity").text(severityName(finding.severity));
      out.member("code").text(finding.code);
      out.member("text").text(finding.text);
      const SourceRecordEntry* entry = finding.line > 0 ? report.sourceEntry(finding.file) : nullptr;
      // Row 0 means that no source row is known for the line; the "source" member is then left
      // out, not written as null.
      if (const std::uint64_t row = entry != nullptr ? entry->rowOf(finding.line) : 0; row != 0) {
        out.member("source").beginObject().member("file").text(entry->file);
        if (!entry->sheet.empty()) out.member("sheet").text(entry->sheet);
        out.member("row").number(row);
        out.endObject();
      }
      out.endObject();
    } else if (count == kFindingsShown + 1) {
      // The count reaches this value once for a code and file, so each gets one entry. The total
      // includes findings that were never kept: of 1200 made, 1000 are kept, 5 shown and 1195
      // given here.
      omitted.push_back({finding.file, finding.severity, finding.code,
                         report.findings.total(finding.file, finding.code) - kFindingsShown});
    }
  }
  out.endArray();
  out.member("omitted").beginArray();
  for (const Omitted& kind : omitted) {
    out.element().beginObject();
    out.member("file").text(report.paths[kind.file]);
    out.member("severity").text(severityName(kind.severity));
    out.member("code").text(kind.code);
    out.member("count").number(kind.count);
    out.endObject();
  }
  out.endArray();
  out.member("staleSources").beginArray();
  for (const std::string& stale : report.staleSources) out.element().text(stale);
  out.endArray();
  summary(out, report);
  // This closes the outermost object, so only put() may follow: element() and end() need an open
  // level.
  out.endObject().put("\n");
  return out.finish();
}

}  // namespace

bool writeJsonReport(const CheckReport& report, std::FILE* file) {
  JsonOut out(file);
  return write(report, out);
}

std::string jsonReport(const CheckReport& report) {
  std::string text;
  JsonOut out(text);
  // The result is not needed: for a string, finish() returns true.
  write(report, out);
  return text;
}
