// The one canonical text form of the JSON asset files (scenes, templates, materials, animator
// controllers, game.json): two-space indent, a value on one line when it fits in 110 columns,
// keys in the order the author wrote them, whole numbers as written and other numbers in the
// shortest text that reads back as the same 32-bit float (the engine's precision), so that no
// "-0.30000000000000004" survives an edit. Line comments are kept, each before the member or
// element it stood before.
#pragma once

#include <stdexcept>
#include <string>

namespace assetfmt {

/// A file that is not JSON with line comments; the text names the line and column.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The canonical form of a file's text. Throws FormatError on text that is not JSON, and also if
/// the canonical form would not read back as the same values (a fault of this tool, never of the
/// file), so that a --fix never changes what a scene builds.
std::string canonical(const std::string& text);

/// The shortest decimal text that reads back as the same 32-bit float as `raw` (a JSON number
/// with a fraction or an exponent). It keeps a fraction or exponent, so it stays a non-integer
/// JSON number; `raw` is returned as it is where a float cannot hold it (under- or overflow).
std::string shortestFloat(const std::string& raw);

}  // namespace assetfmt
