#include "Dlglist.h"

#include "DialogParts.h"
#include "LineField.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kHelpContext = 6;
// Item data slot for the definition, a QStringList. Because it sits in the item, it moves with the
// term when sorting and goes away with it on removal.
constexpr int kDefinitionRole = Qt::UserRole + 1;
const QRect kPanelPlace(16, 96, 417, 225);

// The list box's alphabetical order: letter case does not count, as in the host's list boxes.
class TermItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Terms that differ only in case are ordered by an exact comparison, so they still have a
    // definite order: ABC comes before abc.
    bool operator<(const QListWidgetItem& other) const override {
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};

QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setGeometry(geometry);
    return l;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setGeometry(geometry);
    return b;
}

QPlainTextEdit* editor(QWidget* parent, const char* name, const QRect& geometry, bool wraps) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Tab moves on to the next control instead of entering a tab character, as in the other
    // fields.
    e->setTabChangesFocus(true);
    e->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setHorizontalScrollBarPolicy(wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    e->setGeometry(geometry);
    return e;
}

} // namespace

// Splits editor text into lines, where a final line break ends the last line rather than starting
// another. "a\nb\n" gives a and b, "a\n\n" gives a and an empty line, and empty text gives no
// lines at all.
QStringList EditorLines(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops one empty tail only, so blank lines the user put at the end beyond that are kept.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

// Returns the list as separate lines. For a definition list, the term A with the definition lines
// x and y becomes DT with A, DD with x, then y alone: only the first line opens the definition.
// Type, start and heading play no part in that branch.
QStringList BuildList(const ListFields& f) {
    QStringList out;
    if (f.definitionList) {
        out << QStringLiteral("<DL>");
        for (const DefinitionTerm& t : f.terms) {
            out << QStringLiteral("<DT>") + t.term;
            // A term without a stored definition stands alone.
            for (int i = 0; i < t.definition.size(); ++i)
                out << (i == 0 ? QStringLiteral("<DD>") : QString()) + t.definition.at(i);
        }
        out << QStringLiteral("</DL>");
        return out;
    }
    QString open = QLatin1Char('<') + f.listType;
    // A value counts only while its control is on offer for the chosen kind. A START of 5 typed
    // for an ordered list is therefore left out after switching to an unordered one.
    if (f.typeShown && !f.type.isEmpty())
        open += QStringLiteral(" TYPE=") + f.type;
    if (f.startShown && !f.start.isEmpty())
        open += QStringLiteral(" START=") + f.start;
    out << open + QLatin1Char('>');
    if (!f.heading.isEmpty())
        out << QStringLiteral("<LH>") + f.heading;
    // Blank lines are items too and give a bare LI.
    for (const QString& item : f.items)
        out << QStringLiteral("<LI>") + item;
    out << QStringLiteral("</") + f.listType + QLatin1Char('>');
    return out;
}

TListDlg::TListDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ListDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Insert List"), 449, 377);

    Bevel1 = DialogParts::bevel(this, QRect(4, 4, 441, 326));
    DialogParts::picture(this, QRect(12, 10, 40, 40));
    DialogParts::title(this, QStringLiteral("Insert List"), 27, QRect(56, 14, 377, 34));

    Panel1 = DialogParts::loweredPanel(this, "Panel1", QRect(16, 56, 417, 33));
    struct Kind {
        QRadioButton** field;
        const char* name;
        const char* caption;
        const char* hint;
        void (TListDlg::*handler)();
    };
    const Kind kinds[] = {
        {&rbUL, "rbUL", "UL", "Unordered List", &TListDlg::rbULClick},
        {&rbOL, "rbOL", "OL", "Ordered List", &TListDlg::rbOLClick},
        {&rbDIR, "rbDIR", "DIR", "Directory Listing", &TListDlg::rbDIRClick},
        {&rbMenu, "rbMenu", "Menu", "Menu List", &TListDlg::rbMenuClick},
        {&rbDL, "rbDL", "DL", "Definition List", &TListDlg::rbDLClick},
    };
    int left = 24;
    for (const Kind& k : kinds) {
        auto* rb = new QRadioButton(QString::fromLatin1(k.caption), Panel1);
        rb->setObjectName(QString::fromLatin1(k.name));
        rb->setToolTip(QString::fromLatin1(k.hint));
        rb->setGeometry(left, 7, 64, 19);
        connect(rb, &QRadioButton::clicked, this, k.handler);
        *k.field = rb;
        left += 80;
    }
    rbUL->setChecked(true);

    pLists = DialogParts::loweredPanel(this, "pLists", kPanelPlace);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    lblType = label(pLists, "lblType", QStringLiteral("Bullet:"), QRect(8, 10, 60, 21), right);
    cbType = new QComboBox(pLists);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setEditable(false);
    cbType->setGeometry(72, 10, 105, 21);
    lblStart = label(pLists, "lblStart", QStringLiteral("Start:"), QRect(188, 10, 60, 21), right);
    txtStart = LineField::create(pLists, "txtStart", QRect(252, 10, 73, 21));
    Label2 = label(pLists, "Label2", QStringLiteral("Heading:"), QRect(8, 40, 60, 21), right);
    txtHeading = LineField::create(pLists, "txtHeading", QRect(72, 40, 335, 21));
    Label3 = label(pLists, "Label3", QStringLiteral("List:"), QRect(8, 70, 60, 21), right);
    editList = editor(pLists, "editList", QRect(72, 70, 335, 145), false);

    pTerms = DialogParts::loweredPanel(this, "pTerms", kPanelPlace);
    Label5 = label(pTerms, "Label5", QStringLiteral("Enter Terms: "), QRect(8, 10, 80, 21));
    txtAdd = LineField::create(pTerms, "txtAdd", QRect(90, 10, 160, 21));
    cmdAdd = pushButton(pTerms, "cmdAdd", QStringLiteral("&Add"), QRect(258, 8, 65, 25));
    cbSorted = new QCheckBox(QStringLiteral("Sort List"), pTerms);
    cbSorted->setObjectName(QStringLiteral("cbSorted"));
    cbSorted->setGeometry(332, 12, 80, 17);
    Bevel2 = new QFrame(pTerms);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel2->setGeometry(8, 38, 401, 4);
    Label1 = label(pTerms, "Label1", QStringLiteral("Terms List:"), QRect(8, 48, 100, 23));
    cmdRemove = pushButton(pTerms, "cmdRemove", QStringLiteral("&Remove"), QRect(112, 47, 73, 25));
    listTerms = new QListWidget(pTerms);
    listTerms->setObjectName(QStringLiteral("listTerms"));
    listTerms->setSelectionMode(QAbstractItemView::SingleSelection);
    listTerms->setGeometry(8, 76, 177, 141);
    Label4 = label(pTerms, "Label4", QStringLiteral("Definition for"), QRect(196, 48, 130, 23));
    cmdUpdate = pushButton(pTerms, "cmdUpdate", QStringLiteral("&Update"), QRect(336, 47, 73, 25));
    editDef = editor(pTerms, "editDef", QRect(196, 76, 213, 141), true);
    cmdRemove->setEnabled(false);
    cmdUpdate->setEnabled(false);
    editDef->setEnabled(false);
    pTerms->hide();

    connect(cmdAdd, &QPushButton::clicked, this, &TListDlg::cmdAddClick);
    connect(cmdRemove, &QPushButton::clicked, this, &TListDlg::cmdRemoveClick);
    connect(cmdUpdate, &QPushButton::clicked, this, &TListDlg::cmdUpdateClick);
    connect(cbSorted, &QCheckBox::clicked, this, &TListDlg::cbSortedClick);
    connect(editDef, &QPlainTextEdit::textChanged, this, &TListDlg::editDefChange);
    connect(listTerms, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_selecting && !listTerms->selectedItems().isEmpty())
            listTermsClick();
    });

    OKBtn = DialogParts::okButton(this, QRect(72, 342, 89, 27), false);
    connect(OKBtn, &QPushButton::clicked, this, &TListDlg::OKBtnClick);
    CancelBtn = DialogParts::cancelButton(this, QRect(180, 342, 89, 27));
    HelpBtn = DialogParts::helpButton(this, kHelpContext, QRect(288, 342, 89, 27));

    QWidget* order[] = {rbUL,       rbOL,     rbDIR,  rbMenu,    rbDL,     cbType,    txtStart,
                        txtHeading, editList, txtAdd, cmdAdd,    cbSorted, cmdRemove, listTerms,
                        cmdUpdate,  editDef,  OKBtn,  CancelBtn, HelpBtn};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The keyboard starts in the first field to type, the heading.
    txtHeading->setFocus();

    FormCreate();
    rbULClick(); // the type list of an unordered list, nothing picked
}

