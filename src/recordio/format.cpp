#include "format.hpp"

#include <cctype>
#include <cstddef>
#include <utility>

namespace helium::recordio::detail {

namespace {

// Widths, decimals, counts and repeats above this are refused: no format of the program
// comes near, and it bounds the size of what a malformed text can ask for.
constexpr int largestNumber = 1000;

class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  std::vector<FormatItem> parse() {
    if (nextNonBlank() != '(') fail("it does not begin with '('");
    ++position_;
    std::vector<FormatItem> items;
    for (;;) {
      const char c = nextNonBlank();
      if (c == '\0') fail("it has no closing ')'");
      if (c == ')') {
        ++position_;
        if (nextNonBlank() != '\0') fail("text follows the closing ')'");
        return items;
      }
      if (c == ',') {
        ++position_;
      } else if (c == '/') {
        ++position_;
        items.push_back({FormatItem::Kind::slash, {}, 0, {}});
      } else if (c == '\'') {
        ++position_;
        items.push_back({FormatItem::Kind::text, quotedText(), 0, {}});
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        const int count = number();
        const char letter = upper(nextNonBlank());
        if (letter == 'X') {
          ++position_;
          if (count < 1) fail("a blank count is zero");
          items.push_back({FormatItem::Kind::blanks, {}, count, {}});
        } else {
          appendField(items, count);
        }
      } else {
        appendField(items, 1);
      }
    }
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw FormatError("malformed format text \"" + std::string(text_) + "\": " + why);
  }

  static char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }

  // The next character that is not a blank, or '\0' at the end of the text.
  char nextNonBlank() {
    while (position_ < text_.size() && text_[position_] == ' ') ++position_;
    return position_ < text_.size() ? text_[position_] : '\0';
  }

  int number() {
    if (!std::isdigit(static_cast<unsigned char>(nextNonBlank()))) fail("a number is missing");
    int value = 0;
    while (std::isdigit(static_cast<unsigned char>(nextNonBlank()))) {
      value = value * 10 + (text_[position_] - '0');
      if (value > largestNumber) fail("a number is too large");
      ++position_;
    }
    return value;
  }

  std::string quotedText() {
    std::string result;
    for (;;) {
      if (position_ >= text_.size()) fail("a quoted text is not closed");
      const char c = text_[position_++];
      if (c != '\'') {
        result.push_back(c);
      } else if (position_ < text_.size() && text_[position_] == '\'') {
        result.push_back('\'');  // a doubled apostrophe stands for one
        ++position_;
      } else {
        return result;
      }
    }
  }

  void appendField(std::vector<FormatItem>& items, int repeat) {
    FieldDescriptor field;
    // A count may end the text ("(5"): there is no item to name then.
    nextNonBlank();
    if (position_ >= text_.size()) fail("it has no closing ')'");
    field.kind = upper(nextNonBlank());
    if (field.kind != 'F' && field.kind != 'E' && field.kind != 'D' && field.kind != 'I') {
      fail(std::string("unknown item at '") + text_[position_] + "'");
    }
    ++position_;
    field.width = number();
    if (field.width < 1) fail("a field width is zero");
    if (field.kind != 'I') {
      if (nextNonBlank() != '.') fail("a field has no decimals");
      ++position_;
      field.decimals = number();
    }
    if (repeat < 1) fail("a repeat count is zero");
    for (int i = 0; i < repeat; ++i) items.push_back({FormatItem::Kind::field, {}, 0, field});
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

ParsedFormat parseFormat(std::string_view formatText) {
  ParsedFormat format{FormatParser(formatText).parse()};
  for (const FormatItem& item : format.items) {
    format.hasField = format.hasField || item.kind == FormatItem::Kind::field;
    format.hasText = format.hasText || item.kind == FormatItem::Kind::text;
    switch (item.kind) {
      case FormatItem::Kind::text:
        format.passLength += item.text.size();
        break;
      case FormatItem::Kind::blanks:
        format.passLength += static_cast<std::size_t>(item.count);
        break;
      case FormatItem::Kind::field:
        format.passLength +=
            static_cast<std::size_t>(item.field.width) + (item.field.kind == 'I' ? 1 : 0);
        break;
      case FormatItem::Kind::slash:
        break;
    }
  }
  return format;
}

namespace {

// The program has a few dozen format texts; more distinct texts than this replace the kept
// ones in turn. Texts longer than the bound (none of the program's) are parsed at each call,
// so that odd input cannot make the cache hold much memory.
constexpr std::size_t keptFormatCount = 64;
constexpr std::size_t longestKeptText = 2048;

struct KeptFormat {
  std::string text;
  ParsedFormat format;
};

struct FormatCache {
  std::vector<KeptFormat> kept;
  std::size_t lastFound = 0;     // a table repeats one text line after line
  std::size_t nextReplaced = 0;  // once full, entries are replaced in turn
  ParsedFormat unkept;           // the parse of the last text too long to keep
};

}  // namespace

const ParsedFormat& cachedParseOf(std::string_view formatText) {
  thread_local FormatCache cache;
  std::vector<KeptFormat>& kept = cache.kept;
  if (cache.lastFound < kept.size() && kept[cache.lastFound].text == formatText) {
    return kept[cache.lastFound].format;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].text == formatText) {
      cache.lastFound = i;
      return kept[i].format;
    }
  }
  ParsedFormat parsed = parseFormat(formatText);
  if (formatText.size() > longestKeptText) {
    cache.unkept = std::move(parsed);
    return cache.unkept;
  }
  std::size_t slot = kept.size();
  if (slot < keptFormatCount) {
    kept.push_back({std::string(formatText), std::move(parsed)});
  } else {
    slot = cache.nextReplaced;
    cache.nextReplaced = (slot + 1) % keptFormatCount;
    kept[slot] = {std::string(formatText), std::move(parsed)};
  }
  cache.lastFound = slot;
  return kept[slot].format;
}

}  // namespace helium::recordio::detail
