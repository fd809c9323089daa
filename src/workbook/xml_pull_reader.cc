/*
 * Splits a stream of bytes into XML tokens over one sliding buffer. next() sends markup to
 * readMarkup() and readStartTag() and takes the rest as text; both sides pull bytes through
 * fill(), which drops what lies before pos_ and appends a block. Since that moves the buffer,
 * positions inside an unfinished token are kept as offsets from pos_, and views are made once the
 * token is whole. Nesting is followed by a depth count, and the first error stays for later calls
 * of next().
 */
#include "workbook/xml_pull_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 18;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allSpace(std::string_view text) {
  return std::all_of(text.begin(), text.end(), isSpace);
}

// The caller has ruled out surrogates and codes above 0x10FFFF, so four bytes are enough. For
// 0x20AC the third branch gives E2 82 AC.
void appendUtf8(std::uint32_t code, std::string& into) {
  if (code < 0x80) {
    into += static_cast<char>(code);
  } else if (code < 0x800) {
    into += static_cast<char>(0xC0 | code >> 6);
    into += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    into += static_cast<char>(0xE0 | code >> 12);
    into += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    into += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    into += static_cast<char>(0xF0 | code >> 18);
    into += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    into += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    into += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::size_t XmlTextInput::read(char* into, std::size_t capacity) {
  const std::size_t size = std::min(capacity, text_.size());
  std::memcpy(into, text_.data(), size);
  text_.remove_prefix(size);
  return size;
}

// Bytes already held are stepped over, the others read and dropped. With 60 bytes held, pos_ 40,
// consumed_ 1000 and offset 1200, 160 are left to pass: consumed_ becomes 1100, then 1200 after
// 100 more are read.
bool XmlPullReader::skipTo(std::uint64_t offset) {
  if (error_ != XmlError::kNone || offset < origin_ + consumed_ + pos_) return false;
  std::uint64_t left = offset - (origin_ + consumed_ + pos_);
  const std::size_t held = buffer_.size() - pos_;
  if (left <= held) {
    pos_ += static_cast<std::size_t>(left);
  } else {
    consumed_ += buffer_.size();
    left -= held;
    buffer_.clear();
    pos_ = 0;
    char block[1 << 16];
    while (left > 0) {
      const std::size_t got = input_.read(block, static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof block)));
      if (got == 0) return false;
      consumed_ += got;
      left -= got;
    }
  }
  // The element at offset now counts as a root, so a start tag following its end would be refused
  // as a second one; the caller stops at that end.
  depth_ = 0;
  rootSeen_ = false;
  pendingEnd_ = false;
  return true;
}

std::string_view localName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Invalidates views and pointers into buffer_, while offsets from pos_ still hold, as the bytes
// and pos_ move together. An empty read is remembered, so the input is not asked again.
bool XmlPullReader::fill() {
  if (inputEnded_) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    consumed_ += pos_;
    pos_ = 0;
  }
  const std::size_t had = buffer_.size();
  buffer_.resize(had + kBlock);
  const std::size_t got = input_.read(buffer_.data() + had, kBlock);
  buffer_.resize(had + got);
  if (got == 0) inputEnded_ = true;
  return got > 0;
}

bool XmlPullReader::ensure(std::size_t size) {
  while (buffer_.size() - pos_ < size) {
    if (!fill()) return false;
  }
  return true;
}

std::size_t XmlPullReader::scan(char c, std::size_t from) {
  for (;;) {
    // Fetched anew on each round, because fill() may have moved the buffer.
    const char* data = buffer_.data() + pos_;
    const std::size_t have = buffer_.size() - pos_;
    for (std::size_t i = from; i < have; ++i) {
      if (data[i] == c) return i;
    }
    // npos has two causes, a token too long or the input's end; callers tell them apart by the
    // number of bytes held.
    if (have > kLongestToken) return std::string::npos;
    from = have;
    if (!fill()) return std::string::npos;
  }
}

