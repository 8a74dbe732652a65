#pragma once
// Where a report's file goes, the same for "Salva PDF" and for printing to a file: the name the
// screen gives (for the pH map "Checagem de pH - <line> - <yyyy-mm-dd>.pdf") in the folder the
// user wrote a report file to last, else the documents folder when it exists, else the home
// folder. The folder used last is kept for the user (UserSettings); one that no longer exists is
// passed over.
#include <QString>

namespace phmap::OutputFile {

/// `fileName` (no folder) in the folder described above. Characters that no file name may hold
/// become "-".
QString suggestedPath(const QString& fileName);

/// Remembers the folder of `writtenPath` for the next suggestion; an empty path changes nothing.
void remember(const QString& writtenPath);

} // namespace phmap::OutputFile
