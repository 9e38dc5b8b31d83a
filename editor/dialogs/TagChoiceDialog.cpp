/*
 * Builds a dialog of radio buttons from a TagChoiceForm table and remembers the tag of the last
 * one clicked. The form is needed only while the constructor runs, since each button's handler
 * keeps its own copy of the tag name.
 */
#include "TagChoiceDialog.h"

#include "DialogParts.h"

#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int kHelpContext = 6;
constexpr int kFirstChoiceTop = 60;
constexpr int kChoiceStep = 23;
constexpr int kChoiceHeight = 20;
} // namespace

TagChoiceDialog::TagChoiceDialog(const TagChoiceForm& form, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(form.name));
    DialogParts::makeFixedDialog(this, QString::fromLatin1(form.caption), form.client.width(),
                                 form.client.height());

    DialogParts::bevel(this, form.bevel);
    DialogParts::picture(this, QRect(12, 10, 40, 40));
    DialogParts::title(this, QString::fromLatin1(form.title), 27, form.titleArea);

    auto column = form.columns.begin();
    int row = 0;
    for (const TagChoice& c : form.choices) {
        // Checked before a button is placed, so a last column that is exactly full does not step
        // past the end. With one column of 6 rows, the sixth button has row 5 and top 60 + 5 * 23
        // = 175; a seventh choice would fail the assertion.
        if (row == column->rows) {
            ++column;
            row = 0;
            Q_ASSERT(column != form.columns.end());
        }
        auto* rb = new QRadioButton(QString::fromLatin1(c.caption), this);
        rb->setObjectName(QString::fromLatin1(c.control));
        rb->setGeometry(column->left, kFirstChoiceTop + row * kChoiceStep, column->width,
                        kChoiceHeight);
        connect(rb, &QRadioButton::clicked, this,
                [this, tagName = QString::fromLatin1(c.tagName)] { choiceClick(tagName); });
        ++row;
    }

    const auto button = [&](int i) {
        return QRect(form.buttonsLeft + i * form.buttonsStep, form.buttonsTop, 89, 27);
    };
    OKBtn = DialogParts::okButton(this, button(0));
    DialogParts::cancelButton(this, button(1));
    DialogParts::helpButton(this, kHelpContext, button(2));
    if (form.okWaitsForChoice)
        OKBtn->setEnabled(false);
    else
        OKBtn->setFocus();
}

void TagChoiceDialog::choiceClick(const QString& tagName) {
    TagName = tagName;
    OKBtn->setEnabled(true); // and it stays so
}