std::size_t XmlPullReader::find(std::string_view terminator, std::size_t from) {
  for (;;) {
    const std::size_t at = buffer_.find(terminator, pos_ + from);
    if (at != std::string::npos) return at - pos_;
    const std::size_t have = buffer_.size() - pos_;
    if (have > kLongestToken) return std::string::npos;
    // Goes back by one byte less than the terminator, which may be split between two blocks: with
    // 10 bytes held and "-->" sought, the search resumes at 8, where "--" may stand.
    from = have >= terminator.size() ? have - terminator.size() + 1 : 0;
    if (!fill()) return std::string::npos;
  }
}

// One pass, whose output is not looked at again: "&amp;lt;" gives the text "&lt;", not "<". On an
// error, into keeps what was appended before it.
XmlError XmlPullReader::decode(std::string_view raw, std::string& into) {
  std::size_t at = 0;
  while (at < raw.size()) {
    const std::size_t amp = raw.find('&', at);
    if (amp == std::string_view::npos) {
      into.append(raw.substr(at));
      break;
    }
    into.append(raw.substr(at, amp - at));
    const std::size_t semicolon = raw.find(';', amp);
    if (semicolon == std::string_view::npos) return XmlError::kMalformed;
    const std::string_view entity = raw.substr(amp + 1, semicolon - amp - 1);
    if (entity == "lt") {
      into += '<';
    } else if (entity == "gt") {
      into += '>';
    } else if (entity == "amp") {
      into += '&';
    } else if (entity == "quot") {
      into += '"';
    } else if (entity == "apos") {
      into += '\'';
    } else if (entity.size() >= 2 && entity[0] == '#') {
      const bool hex = entity[1] == 'x';
      std::uint32_t code = 0;
      const std::string_view digits = entity.substr(hex ? 2 : 1);
      // Eight digits, decimal or hexadecimal, fit in 32 bits, so code cannot wrap before its range
      // is checked. "&#x41;" gives 4 * 16 + 1 = 65, "A".
      if (digits.empty() || digits.size() > 8) return XmlError::kMalformed;
      for (char c : digits) {
        int value = c >= '0' && c <= '9' ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (value < 0) return XmlError::kMalformed;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
      }
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return XmlError::kMalformed;
      appendUtf8(code, into);
    } else {
      return XmlError::kEntity;
    }
    at = semicolon + 1;
  }
  return XmlError::kNone;
}

// An attribute with an empty value gives an empty view, not nullopt. If a name is repeated, the
// first one counts.
std::optional<std::string_view> XmlPullReader::attribute(std::string_view name) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.name != name) continue;
    if (!attribute.decoded) return attribute.raw;
    return std::string_view(values_).substr(attribute.begin, attribute.size);
  }
  return std::nullopt;
}

// Takes the first match in the tag's order, so "id" finds either id or r:id, whichever is written
// first.
std::optional<std::string_view> XmlPullReader::attributeByLocalName(std::string_view local) const {
  for (const Attribute& attribute : attributes_) {
    if (localName(attribute.name) == local) return this->attribute(attribute.name);
  }
  return std::nullopt;
}

