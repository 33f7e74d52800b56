/*
 * Two independent readers that load a whole file into memory and throw std::runtime_error when it
 * cannot be opened. The table reader keeps each cell as text and converts it when a test asks for
 * a number. The JSON reader walks the text once by recursive descent, with one position shared by
 * its methods, and returns a tree of values that own their contents.
 */
#pragma once
// Readers of the reference equation's data files for the tests: a comma-separated table with a
// header row (lines starting with '#' skipped) by column name, and a minimal JSON reader, enough
// for the coefficient file (objects, arrays, numbers, strings, no escapes beyond \").

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace helium::test_support {

inline const std::filesystem::path referenceDataFolder =
    std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "reference";

struct CsvTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;

  // With a repeated name the first column wins.
  std::size_t columnOf(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] == name) return i;
    }
    throw std::runtime_error("no column " + name);
  }
  // The number in `column` of `row`; NaN where the field is empty.
  double number(std::size_t row, const std::string& column) const {
    const std::string& field = rows.at(row).at(columnOf(column));
    // stod throws on text that does not start with a number, but ignores anything after the
    // number.
    return field.empty() ? std::nan("") : std::stod(field);
  }
  const std::string& text(std::size_t row, const std::string& column) const {
    return rows.at(row).at(columnOf(column));
  }
};

// Quotes have no special meaning here, so a comma inside them still splits the field.
inline std::vector<std::string> splitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline yields no field after a final comma, so it is added here: "a,b," gives a, b and an
  // empty third field.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// The rows of every file in `paths` (all with the same header), in order.
inline CsvTable readCsvTables(const std::vector<std::filesystem::path>& paths) {
  CsvTable table;
  for (const auto& path : paths) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      // Done before the test for an empty line, so that a line holding just CR is skipped too.
      if (!line.empty() && line.back() == '\r') line.pop_back();  // some copies end lines in CRLF
      if (line.empty() || line.front() == '#') continue;
      if (header) {
        // Each file's header replaces the one before, which is why the files must share the same
        // columns.
        table.columns = splitCsvLine(line);
        header = false;
        continue;
      }
      auto fields = splitCsvLine(line);
      // A short row is filled with empty fields, which number() turns into NaN; surplus fields are
      // dropped.
      fields.resize(table.columns.size());
      table.rows.push_back(std::move(fields));
    }
  }
  return table;
}

// One type stands for each kind of value, and just numbers carry a flag. Asking for a missing
// member or index throws instead of giving a default.
struct JsonValue {
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;              // an array
  std::map<std::string, JsonValue> members;  // an object
  bool isNumber = false;

  const JsonValue& operator[](const std::string& key) const {
    const auto found = members.find(key);
    if (found == members.end()) throw std::runtime_error("no member " + key);
    return found->second;
  }
  const JsonValue& operator[](std::size_t index) const { return items.at(index); }
  double asNumber() const {
    if (!isNumber) throw std::runtime_error("not a number");
    return number;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string text) : text_(std::move(text)) {}
  JsonValue read() {
    JsonValue value = readValue();
    skipSpace();
    if (at_ != text_.size()) throw std::runtime_error("text after the JSON value");
    return value;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Skips white space and returns the next character without consuming it, so callers can choose a
  // branch first; expect() is what moves past it.
  char next() {
    skipSpace();
    if (at_ >= text_.size()) throw std::runtime_error("JSON ends early");
    return text_[at_];
  }
  void expect(char c) {
    if (next() != c) throw std::runtime_error(std::string("expected ") + c);
    ++at_;
  }
  std::string readString() {
    expect('"');
    std::string s;
    while (at_ < text_.size() && text_[at_] != '"') {
      // Drops the backslash and keeps the next character as it is: \" gives a quote, but \n would
      // give the letter n.
      if (text_[at_] == '\\') ++at_;
      s += text_.at(at_++);
    }
    // The loop also stops at the end of the text; an unclosed string then throws here.
    expect('"');
    return s;
  }
  JsonValue readValue() {
    JsonValue value;
    const char c = next();
    if (c == '{') {
      ++at_;
      // The comma operator steps past the closing brace before the value is returned.
      if (next() == '}') return ++at_, value;
      for (;;) {
        std::string key = readString();
        expect(':');
        // A repeated key overwrites the earlier value.
        value.members[key] = readValue();
        if (next() == '}') return ++at_, value;
        expect(',');
      }
    }
    if (c == '[') {
      ++at_;
      if (next() == ']') return ++at_, value;
      for (;;) {
        // After a comma another value must follow, so [1,] throws at the bracket.
        value.items.push_back(readValue());
        if (next() == ']') return ++at_, value;
        expect(',');
      }
    }
    if (c == '"') {
      value.text = readString();
      return value;
    }
    const char* begin = text_.c_str() + at_;
    char* end = nullptr;
    // strtod needs the terminating zero that c_str() provides. The words true, false and null are
    // no numbers and end in the error below.
    value.number = std::strtod(begin, &end);
    if (end == begin) throw std::runtime_error("bad JSON value at " + std::to_string(at_));
    value.isNumber = true;
    // Moves on by the characters used: for -1.5 followed by a comma that is 4, leaving the comma
    // for the caller.
    at_ += static_cast<std::size_t>(end - begin);
    return value;
  }

  std::string text_;
  std::size_t at_ = 0;
};

inline JsonValue readJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return JsonReader(text.str()).read();
}

}  // namespace helium::test_support
