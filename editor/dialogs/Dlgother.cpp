#include "Dlgother.h"

namespace {

const TagChoiceForm kForm = {
    "OtherDLG",
    "Other Stuff",
    {317, 244},       // client area
    {4, 4, 309, 198}, // bevel
    "Other Stuff",
    {56, 14, 249, 34}, // title
    {{40, 260, 6}},    // one column: left, width, rows
    {
        {"rbBR", "<BR> Line Break", "BR"},
        {"rbDT", "<DT> Definition Term", "DT"},
        {"rbDD", "<DD> Definition Text", "DD"},
        {"rbIsIndex", "<ISINDEX> Insert Index Search", "ISINDEX"},
        {"rbLI", "<LI> List Item", "LI"},
        {"rbP", "<P> End of Paragraph", "P"},
    },
    8, // buttons: the first one's left, their top, from one to the next
    210,
    106,
    true, // OK waits for a choice
};

} // namespace

TOtherDLG::TOtherDLG(QWidget* parent) : TagChoiceDialog(kForm, parent) {}
