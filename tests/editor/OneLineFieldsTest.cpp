// Every one-line field of the editor is the one-line field of the platform: nothing cut, no
// pasted line break, whichever dialog it sits in. What a pasted break did to the Viewers
// dialog is told in the preferences' tests.
#include "Dlgent.h"
#include "Dlgform.h"
#include "Dlgh.h"
#include "Dlghr.h"
#include "Dlgimg.h"
#include "Dlglink.h"
#include "Dlglist.h"
#include "Dlgnew.h"
#include "Dlgother.h"
#include "Dlgpref.h"
#include "LineField.h"
#include "PageFixture.h"

#include <QLineEdit>
#include <limits>
#include <memory>

namespace {

TEST(OneLineFields, EveryFieldIsALineFieldAndOnlyTheRuleNumbersHaveALimit) {
    const struct {
        const char* cls;
        std::function<QDialog*()> make;
        int fields;
    } dialogs[] = {
        {"THDlg", [] { return new THDlg; }, 1},
        {"TFormDlg", [] { return new TFormDlg; }, 0},
        {"TOtherDLG", [] { return new TOtherDLG; }, 0},
        {"TLinkDLG", [] { return new TLinkDLG; }, 5},
        {"TListDlg", [] { return new TListDlg; }, 3},
        {"TEntDlg", [] { return new TEntDlg(nullptr); }, 1},
        {"TImgDlg", [] { return new TImgDlg(nullptr); }, 8},
        {"THRDlg", [] { return new THRDlg(nullptr); }, 2},
        {"TNewDlg", [] { return new TNewDlg; }, 2},
        {"TPrefDlg", [] { return new TPrefDlg; }, 6},
        {"TFindDialog", [] { return new TFindDialog(nullptr); }, 1},
        {"TReplaceDialog", [] { return new TReplaceDialog(nullptr); }, 2},
    };
    for (const auto& d : dialogs) {
        std::unique_ptr<QDialog> dlg(d.make());
        const QList<QLineEdit*> fields = dlg->findChildren<QLineEdit*>();
        EXPECT_EQ(fields.size(), d.fields) << d.cls;
        for (QLineEdit* f : fields) {
            const QString name = QString::fromLatin1(d.cls) + QLatin1Char('.') + f->objectName();
            EXPECT_NE(qobject_cast<LineField*>(f), nullptr) << name.toStdString();
            const int limit = name == QLatin1String("THRDlg.txtSize") ? 3
                              : name == QLatin1String("THRDlg.txtWidth")
                                  ? 4
                                  : std::numeric_limits<int>::max();
            EXPECT_EQ(f->maxLength(), limit) << name.toStdString();
        }
    }
}

} // namespace