XmlToken XmlPullReader::next() {
  if (error_ != XmlError::kNone) return XmlToken::kError;
  // The second half of an empty element such as <a/>: name_ still holds the start tag's name, and
  // the depth that tag added is taken back.
  if (pendingEnd_) {
    pendingEnd_ = false;
    --depth_;
    return XmlToken::kEnd;
  }
  for (;;) {
    if (pos_ == buffer_.size() && !fill()) {
      // The input may end only after the root has been closed; an empty or cut off document is
      // malformed.
      if (depth_ == 0 && rootSeen_) return XmlToken::kDone;
      return fail(XmlError::kMalformed);
    }
    if (buffer_[pos_] == '<') {
      tokenStart_ = consumed_ + pos_;
      const XmlToken token = readMarkup();
      if (token == XmlToken::kDone) continue;  // a comment or instruction, passed over
      return token;
    }
    // A comment or CDATA section also ends a text here, so one element's text may come as several
    // kText tokens.
    std::size_t end = scan('<', 0);
    if (end == std::string::npos) {
      if (buffer_.size() - pos_ > kLongestToken) return fail(XmlError::kTokenTooLong);
      // The input ended without another '<': the rest is given as text, and inside an element the
      // next call then finds the document cut off.
      end = buffer_.size() - pos_;
    }
    const std::string_view raw(buffer_.data() + pos_, end);
    // Moving pos_ leaves raw intact, as the bytes stay in place until fill() is called.
    pos_ += end;
    // Outside the root, blanks alone are allowed, and they give no token.
    if (depth_ == 0) {
      if (!allSpace(raw)) return fail(XmlError::kMalformed);
      continue;
    }
    // Text without references is given straight from the buffer, sparing a copy.
    if (raw.find('&') == std::string_view::npos) {
      text_ = raw;
    } else {
      decodedText_.clear();
      if (XmlError error = decode(raw, decodedText_); error != XmlError::kNone) return fail(error);
      text_ = decodedText_;
    }
    return XmlToken::kText;
  }
}

// Reads the markup at pos_; kDone for one passed over.
XmlToken XmlPullReader::readMarkup() {
  if (!ensure(2)) return fail(XmlError::kMalformed);
  const char second = buffer_[pos_ + 1];
  if (second == '/') {
    const std::size_t at = scan('>', 2);
    if (at == std::string::npos || depth_ == 0) return fail(XmlError::kMalformed);
    std::string_view tagName(buffer_.data() + pos_ + 2, at - 2);
    while (!tagName.empty() && isSpace(tagName.back())) tagName.remove_suffix(1);
    name_ = tagName;
    pos_ += at + 1;
    --depth_;
    return XmlToken::kEnd;
  }
  if (second != '?' && second != '!') return readStartTag();
  // Nine bytes tell "<![CDATA[" and "<!DOCTYPE" apart. The result is not needed: near the input's
  // end, head is just shorter and the prefix tests still work.
  ensure(9);
  const std::string_view head(buffer_.data() + pos_, std::min<std::size_t>(9, buffer_.size() - pos_));
  auto skipTo = [&](std::string_view terminator, std::size_t from) -> std::size_t {
    const std::size_t at = find(terminator, from);
    if (at == std::string::npos) return at;
    return at + terminator.size();
  };
  if (head.starts_with("<?") || head.starts_with("<!--")) {
    const bool comment = head.starts_with("<!--");
    // The search starts behind the opening characters, and end lies behind the terminator.
    const std::size_t end = skipTo(comment ? "-->" : "?>", comment ? 4 : 2);
    if (end == std::string::npos) return fail(buffer_.size() - pos_ > kLongestToken ? XmlError::kTokenTooLong
                                                                                     : XmlError::kMalformed);
    pos_ += end;
    return XmlToken::kDone;
  }
  if (head.starts_with("<![CDATA[")) {
    const std::size_t at = find("]]>", 9);
    if (at == std::string::npos || depth_ == 0) return fail(XmlError::kMalformed);
    // Taken as written: within CDATA an '&' begins no reference, so decode() is not called.
    text_ = std::string_view(buffer_.data() + pos_ + 9, at - 9);
    pos_ += at + 3;
    return XmlToken::kText;
  }
  if (head.starts_with("<!")) return fail(head.starts_with("<!DOCTYPE") ? XmlError::kDtd : XmlError::kMalformed);
  if (head.starts_with("</")) {
    const std::size_t at = find(">", 2);
    if (at == std::string::npos || depth_ == 0) return fail(XmlError::kMalformed);
    std::string_view tagName(buffer_.data() + pos_ + 2, at - 2);
    while (!tagName.empty() && isSpace(tagName.back())) tagName.remove_suffix(1);
    name_ = tagName;
    pos_ += at + 1;
    --depth_;
    return XmlToken::kEnd;
  }
  return readStartTag();
}

