/*
 * Escapes text into a buffer and, given a sink, passes the buffer on in blocks, remembering a
 * refusal until finish() reports it.
 */
#include "check/html_writer.h"

#include "output/byte_sink.h"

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
  return handedOn();
}

void HtmlWriter::handOn() {
  // After a refusal nothing more is written, but the buffer is still emptied, so it does not grow.
  if (!refused_ && !html_.empty()) refused_ = !sink_->write(html_.data(), html_.size());
  html_.clear();
}

bool HtmlWriter::finish() {
  if (sink_ != nullptr) handOn();
  return !refused_;
}

std::string escapeHtml(std::string_view text) {
  HtmlWriter writer;
  writer.text(text);
  return writer.take();
}
