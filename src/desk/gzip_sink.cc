/*
 * Compresses bytes into a gzip stream held in memory, and offers the reverse and the check whether
 * a client takes gzip. A GzipSink is opened by its constructor, fed through write() and ended by
 * close(); both go through deflateSome(), which appends its output to one growing string. That
 * string is a full gzip stream only after a successful close(), and later writes are refused.
 */
#include "desk/gzip_sink.h"

#include <cctype>

namespace {

// 15 asks for zlib's largest window, 32 KB; adding 16 selects the gzip wrapper in place of zlib's
// own.
constexpr int kGzipWindow = 15 + 16;  // zlib's window, with gzip's header and trailer

}  // namespace

GzipSink::GzipSink() {
  open_ = deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

GzipSink::~GzipSink() {
  if (open_) deflateEnd(&stream_);
}

bool GzipSink::deflateSome(const char* data, std::size_t size, int flush) {
  char block[1 << 16];
  // zlib counts in uInt: a larger piece is given in parts.
  do {
    const std::size_t piece = size > (1u << 30) ? (1u << 30) : size;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(piece);
    // The caller's flush goes with the last part only: Z_FINISH on an earlier one would end the
    // stream with data still to come.
    const int pieceFlush = piece == size ? flush : Z_NO_FLUSH;
    int result = Z_OK;
    // A full block means more output may be waiting, so deflate is called again; with Z_FINISH the
    // loop goes on until the trailer is out.
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(block);
      stream_.avail_out = sizeof block;
      result = deflate(&stream_, pieceFlush);
      if (result == Z_STREAM_ERROR) return false;
      bytes_.append(block, sizeof block - stream_.avail_out);
    } while (stream_.avail_out == 0 || (pieceFlush == Z_FINISH && result != Z_STREAM_END));
    data += piece;
    size -= piece;
  } while (size > 0);
  return true;
}

bool GzipSink::write(const char* data, std::size_t size) {
  if (!open_ || ended_) return false;
  return size == 0 || deflateSome(data, size, Z_NO_FLUSH);
}

bool GzipSink::close() {
  if (!open_) return false;
  if (ended_) return true;
  ended_ = true;
  return deflateSome("", 0, Z_FINISH);
}

bool gunzip(std::string_view bytes, std::string& text) {
  text.clear();
  if (bytes.size() > 0xFFFFFFFFu) return false;  // more than zlib counts in one go: no page of ours
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  char block[1 << 16];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(block);
    stream.avail_out = sizeof block;
    result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_OK || result == Z_STREAM_END) text.append(block, sizeof block - stream.avail_out);
    if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // cut short
  }
  // Bytes left after the stream's end make the result false too, so a second stream appended to
  // the first is not accepted.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) text.clear();
  return whole;
}

bool acceptsGzip(std::string_view value) {
  std::size_t at = 0;
  while (at < value.size()) {
    std::size_t end = value.find(',', at);
    if (end == std::string_view::npos) end = value.size();
    // The coding and its parameters, without blanks, in lower case.
    std::string item;
    for (const char c : value.substr(at, end - at)) {
      if (c != ' ' && c != '\t') item += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    at = end + 1;
    const std::size_t semicolon = item.find(';');
    const std::string name = item.substr(0, semicolon);
    if (name != "gzip" && name != "x-gzip" && name != "*") continue;
    // q=0 (0.0, 0.00, 0.000) refuses the coding.
    const std::string parameters = semicolon == std::string::npos ? "" : item.substr(semicolon + 1);
    // "gzip;q=0.5" is taken, since the search after "q=" finds the 5; "gzip;q=0.0" has only zeros
    // and dots there and is refused.
    const bool refused = parameters.size() > 2 && parameters.compare(0, 2, "q=") == 0 &&
                         parameters.find_first_not_of("0.", 2) == std::string::npos;
    if (!refused) return true;
  }
  return false;
}
