#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <zlib.h>

#include "output/byte_sink.h"

// The bytes written, deflated in gzip's format as they come (zlib, at its
// fastest level), so that a page of megabytes is kept in a tenth of them
// and never whole: the review page, which a browser inflates itself.
class GzipSink : public ByteSink {
 public:
  GzipSink();
  ~GzipSink() override;
  GzipSink(const GzipSink&) = delete;
  GzipSink& operator=(const GzipSink&) = delete;

  bool write(const char* data, std::size_t size) override;
  // Ends the stream; bytes() is then whole.
  bool close() override;
  bool isOpen() const override { return open_; }

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  bool deflateSome(const char* data, std::size_t size, int flush);
  z_stream stream_{};
  bool open_ = false;
  bool ended_ = false;
  std::string bytes_;
};

// A gzip stream's bytes inflated into text; false when they are not one,
// whole.
bool gunzip(std::string_view bytes, std::string& text);

// Whether an Accept-Encoding header's value takes gzip: a coding of that
// name, or "*", without q=0.
bool acceptsGzip(std::string_view acceptEncoding);
