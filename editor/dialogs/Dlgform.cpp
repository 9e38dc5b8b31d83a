#include "Dlgform.h"

namespace {

// Two columns: the first nine on the left, the other eight on the right. The longest captions
// need nearly half the width each: the columns use it all.
const TagChoiceForm kForm = {
    "FormDlg",
    "Dialog",
    {521, 315},       // client area
    {2, 4, 517, 268}, // bevel
    "Formating",
    {56, 14, 409, 34},            // title
    {{6, 254, 9}, {260, 258, 8}}, // columns: left, width, rows
    {
        {"rbAddress", "<Address>...</Address>", "ADDRESS"},
        {"rbBold", "<B>...</B> Bold Text", "B"},
        {"rbBlink", "<Blink>...</Blink> Blink Text", "BLINK"},
        {"rbBQ", "<BlockQuote...</BlockQuote> Quote", "BLOCKQUOTE"},
        {"rbCenter", "<Center>...</Center> Center Text", "CENTER"},
        {"rbCite", "<Cite>...</Cite> Citation", "Cite"},
        {"rbCode", "<Code>...</Code> Code Sample", "Code"},
        {"rbDFN", "<DFN>...</DFN> Definition", "DFN"},
        {"rbEM", "<EM>...</EM> Emphasis", "EM"},
        {"rbI", "<I>...</I> Italics", "I"},
        {"rbKBD", "<KBD>...</KBD> Keyboarded Text", "KBD"},
        {"rbP", "<P>...</P> Paragraphs", "P"},
        {"rbPre", "<PRE>...</PRE> Preformated Text", "PRE"},
        {"rbSample", "<SAMP>..></SAMP> Sample Text", "SAMP"},
        {"rbStrong", "<Strong>...</Strong> Strong Text", "STRONG"},
        {"rbTT", "<TT>...</TT> Teletype Mode", "TT"},
        {"RadioButton8", "<Var>...</Var>  Variable Place Holder", "Var"},
    },
    104, // buttons: the first one's left, their top, from one to the next
    281,
    112,
    false, // OK from the start
};

} // namespace

TFormDlg::TFormDlg(QWidget* parent) : TagChoiceDialog(kForm, parent) {}
