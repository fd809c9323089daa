#include "workbook/xml_pull_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 18;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allSpace(std::string_view text) {
  return std::all_of(text.begin(), text.end(), isSpace);
}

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

std::string_view localName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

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

std::size_t XmlPullReader::find(std::string_view terminator, std::size_t from) {
  for (;;) {
    const std::size_t at = buffer_.find(terminator, pos_ + from);
    if (at != std::string::npos) return at - pos_;
    const std::size_t have = buffer_.size() - pos_;
    if (have > kLongestToken) return std::string::npos;
    from = have >= terminator.size() ? have - terminator.size() + 1 : 0;
    if (!fill()) return std::string::npos;
  }
}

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

std::optional<std::string_view> XmlPullReader::attribute(std::string_view name) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.name != name) continue;
    if (!attribute.decoded) return attribute.raw;
    return std::string_view(values_).substr(attribute.begin, attribute.size);
  }
  return std::nullopt;
}

XmlToken XmlPullReader::next() {
  if (error_ != XmlError::kNone) return XmlToken::kError;
  if (pendingEnd_) {
    pendingEnd_ = false;
    --depth_;
    return XmlToken::kEnd;
  }
  for (;;) {
    if (pos_ == buffer_.size() && !fill()) {
      if (depth_ == 0 && rootSeen_) return XmlToken::kDone;
      return fail(XmlError::kMalformed);
    }
    if (buffer_[pos_] == '<') {
      const XmlToken token = readMarkup();
      if (token == XmlToken::kDone) continue;  // a comment or instruction, passed over
      return token;
    }
    std::size_t end = find("<", 0);
    if (end == std::string::npos) {
      if (buffer_.size() - pos_ > kLongestToken) return fail(XmlError::kTokenTooLong);
      end = buffer_.size() - pos_;
    }
    const std::string_view raw(buffer_.data() + pos_, end);
    pos_ += end;
    if (depth_ == 0) {
      if (!allSpace(raw)) return fail(XmlError::kMalformed);
      continue;
    }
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
  ensure(9);
  const std::string_view head(buffer_.data() + pos_, std::min<std::size_t>(9, buffer_.size() - pos_));
  auto skipTo = [&](std::string_view terminator, std::size_t from) -> std::size_t {
    const std::size_t at = find(terminator, from);
    if (at == std::string::npos) return at;
    return at + terminator.size();
  };
  if (head.starts_with("<?") || head.starts_with("<!--")) {
    const bool comment = head.starts_with("<!--");
    const std::size_t end = skipTo(comment ? "-->" : "?>", comment ? 4 : 2);
    if (end == std::string::npos) return fail(buffer_.size() - pos_ > kLongestToken ? XmlError::kTokenTooLong
                                                                                     : XmlError::kMalformed);
    pos_ += end;
    return XmlToken::kDone;
  }
  if (head.starts_with("<![CDATA[")) {
    const std::size_t at = find("]]>", 9);
    if (at == std::string::npos || depth_ == 0) return fail(XmlError::kMalformed);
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
  // The tag's end: the first '>' outside quotes, found a quoted value at a
  // time with memchr (a byte at a time was a tenth of reading a sheet).
  std::size_t at = 1;
  for (;;) {
    std::size_t close = find(">", at);
    if (close == std::string::npos) {
      return fail(buffer_.size() - pos_ > kLongestToken ? XmlError::kTokenTooLong : XmlError::kMalformed);
    }
    // The quoted values between at and close: one that runs past close holds it.
    const char* begin = buffer_.data() + pos_;
    bool inside = false;
    for (std::size_t i = at; i < close;) {
      const char* quote = static_cast<const char*>(std::memchr(begin + i, '"', close - i));
      const char* apostrophe = static_cast<const char*>(std::memchr(begin + i, '\'', close - i));
      if (quote == nullptr || (apostrophe != nullptr && apostrophe < quote)) quote = apostrophe;
      if (quote == nullptr) break;
      const std::size_t open = static_cast<std::size_t>(quote - begin);
      const char mark[1] = {*quote};
      const std::size_t end = find(std::string_view(mark, 1), open + 1);
      if (end == std::string::npos) return fail(XmlError::kMalformed);
      begin = buffer_.data() + pos_;  // find may have moved the buffer
      if (end > close) {
        inside = true;
        at = end + 1;
        break;
      }
      i = end + 1;
    }
    if (!inside) {
      at = close;
      break;
    }
  }
  std::string_view tag(buffer_.data() + pos_ + 1, at - 1);
  pos_ += at + 1;
  const bool empty = !tag.empty() && tag.back() == '/';
  if (empty) tag.remove_suffix(1);
  std::size_t i = 0;
  while (i < tag.size() && !isSpace(tag[i])) ++i;
  if (i == 0) return fail(XmlError::kMalformed);
  name_ = tag.substr(0, i);
  attributes_.clear();
  values_.clear();
  for (;;) {
    while (i < tag.size() && isSpace(tag[i])) ++i;
    if (i == tag.size()) break;
    const std::size_t nameBegin = i;
    while (i < tag.size() && tag[i] != '=' && !isSpace(tag[i])) ++i;
    const std::string_view attributeName = tag.substr(nameBegin, i - nameBegin);
    while (i < tag.size() && isSpace(tag[i])) ++i;
    if (attributeName.empty() || i == tag.size() || tag[i] != '=') return fail(XmlError::kMalformed);
    ++i;
    while (i < tag.size() && isSpace(tag[i])) ++i;
    if (i == tag.size() || (tag[i] != '"' && tag[i] != '\'')) return fail(XmlError::kMalformed);
    const std::size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) return fail(XmlError::kMalformed);
    const std::string_view raw = tag.substr(i + 1, close - i - 1);
    if (raw.find('<') != std::string_view::npos) return fail(XmlError::kMalformed);
    i = close + 1;
    if (raw.find('&') == std::string_view::npos) {
      attributes_.push_back({attributeName, raw, 0, 0, false});
    } else {
      const std::size_t begin = values_.size();
      if (XmlError error = decode(raw, values_); error != XmlError::kNone) return fail(error);
      attributes_.push_back({attributeName, {}, begin, values_.size() - begin, true});
    }
    if (i < tag.size() && !isSpace(tag[i])) return fail(XmlError::kMalformed);
  }
  rootSeen_ = true;
  ++depth_;
  pendingEnd_ = empty;
  return XmlToken::kStart;
}
