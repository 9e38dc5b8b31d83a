// Which group names the program manager keeps. A desktop's menu shows a group by its name, and
// the group list goes out one name a line, so a name that holds a control character (a line
// break, DEL, NEL, or any other) or ends in white space (a blank, NBSP, …) could not be shown
// or found again as it was typed: such a name is refused, by the program manager when it is
// asked for the group and by the installer before it asks. White space at a name's start is
// kept as it stands.
#pragma once

#include <QString>

namespace ProgmanNames {

// True for a name the program manager keeps and finds again exactly.
bool isKeptGroupName(const QString& name);

} // namespace ProgmanNames
