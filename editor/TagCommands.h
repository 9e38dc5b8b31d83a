// The commands that write tags into a page: the tool column's dialogs (the frame's handlers,
// which the page's HTML menu fires too), Bold and Italics, Date Time, and the page's own
// Comments and Horizontal Rules. A dialog is made for one command, owned by owner, shown
// modally and released whatever the result; what it built goes into the page through the
// page's insertion operations, and nothing of it survives to the next use.
#pragma once

#include <QString>

class QDateTime;
class QLocale;
class QWidget;
class TMDIEdit;

namespace TagCommands {

// Writes "<tag>" at the selection's start (openOnly) or wraps the selection in "<tag>" …
// "</tag>".
void insertTag(TMDIEdit& doc, const QString& tag, bool openOnly);

void entity(TMDIEdit& doc, QWidget* owner);
void format(TMDIEdit& doc, QWidget* owner);
void heading(TMDIEdit& doc, QWidget* owner);
void image(TMDIEdit& doc, QWidget* owner);
void link(TMDIEdit& doc, QWidget* owner);
void lists(TMDIEdit& doc, QWidget* owner);
void other(TMDIEdit& doc, QWidget* owner);

// The date and time now in place of the selection.
void dateTime(TMDIEdit& doc);
// The selection wrapped in a comment.
void comment(TMDIEdit& doc);
// The rule of the horizontal rule dialog, owned by doc, after the selection.
void rule(TMDIEdit& doc);

} // namespace TagCommands

// The text of Date Time: the date in the locale's short format and, unless the time of day is
// less than half a second past midnight, a blank and the time in its long format.
QString DateTimeText(const QDateTime& when, const QLocale& locale);
