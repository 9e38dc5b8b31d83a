#include "Prompts.h"
#include "TypeAhead.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace {

// Shows folders and the files that may be run, or everything.
class ProgramsProxy final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setProgramsOnly(bool on) {
        m_programsOnly = on;
        // Makes the view ask filterAcceptsRow again for the rows it already has; without it a
        // changed setting would not show.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // The file facts come from the dialog's own model; over another kind of model nothing is
        // hidden.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!m_programsOnly || !files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        // Folders pass whatever their permissions, or the user could not browse through them.
        return info.isDir() || info.isExecutable();
    }

private:
    bool m_programsOnly = true;
};

// Lists folders and the files whose names match the selected entry's patterns, in any letter
// case: the file list's own name filter would miss index.html and PAGE.HTM on a file system
// that tells letter case apart.
class PatternsProxy final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setPatterns(const QStringList& patterns) {
        m_patterns.clear();
        for (const QString& p : patterns) {
            // "All (*.*)" means every file, as it does where the pattern was made, not only
            // the names with a dot.
            const QString pattern = p == QLatin1String("*.*") ? QStringLiteral("*") : p;
            m_patterns << QRegularExpression(
                QRegularExpression::wildcardToRegularExpression(pattern),
                QRegularExpression::CaseInsensitiveOption);
        }
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        if (info.isDir())
            return true;
        for (const QRegularExpression& re : m_patterns)
            if (re.match(info.fileName()).hasMatch())
                return true;
        return false;
    }

private:
    QList<QRegularExpression> m_patterns;
};

// Keeps the whole text of a file dialog's name field selected until the user first types or
// clicks there. The dialog sets that text more than once as it shows (from the name given, then
// from the list once the folder is read), and each time the selection is gone.
class NameSelection final : public QObject {
public:
    explicit NameSelection(QLineEdit* field) : QObject(field), m_field(field) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &NameSelection::selectLater);
        selectLater();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            // The first key may come before the selection asked for last is made: it is made
            // now, so that the key replaces the name rather than going on from its end.
            if (!m_touched)
                m_field->selectAll();
            m_touched = true;
            break;
        case QEvent::MouseButtonPress:
            m_touched = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Once the text is set and the caret placed after it.
    void selectLater() {
        if (!m_touched)
            QTimer::singleShot(0, this, [this] {
                if (!m_touched)
                    m_field->selectAll();
            });
    }

    QLineEdit* m_field;
    bool m_touched = false;
};

class QtPrompts final : public Prompts {
public:
    // The active window becomes the parent, so the box is modal over it; with no active window the
    // box stands alone.
    void message(const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, executableFileName(), text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
        box.exec();
    }

