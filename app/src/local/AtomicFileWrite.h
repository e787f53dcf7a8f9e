#pragma once
// Writes a whole file by atomic replace: the bytes go to a temporary file in
// the same folder, which is synced and then renamed over the target, so a
// crash leaves either the old file or the new one, never a truncated one.
// Any thread; no logging (callers log with their own prefix).

#include <QByteArray>
#include <QString>

// False when the temporary file cannot be created, written or renamed; the
// previous file is then untouched. *error (if given) gets Qt's text.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