void TListDlg::FormCreate() {
    ListType = QStringLiteral("UL");
    ListLines.clear();
}

QStringList TListDlg::Definition(const QListWidgetItem* item) {
    return item->data(kDefinitionRole).toStringList();
}

void TListDlg::showListPanel(bool lists) {
    pLists->setVisible(lists);
    pTerms->setVisible(!lists);
    // Enter in a field of the list panel presses OK (the item editor takes it for a new line);
    // in the term field it adds the term.
    (lists ? OKBtn : cmdAdd)->setDefault(true);
}

// Also runs when the chosen button is clicked again, which refills the type list and drops the
// type picked before.
void TListDlg::rbULClick() {
    ListType = rbUL->text();
    showListPanel(true);
    lblType->setText(QStringLiteral("Bullet:"));
    cbType->clear();
    cbType->addItems({QStringLiteral("DISC"), QStringLiteral("CIRCLE"), QStringLiteral("SQUARE")});
    // Filling an empty combo box selects its first item. Resetting the index leaves the type open,
    // so no TYPE is written unless the user picks one.
    cbType->setCurrentIndex(-1);
    cbType->show();
    lblType->show();
    txtStart->hide();
    lblStart->hide();
}

// The only kind that offers a start number; the type items are the numbering styles, with upper
// and lower case distinct.
void TListDlg::rbOLClick() {
    ListType = rbOL->text();
    showListPanel(true);
    lblType->setText(QStringLiteral("Type:"));
    cbType->clear();
    cbType->addItems({QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("a"),
                      QStringLiteral("I"), QStringLiteral("i")});
    cbType->setCurrentIndex(-1);
    cbType->show();
    txtStart->show();
    lblType->show();
    lblStart->show();
}