    // Escape or closing the box counts as Cancel when that button is there and as No otherwise, so
    // a caller that passes false gets only Yes or No.
    Answer confirm(const QString& text, bool withCancel) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                        QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        QPushButton* cancel = nullptr;
        if (withCancel) {
            cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
        } else {
            box.setEscapeButton(no);
        }
        box.setDefaultButton(yes);
        box.exec();
        if (box.clickedButton() == yes)
            return Answer::Yes;
        if (box.clickedButton() == no)
            return Answer::No;
        // Reached when neither Yes nor No was clicked: Cancel was, or no button at all.
        return withCancel ? Answer::Cancel : Answer::No;
    }

    int ask(const QString& text, const QStringList& buttons, int cancelIndex) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                        QMessageBox::NoButton, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText); // a file name or a reference is no mark-up
        QList<QPushButton*> shown;
        // shown keeps the order of buttons, so a position in it is the index to return. With three
        // buttons and cancelIndex 2, the third takes the reject role and Escape answers 2.
        for (int i = 0; i < buttons.size(); ++i)
            shown << box.addButton(buttons.at(i), i == cancelIndex ? QMessageBox::RejectRole
                                                                   : QMessageBox::AcceptRole);
        if (!shown.isEmpty())
            box.setDefaultButton(shown.constFirst());
        // A cancelIndex outside the list, such as -1, names no button to stand for Escape.
        if (cancelIndex >= 0 && cancelIndex < shown.size())
            box.setEscapeButton(shown.at(cancelIndex));
        // Declared after the box, so it lasts through exec() and is destroyed before the box it
        // refers to.
        const TypeAhead keys(box);
        box.exec();
        // -1 when the box ended without one of these buttons; the caller then gets its cancelIndex
        // back unchanged.
        const int chosen = int(shown.indexOf(box.clickedButton()));
        return chosen >= 0 ? chosen : cancelIndex;
    }

    void error(const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        const TypeAhead keys(box);
        box.exec();
    }

    // Returns nothing when the dialog is cancelled. Without fileMustExist a typed name that is not
    // on disk is accepted too.
    std::optional<QString> openFile(const FileDialogSpec& spec) override {
        QFileDialog dlg(QApplication::activeWindow(), spec.title);
        prepare(dlg, spec);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(spec.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const TypeAhead keys(dlg);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    }

    std::optional<QString> saveFile(const FileDialogSpec& spec) override {
        QFileDialog dlg(QApplication::activeWindow(), spec.title);
        prepare(dlg, spec);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the option is set only when the caller
        // wants no question.
        if (!spec.overwritePrompt)
            dlg.setOption(QFileDialog::DontConfirmOverwrite);
        const TypeAhead keys(dlg);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    }

    std::optional<QColor> chooseColor(const QColor& initial) override {
        QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
        // A cancelled colour dialog returns an invalid colour.
        if (!c.isValid())
            return std::nullopt;
        return c;
    }

    std::optional<QFont> chooseFont(const QFont& initial) override {
        // The dialog finds a font by a family it lists. A family the font configuration stands
        // in for (Arial, drawn as Liberation Sans) is none of them, and the dialog would open
        // at the desktop's default font: it is given the family that is drawn.
        const QFontInfo drawn(initial);
        QFont shown = initial;
        shown.setFamilies({drawn.family()});
        QFontDialog dlg(shown, QApplication::activeWindow());
        dlg.setOptions(QFontDialog::FontDialogOptions());
        const TypeAhead keys(dlg);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        const QFont chosen = dlg.selectedFont();
        // Confirmed as it opened (the dialog knows sizes in whole points only): the font stays
        // as it was, to the pixel.
        if (chosen.family() == drawn.family() && chosen.pointSize() == drawn.pointSize() &&
            chosen.weight() == initial.weight() && chosen.italic() == initial.italic() &&
            chosen.underline() == initial.underline() && chosen.strikeOut() == initial.strikeOut())
            return initial;
        return chosen;
    }

    int runModal(QDialog& dialog) override {
        // A dialog of one size has the border of one: a title and a close button, nothing to
        // make it smaller or larger.
        if (!dialog.isVisible() && dialog.minimumSize() == dialog.maximumSize())
            dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                  Qt::MSWindowsFixedSizeDialogHint);
        const TypeAhead keys(dialog);
        return dialog.exec();
    }

