/*
 * Tests of reading xlsx and ods workbooks, layer by layer: cell formats and the text they give
 * numbers and dates, the XML token reader, the zip archive, and whole workbooks on top of these.
 * Small archives are built in memory by ZipMaker, so a test can give an entry a false size or
 * damage its bytes. readAll flattens a workbook into lines or its first problem. expectIntended
 * compares files saved by LibreOffice or openpyxl, cell by cell, with the intended workbooks, and
 * those tests skip themselves when the program is missing.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "workbook/cell_format.h"
#include "workbook/workbook.h"
#include "workbook/xml_pull_reader.h"
#include "workbook/zip_archive.h"
#include "workbook_writers.h"

namespace {

using Kind = CellFormat::Kind;
// The intended workbooks give the kinds as these numbers.
static_assert(static_cast<int>(SheetCellKind::kText) == 1 && static_cast<int>(SheetCellKind::kNumber) == 2 &&
              static_cast<int>(SheetCellKind::kDate) == 3 && static_cast<int>(SheetCellKind::kError) == 5);
using Write = IntendedCell::Write;

// Binary mode keeps the archive bytes as they are on disk. A file that cannot be opened gives an
// empty string, which expectIntended reports as "not written".
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Quoted text and bracketed prefixes do not count towards the kind: "day" in quotes holds date
// letters, yet the code stays a fixed format, and [$-419] leaves both numbers and dates what they
// are. An m means a month in "mmm" but minutes beside h or s, and times as well as exponents fall
// back to general.
TEST(CellFormat, FromFormatCodes) {
  const struct {
    const char* code;
    CellFormat format;
  } cases[] = {
      {"General", {Kind::kGeneral, 0}},
      {"0", {Kind::kFixed, 0}},
      {"0.00", {Kind::kFixed, 2}},
      {"#,##0.00", {Kind::kFixed, 2}},
      {"#,##0.000", {Kind::kFixed, 3}},
      {"#,##0.00\\ \"₽\"", {Kind::kFixed, 2}},
      {"#,##0.00_);[Red]\\(#,##0.00\\)", {Kind::kFixed, 2}},
      {"[$-419]#,##0.00", {Kind::kFixed, 2}},
      {"0.0%", {Kind::kPercent, 1}},
      {"0.00E+00", {Kind::kGeneral, 0}},
      {"dd.mm.yyyy", {Kind::kDate, 0}},
      {"dd\\.mm\\.yyyy", {Kind::kDate, 0}},
      {"D MMMM YYYY", {Kind::kDate, 0}},
      {"[$-419]mmmm yyyy", {Kind::kDate, 0}},
      {"mmm", {Kind::kDate, 0}},
      {"h:mm", {Kind::kGeneral, 0}},
      {"mm:ss", {Kind::kGeneral, 0}},
      {"[h]:mm:ss", {Kind::kGeneral, 0}},
      {"\"day\" 0", {Kind::kFixed, 0}},
      {"@", {Kind::kText, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(formatFromCode(c.code), c.format) << c.code;
}

// Formats known by their number alone, with no code in the workbook to parse. 3 and 4 differ just
// in decimals, 0 and 2.
TEST(CellFormat, BuiltInFormats) {
  EXPECT_EQ(builtInFormat(0), (CellFormat{Kind::kGeneral, 0}));
  EXPECT_EQ(builtInFormat(2), (CellFormat{Kind::kFixed, 2}));
  EXPECT_EQ(builtInFormat(4), (CellFormat{Kind::kFixed, 2}));
  EXPECT_EQ(builtInFormat(3), (CellFormat{Kind::kFixed, 0}));
  EXPECT_EQ(builtInFormat(10), (CellFormat{Kind::kPercent, 2}));
  for (int date : {14, 15, 16, 17, 22}) EXPECT_EQ(builtInFormat(date).kind, Kind::kDate) << date;
  EXPECT_EQ(builtInFormat(20).kind, Kind::kGeneral);  // h:mm
}

// Halves round by the decimal text a person sees, not by the binary value beneath: 2.675 is stored
// slightly below itself and must still give 2.68. General drops binary noise, so 0.1 + 0.2 gives
// 0.3, and writes no exponent. A negative that rounds to zero loses its sign. A date drops its
// time of day, and a serial with no date, such as -1, is written as a plain number.
TEST(CellFormat, NumbersAsTheCellShowsThem) {
  const struct {
    double value;
    CellFormat format;
    const char* text;
  } cases[] = {
      {15000, {Kind::kFixed, 2}, "15000.00"},
      {172.82999999, {Kind::kFixed, 2}, "172.83"},
      {172.82999999999998, {Kind::kGeneral, 0}, "172.83"},
      {0.1 + 0.2, {Kind::kGeneral, 0}, "0.3"},
      {15000, {Kind::kGeneral, 0}, "15000"},
      {0.5, {Kind::kGeneral, 0}, "0.5"},
      {1e20, {Kind::kGeneral, 0}, "100000000000000000000"},
      {0.00001, {Kind::kGeneral, 0}, "0.00001"},
      {2.675, {Kind::kFixed, 2}, "2.68"},      // 2.67499999999999982236431605997495353221893310546875
      {99.995, {Kind::kFixed, 2}, "100.00"},
      {1.2345, {Kind::kFixed, 3}, "1.235"},
      {0.005, {Kind::kFixed, 2}, "0.01"},
      {0.004, {Kind::kFixed, 2}, "0.00"},
      {-5.5, {Kind::kFixed, 2}, "-5.50"},
      {-0.001, {Kind::kFixed, 2}, "0.00"},
      // A format of fewer decimals than kopecks keeps the kopecks the value has.
      {1234.5, {Kind::kFixed, 0}, "1234.5"},
      {1234.504, {Kind::kFixed, 0}, "1234.5"},
      {1234.996, {Kind::kFixed, 0}, "1235"},
      {1235, {Kind::kFixed, 0}, "1235"},
      {12837.55, {Kind::kFixed, 1}, "12837.55"},
      {12837.5, {Kind::kFixed, 1}, "12837.5"},
      {-0.004, {Kind::kFixed, 0}, "0"},
      {0.125, {Kind::kPercent, 1}, "12.5%"},
      {0, {Kind::kFixed, 2}, "0.00"},
      {36965, {Kind::kDate, 0}, "15.03.2001"},
      {36965.75, {Kind::kDate, 0}, "15.03.2001"},
      {-1, {Kind::kDate, 0}, "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.format, false), c.text) << c.value;
  // The same day as serial 36965 above: the two date systems lie 1462 days apart, and 36965 - 1462
  // = 35503.
  EXPECT_EQ(formatNumber(35503, {Kind::kDate, 0}, true), "15.03.2001");
}

// The decimal text of a cell rounded as it stands gives what its value,
// converted, gives; a text it does not take is left to the conversion.
TEST(CellFormat, DecimalTextAsItsValue) {
  // Besides plain amounts the list holds forms that may be refused: exponents, leading zeros, a
  // missing digit on either side of the point, an empty text, a lone minus and a decimal comma.
  const char* texts[] = {"15000", "172.82999999", "2.675", "99.995", "0.005", "0.004", "-5.5", "-0.001", "0",
                         "-0", "1234.5", "0.125", "100", "999999999999999", "0.30000000000000004", "1e20",
                         "1.5E-3", "007", ".5", "5.", "", "-", "12,5"};
  const CellFormat formats[] = {{Kind::kGeneral, 0}, {Kind::kFixed, 0}, {Kind::kFixed, 2}, {Kind::kFixed, 3}};
  for (const char* text : texts) {
    for (const CellFormat& format : formats) {
      std::string written;
      // A refusal is no failure here, since the caller can still convert the text. What matters is
      // that an accepted text agrees with the conversion; the checks after the loop pin down some
      // texts that must be refused and some that must be taken.
      if (!formatDecimalText(text, format, written)) continue;
      EXPECT_EQ(written, formatNumber(std::strtod(text, nullptr), format, false)) << text << " " << format.decimals;
    }
  }
  std::string written;
  EXPECT_FALSE(formatDecimalText("0.30000000000000004", {Kind::kFixed, 2}, written));  // 17 digits
  EXPECT_FALSE(formatDecimalText("1e20", {Kind::kGeneral, 0}, written));
  // A date is refused even though its text is a plain integer, as the digits are a serial number
  // and not what the cell shows.
  EXPECT_FALSE(formatDecimalText("36965", {Kind::kDate, 0}, written));
  EXPECT_TRUE(formatDecimalText("172.82999999", {Kind::kFixed, 2}, written));
  EXPECT_EQ(written, "172.83");
  EXPECT_TRUE(formatDecimalText("12837.5", {Kind::kFixed, 0}, written));
  EXPECT_EQ(written, "12837.5");
  EXPECT_TRUE(formatDecimalText("12837.004", {Kind::kFixed, 0}, written));
  EXPECT_EQ(written, "12837");
  // Amounts as payroll sheets hold them, and their noise.
  std::mt19937_64 random(2001);
  // The generator has a fixed seed, so a failure comes back on the next run with the same texts.
  for (int i = 0; i < 20000; ++i) {
    char text[40];
    // Whole kopecks from 0 to 999999999.99. Every seventh value is stretched by one part in ten
    // million, which gives it digits beyond the kopecks that rounding has to deal with.
    const double value = static_cast<double>(random() % 100000000000ULL) / 100.0 * (i % 7 == 0 ? 1.0000001 : 1);
    // From 1 to 15 significant digits. With few digits a large value comes out with an exponent,
    // for example 123456789.01 at three digits is 1.23e+08, so the loop meets that form too.
    std::snprintf(text, sizeof text, "%.*g", 1 + static_cast<int>(random() % 15), value);
    for (const CellFormat& format : formats) {
      if (formatDecimalText(text, format, written)) {
        EXPECT_EQ(written, formatNumber(std::strtod(text, nullptr), format, false)) << text << " " << format.decimals;
      }
    }
  }
}

// The 1900 system counts a 29 February 1900 that did not exist. Serial 60 therefore has no date,
// while 59 is 28 February and 61 is 1 March. Serial 0 is no date there but is the first day of the
// 1904 system. The last serial with a date is 2958465, the end of the year 9999.
TEST(CellFormat, DatesFromSerialNumbers) {
  const struct {
    double serial;
    bool system1904;
    const char* date;  // "" for none
  } cases[] = {
      {1, false, "01.01.1900"},   {59, false, "28.02.1900"},  {60, false, ""},
      {61, false, "01.03.1900"},  {36892, false, "01.01.2001"}, {36965, false, "15.03.2001"},
      {2958465, false, "31.12.9999"}, {2958466, false, ""}, {0, false, ""},
      {0, true, "01.01.1904"},    {35503, true, "15.03.2001"},
  };
  for (const auto& c : cases) {
    const std::optional<CalendarDate> date = dateFromSerial(c.serial, c.system1904);
    // A missing date becomes the empty text, so one comparison covers both outcomes.
    EXPECT_EQ(date ? dateText(*date) : "", c.date) << c.serial << (c.system1904 ? " (1904)" : "");
  }
}

// Every token of a document, as a line each: <name a=v>, </name>, "text".
std::string tokens(std::string_view document, std::size_t chunk) {
  // An input that hands out at most chunk bytes per read, whatever the reader asks for. A small
  // chunk splits names, references and multibyte characters across reads. It returns 0 once the
  // text is used up, which is how the end of the input shows.
  struct Chunked : XmlInput {
    std::string_view text;
    std::size_t chunk;
    std::size_t read(char* into, std::size_t capacity) override {
      const std::size_t size = std::min({capacity, chunk, text.size()});
      std::copy_n(text.data(), size, into);
      text.remove_prefix(size);
      return size;
    }
  } input;
  input.text = document;
  input.chunk = chunk;
  XmlPullReader xml(input);
  std::string out;
  // Ends at kDone or kError; the other tokens add to the text and go on.
  for (;;) {
    switch (xml.next()) {
      case XmlToken::kStart:
        out += "<" + std::string(xml.name());
        // Of the attributes, a alone is written, so a test that wants to see an attribute value
        // must name it a.
        if (std::optional<std::string_view> a = xml.attribute("a")) out += " a=" + std::string(*a);
        out += ">";
        break;
      case XmlToken::kEnd:
        out += "</" + std::string(xml.name()) + ">";
        break;
      case XmlToken::kText:
        out += "\"" + std::string(xml.text()) + "\"";
        break;
      case XmlToken::kDone:
        return out;
      case XmlToken::kError:
        // The tokens before the error stay in the text, so a case also shows how far the reading
        // came. By the cases below, 1 is damaged XML, 2 a document type declaration and 3 an
        // entity reference.
        return out + "error " + std::to_string(static_cast<int>(xml.error()));
    }
  }
}

// An element closed in its own tag still gives a start and an end, so callers need no special case
// for it. The five predefined entities and character references are resolved in text and
// attributes alike, and CDATA comes out as text. An error inside a start tag comes before its
// token: the unknown entity in the attribute gives "error 3" with no <r> before it. A second root
// element and a reference to character 0 count as damage.
TEST(XmlPullReader, TokensOfTheRestrictedForm) {
  const struct {
    const char* document;
    const char* tokens;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<a><b a=\"1\"/>x</a>", "<a><b a=1></b>\"x\"</a>"},
      {"<r><!-- c --><t a='&lt;&amp;&#x41;&#66;'>&quot;&apos;&gt;</t></r>", "<r><t a=<&AB>\"\"'>\"</t></r>"},
      {"<r><![CDATA[<&>]]></r>", "<r>\"<&>\"</r>"},
      {"<x:r a = \"a>b\" ><y/></x:r>", "<x:r a=a>b><y></y></x:r>"},
      {"<r>Иванов</r>", "<r>\"Иванов\"</r>"},
      // Refused: a DTD (where an entity bomb is declared), an entity, damage.
      {"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><r>&b;</r>", "error 2"},
      {"<r>&b;</r>", "<r>error 3"},
      {"<r a=\"&ext;\"/>", "error 3"},
      {"<r><t></r", "<r><t>error 1"},
      {"<r>", "<r>error 1"},
      {"", "error 1"},
      {"<r/><s/>", "<r></r>error 1"},
      {"<r>&#0;</r>", "<r>error 1"},
  };
  for (const auto& c : cases) {
    // The chunk is larger than any of these documents, so the reader gets as much as it asks for.
    EXPECT_EQ(tokens(c.document, 1 << 20), c.tokens) << c.document;
    // Read a byte at a time, the tokens are the same.
    EXPECT_EQ(tokens(c.document, 1), c.tokens) << c.document;
  }
}

// A reading passed on to an element further on, as a sheet of an ods goes
// on from the reading of the sheet before it.
TEST(XmlPullReader, SkipsToAnElementFurtherOn) {
  // Two root elements in a row, which an ordinary reading refuses after the first. The second
  // starts at byte 21.
  const std::string document = "<t n=\"1\"><r>x</r></t><t n=\"2\"><r>y</r></t>";
  XmlTextInput input(document);
  XmlPullReader xml(input);
  ASSERT_EQ(xml.next(), XmlToken::kStart);
  EXPECT_EQ(xml.tokenOffset(), 0u);
  ASSERT_EQ(xml.next(), XmlToken::kStart);  // <r>, inside the first
  // The skip starts with <t> and <r> of the first element still open, and both must be forgotten.
  // Otherwise the two end tags of the second element would not bring the reader to kDone below.
  ASSERT_TRUE(xml.skipTo(document.find("<t n=\"2\"")));
  ASSERT_EQ(xml.next(), XmlToken::kStart);
  EXPECT_EQ(xml.attribute("n").value_or(""), "2");
  // Offsets go on counting from the start of the document after a skip, not from where it landed.
  EXPECT_EQ(xml.tokenOffset(), document.find("<t n=\"2\""));
  ASSERT_EQ(xml.next(), XmlToken::kStart);
  ASSERT_EQ(xml.next(), XmlToken::kText);
  EXPECT_EQ(xml.text(), "y");
  EXPECT_EQ(xml.next(), XmlToken::kEnd);
  EXPECT_EQ(xml.next(), XmlToken::kEnd);
  EXPECT_EQ(xml.next(), XmlToken::kDone);
  EXPECT_FALSE(xml.skipTo(3));  // passed already
}

// A zip archive of entries, made here: name, the bytes, and what the central
// header is to say the unpacked size is (the real one when npos).
struct ZipMaker {
  // An entry with saidSize left alone is honest. With deflate false the bytes are stored as they
  // are, as the mimetype entry of an ods is.
  struct Entry {
    std::string name;
    std::string bytes;
    std::size_t saidSize = std::string::npos;
    bool deflate = true;
  };
  // Local headers with their data go to one string and central headers to another, since the
  // central directory has to follow all the entries. The end record comes last and says where that
  // directory starts.
  static std::string make(const std::vector<Entry>& entries) {
    std::string out, central;
    // Zip numbers are little-endian: the low byte goes first. So 0x04034b50 is written as the
    // bytes 50 4B 03 04, which begin with the letters PK.
    auto u16 = [](std::string& s, unsigned v) {
      s += static_cast<char>(v & 0xFF);
      s += static_cast<char>(v >> 8 & 0xFF);
    };
    auto u32 = [&](std::string& s, unsigned long v) {
      u16(s, static_cast<unsigned>(v & 0xFFFF));
      u16(s, static_cast<unsigned>(v >> 16 & 0xFFFF));
    };
    for (const Entry& entry : entries) {
      std::string data = entry.bytes;
      if (entry.deflate) {
        z_stream z{};
        // Negative window bits make zlib write a bare deflate stream. The zlib header and checksum
        // would otherwise surround it, and a zip entry has no place for them.
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        // deflateBound gives room for the worst case, so a single call with Z_FINISH completes the
        // stream. The string is cut to the real length afterwards.
        data.resize(deflateBound(&z, entry.bytes.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.bytes.data()));
        z.avail_in = static_cast<uInt>(entry.bytes.size());
        z.next_out = reinterpret_cast<Bytef*>(data.data());
        z.avail_out = static_cast<uInt>(data.size());
        deflate(&z, Z_FINISH);
        data.resize(z.total_out);
        deflateEnd(&z);
      }
      // Taken over the unpacked bytes, and right even when the size is a false one, so that a test
      // of a false size does not fail on the CRC instead.
      const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()),
                                      static_cast<uInt>(entry.bytes.size()));
      // A false size goes into the local header as well as the central one, so the two agree with
      // each other.
      const unsigned long size = entry.saidSize == std::string::npos ? entry.bytes.size() : entry.saidSize;
      // Must be taken before the local header is appended, because the central header points to
      // the start of that header and not to the data.
      const unsigned long offset = out.size();
      // Both headers share their middle fields in the same order. The central one adds a version
      // before them, and comment length, disk, attributes and the local offset after them. The
      // name follows the fixed fields in both.
      auto header = [&](std::string& s, bool isCentral) {
        u32(s, isCentral ? 0x02014b50 : 0x04034b50);
        if (isCentral) u16(s, 20);
        u16(s, 20);
        u16(s, 0);
        u16(s, entry.deflate ? 8 : 0);
        u16(s, 0);
        u16(s, 0);
        u32(s, crc);
        u32(s, data.size());
        u32(s, size);
        u16(s, static_cast<unsigned>(entry.name.size()));
        u16(s, 0);
        if (isCentral) {
          u16(s, 0);
          u16(s, 0);
          u16(s, 0);
          u32(s, 0);
          u32(s, offset);
        }
        s += entry.name;
      };
      header(out, false);
      out += data;
      header(central, true);
    }
    // Taken before the directory is appended, for the same reason as the entry offsets.
    const unsigned long centralOffset = out.size();
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    // The count is written twice: entries on this disk and entries in all, which are equal for an
    // archive in one piece.
    u16(out, static_cast<unsigned>(entries.size()));
    u16(out, static_cast<unsigned>(entries.size()));
    u32(out, central.size());
    u32(out, centralOffset);
    // No archive comment, so the end record is exactly the last 22 bytes.
    u16(out, 0);
    return out;
  }
};

TEST(ZipArchive, EntriesUnpackedAndCheckedAgainstTheirHeaders) {
  const std::string text = "<r>" + std::string(100000, 'x') + "</r>";
  const std::string archive = ZipMaker::make({{"a.xml", text}, {"b", "stored", std::string::npos, false}});
  ZipArchive zip;
  ASSERT_EQ(zip.open(archive), ZipError::kNone);
  ASSERT_EQ(zip.entries().size(), 2u);
  std::string got;
  EXPECT_EQ(readWholeEntry(zip, *zip.find("a.xml"), got), ZipError::kNone);
  EXPECT_EQ(got, text);
  EXPECT_EQ(readWholeEntry(zip, *zip.find("b"), got), ZipError::kNone);
  EXPECT_EQ(got, "stored");
  // One byte changed in the packed data: the stream or its CRC tells.
  std::string damaged = archive;
  // The local header takes 30 bytes and the name a.xml 5, so the packed data starts at byte 35 and
  // byte 40 lies inside it. The headers and the central directory stay whole, which is why the
  // archive still opens and only reading the entry fails.
  damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
  ASSERT_EQ(zip.open(damaged), ZipError::kNone);
  EXPECT_EQ(readWholeEntry(zip, *zip.find("a.xml"), got), ZipError::kDamaged);
  // Cut short, the end record is gone.
  EXPECT_EQ(zip.open(std::string_view(archive).substr(0, archive.size() / 2)), ZipError::kDamaged);
  // Text without a zip signature is a different answer from a zip cut short, so a caller can go on
  // to try other kinds of file.
  EXPECT_EQ(zip.open("just text, no archive"), ZipError::kNotZip);
}

TEST(ZipArchive, AZipBombIsRefusedNotUnpacked) {
  // 64 MiB of zeros pack into some 64 KiB: a ratio of 1000, refused from the
  // central header before a byte is unpacked.
  const std::string zeros(std::size_t{64} << 20, '\0');
  ZipArchive zip;
  const std::string bomb = ZipMaker::make({{"xl/worksheets/sheet1.xml", zeros}});
  // Opening the archive succeeds: the refusal belongs to the entry and comes when a reader is
  // opened on it.
  ASSERT_EQ(zip.open(bomb), ZipError::kNone);
  ZipEntryReader reader;
  EXPECT_EQ(reader.open(zip, zip.entries()[0]), ZipError::kRatio);
  // The same, its header lying that it unpacks to 1,000 bytes: the stream
  // stops being read one byte past them.
  const std::string liar = ZipMaker::make({{"xl/worksheets/sheet1.xml", zeros, 1000}});
  ASSERT_EQ(zip.open(liar), ZipError::kNone);
  // The claimed 1,000 bytes are fewer than the packed ones, so the ratio looks harmless and the
  // entry opens. The lie shows only while reading.
  ASSERT_EQ(reader.open(zip, zip.entries()[0]), ZipError::kNone);
  std::string got;
  char block[4096];
  while (std::size_t size = reader.read(block, sizeof block)) got.append(block, size);
  // A read of 0 ends the loop both at the true end and on failure, so error() has to be asked
  // afterwards.
  EXPECT_EQ(reader.error(), ZipError::kDamaged);
  EXPECT_LE(got.size(), 1000u);
  // A header saying more than the limit is refused as it stands.
  const std::string large = ZipMaker::make({{"big", "x", (std::size_t{1} << 30) + 1, false}});
  ASSERT_EQ(zip.open(large), ZipError::kNone);
  // One stored byte claiming 1 GiB and one byte more also has an enormous ratio, yet the answer is
  // kTooLarge: the size limit speaks first.
  EXPECT_EQ(reader.open(zip, zip.entries()[0]), ZipError::kTooLarge);
}

// A minimal xlsx of the given sheet XML, with whatever else is asked.
std::string smallXlsx(const std::string& sheet, const std::string& strings = "") {
  // The parts are found through each other: the sheet's r:id rId1 names a relationship, and its
  // target, relative to xl/, names the sheet part.
  std::vector<ZipMaker::Entry> entries = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "</Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet},
  };
  // Without strings the part is left out altogether, which a workbook is allowed to do.
  if (!strings.empty()) entries.push_back({"xl/sharedStrings.xml", strings});
  return ZipMaker::make(entries);
}

// The first problem reading every row of every sheet, in words; "" when none.
std::string readAll(std::string_view bytes, std::vector<std::string>* rows = nullptr) {
  // Rows are added to the vector without clearing it, so one vector can collect several workbooks.
  // They are read to the end even when nobody wants them, since a problem may lie in the last one.
  Workbook book;
  if (WorkbookProblem problem = book.open(bytes)) return workbookProblemText(problem);
  for (std::size_t i = 0; i < book.sheetNames().size(); ++i) {
    std::unique_ptr<SheetRows> sheet = book.sheet(i);
    WorkbookRow row;
    while (sheet->next(row)) {
      if (rows == nullptr) continue;
      std::string line = book.sheetNames()[i] + "!" + std::to_string(row.number) + ":";
      // An empty cell still adds its space, so a gap in the output shows a skipped column: a row
      // with only B5 = 7 reads "5:  7", with two spaces.
      for (std::size_t c = 0; c < row.size(); ++c) line += " " + row.cell(c).text;
      rows->push_back(line);
    }
    // next() returns false at the end of the sheet and on a problem alike; only problem() tells
    // them apart.
    if (sheet->problem()) return workbookProblemText(sheet->problem());
  }
  return "";
}

TEST(Workbook, HostileAndForeignFilesRefusedSayingWhatTheyAre) {
  const std::string entityBomb =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
      "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lol2;</t></is></c></row>"
      "</sheetData></worksheet>";
  // The entity is not declared in the document at all, so the refusal must come from the reference
  // itself and not from a declaration.
  const std::string external = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&xxe;</t></is></c></row>"
                               "</sheetData></worksheet>";
  // The value element is there but empty. Reading it as an empty cell would silently lose an
  // amount, so the cell is reported by its address.
  const std::string noResult = "<worksheet><sheetData><row r=\"3\"><c r=\"B3\"><f>A1*2</f><v></v></c></row>"
                               "</sheetData></worksheet>";
  // The signature of an OLE2 compound file, filled up with zeros to 512 bytes.
  const std::string ole2 = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
  const std::string good = smallXlsx("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>");
  // Each problem is compared in full, as it is the text that tells a user what to do. Cutting 30
  // bytes from the good workbook removes its 22-byte end record. The unfinished sheet is 42 bytes
  // long, so damage at byte 42 means the text ended too early.
  const struct {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {smallXlsx(entityBomb),
       "xl/worksheets/sheet1.xml: a document type declaration, which no workbook has; not read"},
      {smallXlsx(external), "xl/worksheets/sheet1.xml: an entity reference, which no workbook has; not read"},
      {smallXlsx(noResult),
       "B3: a formula without its result (the workbook was saved without results: open it in a spreadsheet "
       "program and save it again)"},
      {ole2, "an Excel 97-2003 workbook; save it as .xlsx or CSV"},
      {ZipMaker::make({{"word/document.xml", "<w/>"}}), "a zip archive, but no workbook (.xlsx or .ods)"},
      {good.substr(0, good.size() - 30), "a damaged zip archive"},
      {ZipMaker::make({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\" r:id=\"rId1\"/></sheets></workbook>"}}),
       "xl/_rels/workbook.xml.rels: missing from the workbook"},
      {smallXlsx("<worksheet><sheetData><row><c><v>1</v></c>"), "xl/worksheets/sheet1.xml: damaged XML at byte 42"},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes), c.problem);
  EXPECT_EQ(readAll(good), "");
  // ods: a million empty rows as one element cost nothing; a row of a
  // hundred cells repeated a million times is refused, not made.
  auto ods = [](const std::string& rows) {
    // The mimetype entry comes first and is stored unpacked, as the OpenDocument format asks.
    return ZipMaker::make({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", std::string::npos, false},
                           {"content.xml", "<office:document-content><office:body><office:spreadsheet>"
                                           "<table:table table:name=\"Лист1\">" + rows +
                                               "</table:table></office:spreadsheet></office:body>"
                                               "</office:document-content>"}});
  };
  std::vector<std::string> rows;
  // The repeated empty rows are not returned but still count: the row after 1048570 of them must
  // be number 1048571.
  EXPECT_EQ(readAll(ods("<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
                        "table:number-columns-repeated=\"1024\"/></table:table-row><table:table-row><table:table-cell "
                        "office:value-type=\"float\" office:value=\"7\"/></table:table-row>"),
                    &rows),
            "");
  EXPECT_EQ(rows, std::vector<std::string>{"Лист1!1048571: 7"});
  // 1000000 rows of 100 cells would be 100 million cells, over the limit of 16 million. The
  // address in the message is the last cell of the repeat: CV is column 3 * 26 + 22 = 100.
  EXPECT_EQ(readAll(ods("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
                        "table:number-columns-repeated=\"100\" office:value-type=\"float\" office:value=\"7\"/>"
                        "</table:table-row>")),
            "CV1000000: a row repeated into more than 16000000 cells; not made (a bomb?)");
  EXPECT_EQ(detectFileKind(ole2), FileKind::kExcel97);
  EXPECT_EQ(detectFileKind(good), FileKind::kXlsx);
  // The start of an xlsx still has the zip signature but no end record, so it is a damaged zip and
  // not text.
  EXPECT_EQ(detectFileKind(good.substr(0, 100)), FileKind::kDamagedZip);
  EXPECT_EQ(detectFileKind("15,Иванов\r\n"), FileKind::kText);
  // The two letters alone are no signature, and a text may well begin with them.
  EXPECT_EQ(detectFileKind("PK"), FileKind::kText);
}

TEST(Workbook, XlsxCellsOfEachType) {
  // Row 2 skips column B, and rows 3 and 4 are absent. I2 has a style but no value, and must not
  // lengthen the row.
  const std::string sheet =
      "<worksheet><sheetData><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><r><t>Ив</t>"
      "</r><r><t>анов</t></r></is></c><c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"E2\" t=\"e\"><v>#REF!</v></c>"
      "<c r=\"F2\" t=\"str\"><f>A1</f><v>текст</v></c><c r=\"G2\" t=\"d\"><v>2001-03-15T00:00:00</v></c>"
      "<c r=\"H2\"><v>1.5</v></c><c r=\"I2\" s=\"1\"/></row><row r=\"5\"><c r=\"B5\"><v>7</v></c></row>"
      "</sheetData></worksheet>";
  // Shared strings count from 0, so index 1 is the second one. Its runs join into one text with
  // the trailing space kept, while the phonetic text in rPh is left out.
  const std::string strings = "<sst><si><t>a</t></si><si><r><t>Пет</t></r><r><t xml:space=\"preserve\">ров </t></r>"
                              "<rPh><t>ペ</t></rPh></si></sst>";
  std::vector<std::string> rows;
  EXPECT_EQ(readAll(smallXlsx(sheet, strings), &rows), "");
  // Three spaces follow the first name: the one kept from its string, one for the empty B2 and one
  // before C2. The ISO date comes out in the same form as a date serial would.
  EXPECT_EQ(rows, (std::vector<std::string>{"Лист1!2: Петров   Иванов TRUE #REF! текст 15.03.2001 1.5",
                                            "Лист1!5:  7"}));
}

// Forms some writers choose: the relationship id under another prefix, an
// ods formula's error without calcext:value-type (a 0 shown as #DIV/0!).
TEST(Workbook, OtherWritersForms) {
  std::vector<std::string> rows;
  // The row and the cell carry no r attribute, so they are numbered by position, from row 1 and
  // column A. The target begins with a slash and so counts from the root of the archive, not from
  // xl/.
  const std::string xlsx = ZipMaker::make({
      {"xl/workbook.xml",
       "<x:workbook xmlns:x=\"m\" xmlns:rel=\"r\"><x:sheets><x:sheet name=\"A\" sheetId=\"1\" rel:id=\"s1\"/>"
       "</x:sheets></x:workbook>"},
      {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"s1\" Target=\"/xl/sheet.xml\"/></Relationships>"},
      {"xl/sheet.xml", "<x:worksheet><x:sheetData><x:row><x:c><x:v>5</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
  });
  EXPECT_EQ(readAll(xlsx, &rows), "");
  // Both cells hold the value 0. The formula with an error as its shown text must be read as an
  // error, while the plain 0 beside it stays a number.
  const std::string ods = ZipMaker::make(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", std::string::npos, false},
       {"content.xml", "<office:document-content><office:body><office:spreadsheet><table:table table:name=\"B\">"
                       "<table:table-row><table:table-cell table:formula=\"of:=1/0\" office:value-type=\"float\" "
                       "office:value=\"0\"><text:p>#DIV/0!</text:p></table:table-cell><table:table-cell "
                       "office:value-type=\"float\" office:value=\"0\"><text:p>0</text:p></table:table-cell>"
                       "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"}});
  EXPECT_EQ(readAll(ods, &rows), "");
  EXPECT_EQ(rows, (std::vector<std::string>{"A!1: 5", "B!1: #DIV/0! 0"}));
  // readAll gives texts alone, so the workbook is opened again to check the kinds.
  Workbook book;
  ASSERT_FALSE(book.open(ods));
  std::unique_ptr<SheetRows> sheet = book.sheet(0);
  WorkbookRow row;
  ASSERT_TRUE(sheet->next(row));
  EXPECT_EQ(row.cell(0).kind, SheetCellKind::kError);
  EXPECT_EQ(row.cell(1).kind, SheetCellKind::kNumber);
}

// The workbook at path read whole: each intended cell found with its text
// and kind, and nothing else in the sheets.
void expectIntended(const std::string& path, const IntendedWorkbook& intended, bool formulasAsValues) {
  SCOPED_TRACE(path);
  const std::string bytes = readFile(path);
  ASSERT_FALSE(bytes.empty()) << "not written";
  Workbook book;
  // The second open runs only when the first has failed, to get the problem into the message.
  ASSERT_FALSE(book.open(bytes)) << workbookProblemText(book.open(bytes));
  std::vector<std::string> names;
  for (const IntendedSheet& sheet : intended.sheets) names.push_back(sheet.name);
  // The names must match in number and order before the loop, which uses one index for the
  // intended sheets and the read ones.
  ASSERT_EQ(book.sheetNames(), names);
  for (std::size_t s = 0; s < intended.sheets.size(); ++s) {
    // What the sheet must give, row by row: "ROW: kind:text ..." of its cells.
    std::map<int, std::map<int, std::string>> expected;
    for (const IntendedCell& cell : intended.sheets[s].cells) {
      int times = 1;
      // A repeated entry holds a row and how many times it occurs. With row 4 repeated 3 times,
      // each cell of row 4 is expected in rows 4, 5 and 6; a row not listed occurs once.
      for (const auto& [row, repeat] : intended.sheets[s].repeated) {
        if (row == cell.row) times = repeat;
      }
      for (int copy = 0; copy < times; ++copy) {
        expected[cell.row + copy][cell.column] = std::to_string(cell.readKind) + ":" + cell.read;
      }
    }
    (void)formulasAsValues;
    std::vector<std::string> want, got;
    // The maps are sorted, so the lines come by ascending row and column, the order in which the
    // reader must give them.
    for (const auto& [row, cells] : expected) {
      std::string line = std::to_string(row) + ":";
      for (const auto& [column, text] : cells) line += " " + std::to_string(column) + "=" + text;
      want.push_back(line);
    }
    std::unique_ptr<SheetRows> sheet = book.sheet(s);
    WorkbookRow row;
    while (sheet->next(row)) {
      std::string line = std::to_string(row.number) + ":";
      for (std::size_t c = 0; c < row.size(); ++c) {
        // Empty cells are passed over, but the row's line is added below even if nothing else is
        // in it. A reader returning a row of empty cells alone would therefore fail the
        // comparison. Columns count from 0 on both sides.
        if (row.cell(c).kind == SheetCellKind::kEmpty) continue;
        line += " " + std::to_string(c) + "=" + std::to_string(static_cast<int>(row.cell(c).kind)) + ":" +
                row.cell(c).text;
      }
      got.push_back(line);
    }
    // Checked before the rows, because a reading that stopped on a problem would otherwise show up
    // merely as missing lines.
    EXPECT_FALSE(sheet->problem()) << workbookProblemText(sheet->problem());
    EXPECT_EQ(got, want) << intended.sheets[s].name;
  }
}

TEST(Workbook, CellsAsLibreOfficeSavesThem) {
  // The reason for skipping is passed on, so a run without the program says what it left untested.
  if (std::string missing = libreOfficeMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const IntendedWorkbook& intended = intendedWorkbook("cells");
  expectIntended(savedByLibreOffice("cells", "xlsx"), intended, false);
  expectIntended(savedByLibreOffice("cells", "ods"), intended, false);
}

TEST(Workbook, CellsAsOpenpyxlWritesThem) {
  if (std::string missing = openpyxlMissing(); !missing.empty()) GTEST_SKIP() << missing;
  // A copy and not a reference, since the name and the date system are changed below.
  IntendedWorkbook intended = intendedWorkbook("cells");
  expectIntended(savedByOpenpyxl(intended), intended, true);
  // The same dates in a workbook of the 1904 date system.
  intended.name = "cells-1904";
  intended.dateSystem1904 = true;
  // The intended texts stay the same: the serials in the file differ, but the dates read from them
  // must not.
  expectIntended(savedByOpenpyxl(intended), intended, true);
  // Formulas as openpyxl writes them: without their results.
  EXPECT_EQ(readAll(readFile(savedByOpenpyxl(intendedWorkbook("cells"), true))),
            "C3: a formula without its result (the workbook was saved without results: open it in a spreadsheet "
            "program and save it again)");
}

}  // namespace
