// TListDlg: the list dialog. Builds a whole list as lines: an unordered, ordered, directory or
// menu list from a heading and one item per line, or a definition list from terms that are
// added one by one, each owning a definition of one or more lines.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class LineField;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

struct DefinitionTerm {
    QString term;
    QStringList definition; // empty: no definition was stored
};

struct ListFields {
    QString listType; // "UL", "OL", "DIR", "Menu" or "DL"
    bool definitionList = false;
    bool typeShown = false;
    QString type; // the picked TYPE item, empty when none is picked
    bool startShown = false;
    QString start;
    QString heading;
    QStringList items;
    QList<DefinitionTerm> terms;
};

// The list's lines: the opening tag with TYPE and START as they apply, the heading, one "<LI>"
// per item and the closing tag; or "<DL>", each term with its definition, "</DL>".
QStringList BuildList(const ListFields& fields);

// The lines of an editor's text; a last line that is empty (the text ends with a line break)
// is no line, so an empty editor has none.
QStringList EditorLines(const QString& text);

class TListDlg : public QDialog {
    Q_OBJECT
public:
    explicit TListDlg(QWidget* parent = nullptr);

    // The list's lines, built by OK.
    QStringList listLines() const { return ListLines; }

    // The stored definition of a term of listTerms.
    static QStringList Definition(const QListWidgetItem* item);
    ListFields fields() const;

public slots:
    void rbULClick();
    void rbOLClick();
    void rbDIRClick();
    void rbMenuClick();
    void rbDLClick();
    void cmdAddClick();
    void listTermsClick();
    void editDefChange();
    void cmdUpdateClick();
    void cbSortedClick();
    void cmdRemoveClick();
    void OKBtnClick();

private:
    void FormCreate();
    void StoreDefinition(QListWidgetItem* term);
    void showListPanel(bool lists);
    void select(QListWidgetItem* item);

    // Set while the program itself changes the terms' selection, which is no user's click.
    bool m_selecting = false;

    QString ListType;
    QStringList ListLines;
    // The term whose definition editDef shows, or nullptr. Held as the item itself so that it
    // follows the term through sorting and removal of others, and is cleared when the term goes.
    QListWidgetItem* CurrentTerm = nullptr;

    QFrame* Bevel1 = nullptr;
    QFrame* Panel1 = nullptr;
    QRadioButton* rbUL = nullptr;
    QRadioButton* rbOL = nullptr;
    QRadioButton* rbDIR = nullptr;
    QRadioButton* rbMenu = nullptr;
    QRadioButton* rbDL = nullptr;

    QFrame* pLists = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cbType = nullptr;
    QLabel* lblStart = nullptr;
    LineField* txtStart = nullptr;
    QLabel* Label2 = nullptr;
    LineField* txtHeading = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* editList = nullptr;

    QFrame* pTerms = nullptr;
    QLabel* Label5 = nullptr;
    LineField* txtAdd = nullptr;
    QPushButton* cmdAdd = nullptr;
    QCheckBox* cbSorted = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdRemove = nullptr;
    QListWidget* listTerms = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPlainTextEdit* editDef = nullptr;

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