XmlToken XmlPullReader::readStartTag() {
  if (depth_ == 0 && rootSeen_) return fail(XmlError::kMalformed);
  // One pass over the tag: its name, then each attribute, a byte at a time
  // (memchr's calls on such short runs were a fifth of reading a sheet). A
  // '>' inside a quoted value is the value's.
  std::size_t i = 1;
  // Gives -1 at the input's end or past kLongestToken. Going through unsigned char keeps the byte
  // 0xFF from looking like that -1.
  auto byte = [&](std::size_t at) -> int {
    if (pos_ + at >= buffer_.size() && (at > kLongestToken || !fill())) return -1;
    return static_cast<unsigned char>(buffer_[pos_ + at]);
  };
  auto failAt = [&](std::size_t at) { return fail(at > kLongestToken ? XmlError::kTokenTooLong : XmlError::kMalformed); };
  int c = byte(i);
  while (c >= 0 && c != '>' && c != '/' && !isSpace(static_cast<char>(c))) c = byte(++i);
  // i is still 1 when no name follows the '<', as in "<>" or "< a>".
  if (c < 0 || i == 1) return failAt(i);
  const std::size_t nameEnd = i;
  spans_.clear();
  bool empty = false;
  for (;;) {
    while (c >= 0 && isSpace(static_cast<char>(c))) c = byte(++i);
    if (c < 0) return failAt(i);
    if (c == '>') break;
    if (c == '/') {
      if (byte(i + 1) != '>') return fail(XmlError::kMalformed);
      empty = true;
      ++i;
      break;
    }
    const std::size_t nameBegin = i;
    while (c >= 0 && c != '=' && c != '>' && c != '/' && !isSpace(static_cast<char>(c))) c = byte(++i);
    const std::size_t attributeEnd = i;
    while (c >= 0 && isSpace(static_cast<char>(c))) c = byte(++i);
    if (c != '=' || attributeEnd == nameBegin) return failAt(i);
    c = byte(++i);
    while (c >= 0 && isSpace(static_cast<char>(c))) c = byte(++i);
    if (c != '"' && c != '\'') return failAt(i);
    const int quote = c;
    const std::size_t valueBegin = i + 1;
    // A '<' stops the value as the end of input does, and both fail the test for the closing
    // quote.
    c = byte(++i);
    while (c >= 0 && c != quote && c != '<') c = byte(++i);
    if (c != quote) return failAt(i);
    // Offsets, since reading a later attribute may move the buffer. In <c r="A1"> the span of r is
    // 3, 4, 6, 8, the ends being exclusive.
    spans_.push_back({nameBegin, attributeEnd, valueBegin, i});
    c = byte(++i);
    // Attributes need a blank between them: a="1"b="2" is refused.
    if (c >= 0 && c != '>' && c != '/' && !isSpace(static_cast<char>(c))) return fail(XmlError::kMalformed);
  }
  // The whole tag is in the buffer now: its views.
  const char* tag = buffer_.data() + pos_;
  name_ = std::string_view(tag + 1, nameEnd - 1);
  attributes_.clear();
  values_.clear();
  for (const Span& span : spans_) {
    const std::string_view attributeName(tag + span.nameBegin, span.nameEnd - span.nameBegin);
    const std::string_view raw(tag + span.valueBegin, span.valueEnd - span.valueBegin);
    if (std::memchr(raw.data(), '&', raw.size()) == nullptr) {
      attributes_.push_back({attributeName, raw, 0, 0, false});
    } else {
      const std::size_t begin = values_.size();
      if (XmlError error = decode(raw, values_); error != XmlError::kNone) return fail(error);
      // Kept as a position in values_, not a view, because decoding a later attribute may
      // reallocate that string.
      attributes_.push_back({attributeName, {}, begin, values_.size() - begin, true});
    }
  }
  // i is at the '>' for both kinds of tag. Until here pos_ has stayed at the '<', so after a
  // refused tag offset() tells where the tag began.
  pos_ += i + 1;
  rootSeen_ = true;
  ++depth_;
  // An empty element has its depth raised too; the next call of next() gives its kEnd and lowers
  // it.
  pendingEnd_ = empty;
  return XmlToken::kStart;
}