// Hiding the type and start controls is also what keeps their values out of the tag, as fields()
// reports whether they are hidden.
void TListDlg::rbDIRClick() {
    ListType = rbDIR->text();
    showListPanel(true);
    cbType->hide();
    txtStart->hide();
    lblType->hide();
    lblStart->hide();
}

void TListDlg::rbMenuClick() {
    ListType = rbMenu->text();
    showListPanel(true);
    cbType->hide();
    txtStart->hide();
    lblType->hide();
    lblStart->hide();
}

// The panel is shown before the field on it is given the focus.
void TListDlg::rbDLClick() {
    ListType = rbDL->text();
    showListPanel(false);
    txtAdd->setFocus();
}

// Adds the term with an empty definition and returns to the field, ready for the next one. A term
// that is already in the list is added again as an item of its own.
void TListDlg::cmdAddClick() {
    if (txtAdd->text().isEmpty())
        return;
    auto* item = new TermItem(txtAdd->text());
    item->setData(kDefinitionRole, QStringList());
    m_selecting = true;
    listTerms->addItem(item); // at its sorted place while the list is sorted
    m_selecting = false;
    txtAdd->clear();
    txtAdd->setFocus();
}

// Moves the selection without loading a term; null clears it. The flag is a plain bool that ends
// up false, so a caller that had set it must set it again after this call.
void TListDlg::select(QListWidgetItem* item) {
    m_selecting = true;
    if (item)
        listTerms->setCurrentItem(item);
    else
        listTerms->setCurrentRow(-1);
    m_selecting = false;
}

