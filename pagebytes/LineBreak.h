// The line breaks a page's file is written with. A file whose breaks are all LF keeps LF; every
// other file (CR LF throughout, a mix, lone CRs, no break at all) and every new page has CR LF.
// Inside the editor a break is always the two positions CR LF, whatever the file holds.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace PageFile {

enum class LineBreak { CrLf, Lf };

// "CRLF", "LF": as the status line shows them.
QString lineBreakName(LineBreak lineBreak);

// The line break a file of these bytes is written back with: LF when it holds an LF and no CR
// (a CR in any of our encodings is that character, never part of another), else CR LF.
LineBreak lineBreakOf(QByteArrayView bytes);

} // namespace PageFile
