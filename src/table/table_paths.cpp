/*
 * Turns command-line paths into literal ones and compares them. LiteralPath finds the root form
 * (literal, device, server and share, or drive), then hands the rest to AppendResolvedNames, which
 * resolves names the way the system does. FolderOfPath and IsAtOrUnder work only on the results,
 * so both sides of a comparison are already literal.
 */
#include "table/table_paths.h"

#include <cstddef>

#include "table/table_platform.h"

namespace {

bool StartsWith(const Text& text, const char* start) {
  std::size_t at = 0;
  for (; start[at] != 0; ++at) {
    if (at == text.size() || text[at] != static_cast<Char>(start[at])) return false;
  }
  return true;
}

bool IsDriveLetter(Char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The names of `text` from `at` on, between backslashes, as the system
// resolves them in a path that is not literal: "." dropped, ".." taking the
// name before it (never past the root), dots and blanks at a name's end
// dropped.
void AppendResolvedNames(const Text& text, std::size_t at, Text& out, std::size_t root) {
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\\') ++end;
    Text name = text.substr(at, end - at);
    at = end + 1;
    // An empty name comes from a doubled or trailing backslash, and it is skipped like ".".
    if (name.empty() || name == Text(1, '.')) continue;
    if (name == Text(2, '.')) {
      const std::size_t last = out.rfind('\\');
      // The root bound keeps ".." inside the prefix. For "C:\..\x", out is "\\?\C:" with root 6;
      // rfind finds the backslash at 3, below root, so nothing is cut and the result is
      // "\\?\C:\x".
      if (last != Text::npos && last >= root) out.resize(last);
      continue;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty()) continue;
    out.push_back('\\');
    out += name;
  }
}

// The next name of `text` from `at` (up to a backslash or the end).
Text NameAt(const Text& text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] != '\\') ++end;
  return text.substr(at, end - at);
}

}  // namespace

bool LiteralPath(const Text& given, Text& literal) {
  if (StartsWith(given, "\\\\?\\")) {
    // A bare "\\?\" names nothing.
    if (given.size() == 4) return false;
    literal = given;
    return true;
  }
  Text path = given;
  for (Char& c : path) {
    if (c == '/') c = '\\';
  }
  Text out;
  std::size_t at = 0;
  if (StartsWith(path, "\\\\.\\")) {
    const Text device = NameAt(path, 4);
    if (device.empty()) return false;
    out = path.substr(0, 4) + device;
    at = 4 + device.size();
  } else if (StartsWith(path, "\\\\")) {
    const Text server = NameAt(path, 2);
    // A server of "." or "?" is a device or literal prefix that lacks its trailing backslash, as
    // in "\\." alone.
    if (server.empty() || server == Text(1, '.') || server == Text(1, '?')) return false;
    const std::size_t shareAt = 2 + server.size() + 1;
    // "\\server" alone puts shareAt past the end. "\\server\" puts it at the end, where the share
    // is empty and refused below.
    if (shareAt > path.size()) return false;
    const Text share = NameAt(path, shareAt);
    if (share.empty()) return false;
    for (const char* c = "\\\\?\\UNC\\"; *c != 0; ++c) out.push_back(static_cast<Char>(*c));
    out += server;
    out.push_back('\\');
    out += share;
    at = shareAt + share.size();
  } else if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
    for (const char* c = "\\\\?\\"; *c != 0; ++c) out.push_back(static_cast<Char>(*c));
    out.push_back(path[0]);
    out.push_back(':');
    // Starting at the backslash after "C:" gives an empty first name, which is skipped.
    at = 2;
  } else {
    return false;
  }
  const std::size_t root = out.size();
  AppendResolvedNames(path, at, out, root);
  // "C:\" or "C:\.." leaves just "\\?\C:", so the root's backslash is added back.
  if (out.size() == root && out[root - 1] == ':') out.push_back('\\');  // a drive's root
  literal = out;
  return true;
}

Text FolderOfPath(const Text& literal) {
  const std::size_t last = literal.rfind('\\');
  if (last == Text::npos) return Text();
  Text folder = literal.substr(0, last);
  // The folder of "\\?\C:\x" is the drive root "\\?\C:\", not "\\?\C:".
  if (!folder.empty() && folder.back() == ':') folder.push_back('\\');
  return folder;
}

bool IsAtOrUnder(const Text& path, const Text& folder) {
  if (folder.empty() || path.size() < folder.size()) return false;
  for (std::size_t at = 0; at < folder.size(); ++at) {
    if (UpperCaseOrdinal(path[at]) != UpperCaseOrdinal(folder[at])) return false;
  }
  // The next unit must be a backslash, so "\\?\C:\a" is not over "\\?\C:\ab". A folder that ends
  // in a backslash (a drive root) covers everything under it.
  return path.size() == folder.size() || folder.back() == '\\' || path[folder.size()] == '\\';
}
