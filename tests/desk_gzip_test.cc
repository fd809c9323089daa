#include "desk/gzip_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_fixture.h"

namespace {

// Text of many lines, some alike, some not, as a page's rows are.
std::string pageLikeText(std::size_t rows) {
  std::string text;
  for (std::size_t row = 0; row < rows; ++row) {
    text += "<tr class=\"person\" data-key=\"" + std::to_string(row * 7919 % 100003) + "\"><td>Иванов " +
            std::to_string(row) + "</td></tr>\n";
  }
  return text;
}

// What is written in pieces of any size comes back whole from the stream;
// one cut short, or bytes that are none, do not.
TEST(GzipSink, WhatIsWrittenInPiecesInflatesWhole) {
  for (const std::size_t rows : {std::size_t{0}, std::size_t{1}, std::size_t{40000}}) {
    SCOPED_TRACE(rows);
    const std::string text = pageLikeText(rows);
    GzipSink sink;
    ASSERT_TRUE(sink.isOpen());
    for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 3 % 70001 + 1) {
      ASSERT_TRUE(sink.write(text.data() + at, std::min(piece, text.size() - at)));
    }
    ASSERT_TRUE(sink.close());
    EXPECT_FALSE(sink.write("x", 1));  // nothing after the end
    std::string back;
    EXPECT_TRUE(gunzip(sink.bytes(), back));
    EXPECT_EQ(back, text);
    if (rows > 1) {
      EXPECT_LT(sink.bytes().size(), text.size() / 4);
      EXPECT_FALSE(gunzip(sink.bytes().substr(0, sink.bytes().size() - 5), back));
      EXPECT_EQ(back, "");
    }
  }
  std::string back;
  EXPECT_FALSE(gunzip("<!DOCTYPE html>", back));
}

// The stream is gzip's own: the gzip program people use inflates it.
TEST(GzipSink, TheGzipProgramInflatesIt) {
  if (std::system("gzip --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gzip program here";
  const std::string text = pageLikeText(5000);
  GzipSink sink;
  ASSERT_TRUE(sink.write(text.data(), text.size()));
  ASSERT_TRUE(sink.close());
  RunFixture tree;
  tree.writeFile("page.html.gz", sink.bytes());
  ASSERT_EQ(std::system(("gzip -d " + tree.path("page.html.gz")).c_str()), 0);
  EXPECT_EQ(tree.readFile("page.html"), text);
}

// Accept-Encoding as browsers and other clients send it.
TEST(GzipSink, AcceptEncodingTakesGzipUnlessItsQualityIsZero) {
  const struct {
    const char* value;
    bool takes;
  } cases[] = {
      {"gzip, deflate, br, zstd", true},  // Chromium's
      {"gzip", true},
      {"GZip", true},
      {"x-gzip", true},
      {"*", true},
      {"br;q=1.0, gzip;q=0.8, *;q=0.1", true},
      {"deflate, br", false},
      {"identity", false},
      {"", false},
      {"gzip;q=0", false},
      {"gzip; q=0.000", false},
      {"gzip;q=0.001", true},
      {"gzipped", false},
      {"br, *;q=0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(acceptsGzip(c.value), c.takes) << c.value;
}

}  // namespace
