#pragma once

#include <string>
#include <string_view>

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

  HtmlWriter& markup(Markup markup) {
    html_ += markup.text();
    return *this;
  }
  // Text with &, <, >, " and ' as character references: safe in an element
  // and in a quoted attribute.
  HtmlWriter& text(std::string_view text);
  HtmlWriter& number(unsigned long long value) { return text(std::to_string(value)); }

  const std::string& html() const { return html_; }
  std::string take() { return std::move(html_); }

 private:
  std::string html_;
};

// Text escaped as HtmlWriter::text escapes it.
std::string escapeHtml(std::string_view text);
