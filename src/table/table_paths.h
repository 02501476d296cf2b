#pragma once
// Paths as the table takes them from the command line: only full ones, each
// turned into the literal form (\\?\C:\..., \\?\UNC\server\share\...) in
// which the system takes every name as it is. A relative path means another
// folder than the admin thinks: a 32-bit program started from System32 is
// redirected to SysWOW64, and a share's own folder may be the current one.

#include "table/table_text.h"

// The literal form of a full path: forward slashes as backslashes, "." and
// ".." names resolved, no backslash at the end but a drive's root. A path
// given in the literal form (\\?\) is taken as it is. False for a path that
// is not full: relative, drive-relative (C:x), rooted without a drive (\x),
// or a server without a share.
bool LiteralPath(const Text& given, Text& literal);

// The literal path's folder: everything before its last name.
Text FolderOfPath(const Text& literal);

// True when `path` is `folder` or lies anywhere under it, names compared as
// the system compares them (ignoring case).
bool IsAtOrUnder(const Text& path, const Text& folder);
