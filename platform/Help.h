// The help viewer. A help file is an HTML document; a topic is an anchor in it, named by its
// identifier (<a name="Contents">) or by its context number (<a name="5">).
#pragma once

#include <QString>

class QTextBrowser;

namespace Help {

// The application's current help file, as set (a bare name or a full path).
void setHelpFile(const QString& file);
QString helpFile();

// Where the current help file is found: a bare name is looked up in the current folder, then
// beside the executable. Empty when it is nowhere.
QString resolvedHelpFile();

// Each opens the viewer on the current help file; a missing file gives a message and nothing
// else. They answer whether the topic was shown.
bool showContents();
bool showTopic(const QString& identifier);
bool showContext(int context);

// The viewer's browser, or nullptr before the first topic was shown.
QTextBrowser* viewer();

} // namespace Help
