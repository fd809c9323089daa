#include "check/html_writer.h"

HtmlWriter& HtmlWriter::text(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        html_ += "&amp;";
        break;
      case '<':
        html_ += "&lt;";
        break;
      case '>':
        html_ += "&gt;";
        break;
      case '"':
        html_ += "&quot;";
        break;
      case '\'':
        html_ += "&#39;";
        break;
      default:
        html_ += c;
    }
  }
  return *this;
}

std::string escapeHtml(std::string_view text) {
  HtmlWriter writer;
  writer.text(text);
  return writer.take();
}
