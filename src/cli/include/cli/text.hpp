#pragma once
// Text made safe for where it is written: the terminal, a CSV field, a JSON string. Whatever
// bytes come in (a batch line, an argument, a file name), what comes out is valid UTF-8 with
// no control character, so no output can be cut, garbled or made to steer a terminal.

#include <string>
#include <string_view>

namespace helium::cli {

// `bytes` as printable UTF-8: each control character (U+0000-U+001F, U+007F-U+009F) and each
// byte that is not part of valid UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included) shown as \xHH, its bytes in hexadecimal; everything else kept as it is.
// Printable text comes back unchanged, so the function may be applied twice.
std::string terminalText(std::string_view bytes);

// One CSV field of `text` made printable (terminalText): quoted, with quotes doubled, when it
// holds a comma or a quote. A field never holds a line end, so each row is one line.
std::string csvField(std::string_view text);

// A JSON string of `text` made printable (terminalText): quoted, with quote and backslash
// escaped.
std::string jsonString(std::string_view text);

}  // namespace helium::cli