// Loads a term into the editor, first offering to store pending changes to the previous one. Any
// answer but Yes discards them, because the editor is refilled either way.
void TListDlg::listTermsClick() {
    QListWidgetItem* noted = listTerms->currentItem();
    if (!noted)
        return;
    if (cmdUpdate->isEnabled()) {
        if (Prompts::get().confirm(QStringLiteral("Update the current definition?"), false) ==
            Answer::Yes) {
            StoreDefinition(CurrentTerm);
            cmdUpdate->setEnabled(false);
            // StoreDefinition has just moved the selection back to the term it stored, so it is
            // returned to the one being loaded.
            select(noted);
        }
    }
    // Refilling the editor fires editDefChange, which enables Update. The button must therefore be
    // disabled after this line, or the untouched text would count as changed.
    editDef->setPlainText(Definition(noted).join(QLatin1Char('\n')));
    cmdUpdate->setEnabled(false);
    cmdRemove->setEnabled(true);
    editDef->setEnabled(true);
    CurrentTerm = noted;
    editDef->setFocus();
}

// Runs for every text change, those made by code included; such code has to disable Update again
// afterwards.
void TListDlg::editDefChange() {
    cmdUpdate->setEnabled(true);
}

void TListDlg::cmdUpdateClick() {
    StoreDefinition(CurrentTerm);
    editDef->setFocus();
    cmdUpdate->setEnabled(false);
}

void TListDlg::StoreDefinition(QListWidgetItem* term) {
    // The editor's text belongs to the term it was loaded from; with that term gone it
    // belongs to none, and no other term may receive it.
    if (!term)
        return;
    // The lines are stored in the form that listTermsClick joins with line breaks, so a definition
    // survives the round trip.
    term->setData(kDefinitionRole, EditorLines(editDef->toPlainText()));
    select(term);
}

// Empties the selection and the editor before the order changes. Unticking the box only stops the
// sorting: the terms stay where they are and new ones go to the end.
void TListDlg::cbSortedClick() {
    select(nullptr);
    editDef->clear();
    editDef->setEnabled(false);
    // The editor now shows no term's definition: there is nothing to store.
    CurrentTerm = nullptr;
    cmdUpdate->setEnabled(false);
    m_selecting = true;
    // Enabling sorting governs where later additions go; sortItems puts the existing terms in
    // order.
    listTerms->setSortingEnabled(cbSorted->isChecked());
    if (cbSorted->isChecked())
        listTerms->sortItems();
    m_selecting = false;
}

void TListDlg::cmdRemoveClick() {
    QListWidgetItem* item = listTerms->currentItem();
    // Remove can still be enabled after the selection was cleared, for instance by the sort box,
    // so the click checks for a selected term itself.
    if (!item || !item->isSelected())
        return;
    if (Prompts::get().confirm(QStringLiteral("Remove Term ") + item->text() + QLatin1Char('?'),
                               false) == Answer::Yes) {
        if (item == CurrentTerm) {
            // Its definition goes with it: the editor no longer belongs to any term.
            CurrentTerm = nullptr;
            editDef->clear();
            editDef->setEnabled(false);
            cmdUpdate->setEnabled(false);
        }
        // Deleting an item takes it out of the list box, which may make a neighbour current. The
        // flag stops that from loading the neighbour into the editor.
        m_selecting = true;
        delete item;
        m_selecting = false;
        select(nullptr); // no neighbour takes the removed term's place
    }
    cmdRemove->setEnabled(false);
}

// Reads both panels whichever one is showing; the terms are taken in the order displayed.
ListFields TListDlg::fields() const {
    ListFields f;
    f.listType = ListType;
    f.definitionList = rbDL->isChecked();
    // isHidden() tells whether the control itself was hidden. isVisible() would also be false
    // whenever the panel or the dialog is not on screen, and the type would be lost.
    f.typeShown = !cbType->isHidden();
    f.type = cbType->currentIndex() >= 0 ? cbType->currentText() : QString();
    f.startShown = !txtStart->isHidden();
    f.start = txtStart->text();
    f.heading = txtHeading->text();
    f.items = EditorLines(editList->toPlainText());
    for (int i = 0; i < listTerms->count(); ++i) {
        const QListWidgetItem* item = listTerms->item(i);
        f.terms.append({item->text(), Definition(item)});
    }
    return f;
}

void TListDlg::OKBtnClick() {
    // Takes definitions from the items, so editor text counts only once it has been stored.
    ListLines = BuildList(fields());
    accept();
}
