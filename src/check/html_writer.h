#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ByteSink;

// The one way the review page is written: markup only from literals in the
// code, checked when it compiles, and every text (names, findings, paths,
// numbers, the text table's words) escaped, so that nothing a file holds can
// become markup.
class HtmlWriter {
 public:
  // Markup: a literal of the program, never a value made at run time.
  class Markup {
   public:
    consteval Markup(const char* literal) : text_(literal) {}  // NOLINT: implicit, from a literal
    std::string_view text() const { return text_; }

   private:
    std::string_view text_;
  };

  HtmlWriter() = default;
  // Hands what is written on to sink a block at a time instead of keeping
  // it whole (a year's page is megabytes): html() and take() then hold only
  // what is not handed on yet, and finish() hands on the rest.
  explicit HtmlWriter(ByteSink& sink) : sink_(&sink) {}

  HtmlWriter& markup(Markup markup) {
    html_ += markup.text();
    return handedOn();
  }
  // Text with &, <, >, " and ' as character references: safe in an element
  // and in a quoted attribute.
  HtmlWriter& text(std::string_view text);
  HtmlWriter& number(unsigned long long value) { return text(std::to_string(value)); }

  const std::string& html() const { return html_; }
  std::string take() { return std::move(html_); }
  // What is left handed on to the sink; false when the sink refused any of
  // what it was given.
  bool finish();

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  HtmlWriter& handedOn() {
    if (sink_ != nullptr && html_.size() >= kBlock) handOn();
    return *this;
  }
  void handOn();
  std::string html_;
  ByteSink* sink_ = nullptr;
  bool refused_ = false;
};

// Text escaped as HtmlWriter::text escapes it.
std::string escapeHtml(std::string_view text);
