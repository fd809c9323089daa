#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The XML a workbook's parts are written in, read one token at a time from
// a stream of bytes (an entry being unpacked), so that memory holds one
// token, never the document: a sheet of a million rows is read in the
// memory of its longest cell. Why not a DOM (rapidxml) or expat: a DOM holds
// the whole sheet, many times the size of what it says, and expat is not
// built for the Windows programs here; the parts of a workbook are machine
// written in a small, fixed form, which this reads completely:
//
//   document ::= misc* element misc*
//   misc     ::= '<?' ... '?>'  |  '<!--' ... '-->'  |  blanks
//   element  ::= '<' NAME attr* S? '/>'  |  '<' NAME attr* S? '>' content '</' NAME S? '>'
//   attr     ::= S NAME S? '=' S? ('"' [^"<]* '"' | "'" [^'<]* "'")
//   content  ::= (TEXT | element | '<![CDATA[' ... ']]>' | '<?' ... '?>' | '<!--' ... '-->')*
//
// TEXT and attribute values may hold the five predefined entities (&lt;
// &gt; &amp; &quot; &apos;) and character references (&#N; &#xN;), which are
// replaced by what they stand for. There is no DTD: a '<!DOCTYPE' (where an
// entity bomb or an external reference would be declared) and any other
// entity reference are refused, so nothing here expands or fetches anything.
// Names are taken as written, prefix and all (table:table-cell); the
// namespaces they are bound to are not looked up, as every writer of these
// parts binds the usual prefixes (localName serves readers that may meet
// another prefix). A token longer than kLongestToken is refused.

// Where the bytes come from: up to capacity of them into into; 0 at the end
// (or on a failure, which the caller of the source knows of).
class XmlInput {
 public:
  virtual ~XmlInput() = default;
  virtual std::size_t read(char* into, std::size_t capacity) = 0;
};

// A text held in memory, as an XmlInput.
class XmlTextInput : public XmlInput {
 public:
  explicit XmlTextInput(std::string_view text) : text_(text) {}
  std::size_t read(char* into, std::size_t capacity) override;

 private:
  std::string_view text_;
};

enum class XmlToken {
  kStart,  // an element begins: name() and attribute() tell it
  kEnd,    // an element ends (also right after the kStart of an empty one, <a/>)
  kText,   // text or CDATA between tags: text()
  kDone,   // the document has ended
  kError,  // the bytes are not XML of the form above: error() tells how
};

enum class XmlError {
  kNone,
  kMalformed,     // not the grammar above, or cut off
  kDtd,           // a document type declaration
  kEntity,        // an entity reference other than the predefined five
  kTokenTooLong,  // a tag or a text longer than kLongestToken
};

inline constexpr std::size_t kLongestToken = std::size_t{16} << 20;

class XmlPullReader {
 public:
  explicit XmlPullReader(XmlInput& input) : input_(input) {}

  // The next token; after kDone or kError, the same again.
  XmlToken next();

  // Of the last kStart or kEnd: the element's name as written.
  std::string_view name() const { return name_; }
  // Of the last kStart: the value of the attribute named name as written,
  // with its references replaced; nothing when the element has none.
  std::optional<std::string_view> attribute(std::string_view name) const;
  // The same by the name without its prefix (id for r:id), for the rare
  // attribute whose prefix writers choose differently.
  std::optional<std::string_view> attributeByLocalName(std::string_view local) const;
  // Of the last kText: the text with its references replaced.
  std::string_view text() const { return text_; }
  // The views given are valid until the next call of next().

  // Passes over the document's bytes up to offset, unread as XML, and reads
  // on from there as if a document began (at an element's start tag that
  // an earlier reading found there); false when the reader has passed
  // offset already, or the input ends before it.
  bool skipTo(std::uint64_t offset);

  XmlError error() const { return error_; }
  // How many bytes of the document were read up to the last token.
  std::uint64_t offset() const { return origin_ + consumed_ + pos_; }
  // Where the last markup token (a tag) began in the document.
  std::uint64_t tokenOffset() const { return origin_ + tokenStart_; }
  // The input begins this far into the document (a part read from the
  // middle, at an element's start tag), for the offsets told.
  void setOrigin(std::uint64_t origin) { origin_ = origin; }

 private:
  XmlToken fail(XmlError error) {
    error_ = error;
    return XmlToken::kError;
  }
  // Makes sure that the bytes up to and including the first occurrence of
  // terminator at or after from (counted from pos_) are in the buffer; its
  // offset from pos_, or npos at the end of the input or past kLongestToken.
  std::size_t find(std::string_view terminator, std::size_t from);
  // The offset from pos_ of the first c at or after from, reading more
  // input as needed; npos at the end of the input or past kLongestToken.
  std::size_t scan(char c, std::size_t from);
  // At least size bytes from pos_ in the buffer, unless the input ends.
  bool ensure(std::size_t size);
  // Reads more input into the buffer, keeping the bytes from pos_ on.
  bool fill();
  XmlToken readMarkup();
  XmlToken readStartTag();
  // raw with its references replaced, appended to into; the error, or kNone.
  static XmlError decode(std::string_view raw, std::string& into);

  XmlInput& input_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::uint64_t consumed_ = 0;  // bytes dropped from the buffer's front
  std::uint64_t origin_ = 0;
  std::uint64_t tokenStart_ = 0;
  bool inputEnded_ = false;
  bool pendingEnd_ = false;
  bool rootSeen_ = false;
  int depth_ = 0;
  XmlError error_ = XmlError::kNone;

  std::string_view name_;
  std::string_view text_;
  std::string decodedText_;
  struct Attribute {
    std::string_view name;
    std::string_view raw;  // as written, when it holds no reference
    std::size_t begin;     // else its value is values_[begin, begin + size)
    std::size_t size;
    bool decoded;
  };
  std::vector<Attribute> attributes_;
  std::string values_;
  // The last start tag's attributes, as offsets from its first byte.
  struct Span {
    std::size_t nameBegin, nameEnd, valueBegin, valueEnd;
  };
  std::vector<Span> spans_;
};

// name without its prefix: "table-cell" for "table:table-cell".
std::string_view localName(std::string_view name);