private:
    // Programs rarely carry an extension here, so the first entry of the filter lists every
    // executable file whatever its name, and "All files" stands beside it. Name patterns cannot
    // say "executable" (nor can the file list's own filter), so a proxy of the list does; the
    // platform's native dialogs take no proxy, hence Qt's own dialog.
    static void listPrograms(QFileDialog& dlg, const QString& programsEntry) {
        QString programs = programsEntry;
        // The entry's own patterns are cut off: "Programs (*.exe)" becomes "Programs", and then
        // "Programs (*)" for Qt.
        const qsizetype paren = programs.indexOf(QLatin1Char('('));
        if (paren >= 0)
            programs = programs.left(paren).trimmed();
        const QString programsFilter = programs + QStringLiteral(" (*)");
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setOption(QFileDialog::HideNameFilterDetails, true);
        dlg.setNameFilters({programsFilter, QStringLiteral("All files (*)")});
        // A child of the dialog, so it is deleted with it.
        auto* proxy = new ProgramsProxy(&dlg);
        dlg.setProxyModel(proxy);
        // The entry arrives as shown, which is without its pattern while the details are hidden.
        QObject::connect(&dlg, &QFileDialog::filterSelected, proxy,
                         [proxy, programs, programsFilter](const QString& selected) {
                             // Both spellings of the first entry turn the restriction on; "All
                             // files" equals neither and turns it off.
                             proxy->setProgramsOnly(selected == programs ||
                                                    selected == programsFilter);
                         });
        // filterSelected reports the user's choice, so the starting state is set on the proxy
        // directly as well.
        dlg.selectNameFilter(programsFilter);
        proxy->setProgramsOnly(true);
    }

    // Qt lists what an entry's patterns match and shows them beside its name; here the entry
    // shows its name as the form gives it, and a proxy of the list matches the patterns in any
    // letter case. Each entry is "name (*)" to Qt, with the details hidden: what is shown is
    // the name, with its own parentheses.
    static void listAnyLetterCase(QFileDialog& dlg, const QString& designFilter) {
        // Three lists in step, one index per entry. "HTML (*.htm)|*.htm;*.html" gives shown "HTML
        // (*.htm)", the Qt entry "HTML (*.htm) (*)" and the patterns *.htm and *.html.
        QStringList shown, qtEntries;
        QList<QStringList> patterns;
        const QStringList parts = designFilter.split(QLatin1Char('|'));
        // Steps through name and pattern pairs; a last part without a partner is dropped.
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            shown << parts.at(i).simplified();
            qtEntries << parts.at(i).simplified() + QStringLiteral(" (*)");
            patterns << parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
        // Leaves before any option is touched, and keeps constFirst() below from meeting an empty
        // list.
        if (qtEntries.isEmpty())
            return;
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setOption(QFileDialog::HideNameFilterDetails, true);
        dlg.setNameFilters(qtEntries);
        auto* proxy = new PatternsProxy(&dlg);
        dlg.setProxyModel(proxy);
        QObject::connect(&dlg, &QFileDialog::filterSelected, proxy,
                         [proxy, shown, qtEntries, patterns](const QString& selected) {
                             // The text may come with or without the added " (*)", so both lists
                             // are tried; an unknown text keeps the present patterns. The first
                             // match wins, so entries need distinct names.
                             qsizetype i = shown.indexOf(selected);
                             if (i < 0)
                                 i = qtEntries.indexOf(selected);
                             if (i >= 0)
                                 proxy->setPatterns(patterns.at(i));
                         });
        dlg.selectNameFilter(qtEntries.constFirst());
        // Set by hand for the first entry; until then the proxy has no patterns and would hide
        // every file.
        proxy->setPatterns(patterns.constFirst());
    }

    static void prepare(QFileDialog& dlg, const FileDialogSpec& spec) {
        dlg.setOption(QFileDialog::DontUseNativeDialog, false);
        QStringList filters = qtFilters(spec.filter);
#ifndef Q_OS_WIN
        if (spec.executablesOnly && !filters.isEmpty()) {
            listPrograms(dlg, filters.constFirst());
            filters.clear();
        }
#endif
        if (spec.anyLetterCase && !spec.executablesOnly && !filters.isEmpty()) {
            listAnyLetterCase(dlg, spec.filter);
            filters.clear();
        }
        if (!filters.isEmpty())
            dlg.setNameFilters(filters);
        if (!spec.defaultExt.isEmpty())
            dlg.setDefaultSuffix(spec.defaultExt);
        if (!spec.folder.isEmpty())
            dlg.setDirectory(spec.folder);
        if (!spec.fileName.isEmpty())
            dlg.selectFile(spec.fileName);
        selectPresetName(dlg);
    }

    // The name the dialog offers stands selected, so that a name or a path typed at once
    // replaces it instead of being appended to it. A platform's own dialog has no field of
    // ours and selects the name itself.
    static void selectPresetName(QFileDialog& dlg) {
        if (auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            new NameSelection(name);
    }
};

// Built on first use and kept until the program ends, so the references given out stay valid.
QtPrompts& realPrompts() {
    static QtPrompts real;
    return real;
}

Prompts* installed = nullptr;

} // namespace

Prompts& Prompts::get() {
    return installed ? *installed : realPrompts();
}

// p must stay alive until another call replaces it, because get() hands out a reference to this
// very object.
void Prompts::install(Prompts* p) {
    installed = p;
}

namespace {
// A static inside a function exists from its first use, so the title can be set even while other
// globals are being initialised. It is empty until then.
QString& titleStore() {
    static QString title;
    return title;
}
} // namespace

void setApplicationTitle(const QString& title) {
    titleStore() = title;
}

QString applicationTitle() {
    return titleStore();
}

QString executableFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Each pair becomes one entry: "HTML (*.htm)|*.htm;*.html" gives "HTML (*.htm *.html)". Text
// without a '|' gives an empty list.
QStringList qtFilters(const QString& designFilter) {
    QStringList out;
    const QStringList parts = designFilter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts.at(i);
        // The name's own parentheses go, because the patterns are appended in parentheses below
        // and would otherwise appear twice.
        const int paren = name.indexOf(QLatin1Char('('));
        if (paren >= 0)
            name = name.left(paren).trimmed();
        // Both values go in with one arg() call, so a "%2" inside a name is not taken for a
        // placeholder.
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out;
}
