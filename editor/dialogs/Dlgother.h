// TOtherDLG: the other-tags dialog. The user picks one of six single tags, which the launcher
// writes at the caret or at the start of the selection. OK waits for a choice.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

class TOtherDLG : public QDialog {
    Q_OBJECT
public:
    explicit TOtherDLG(QWidget* parent = nullptr);

    // The chosen tag's name; empty until a choice is made.
    QString tagName() const { return TagName; }

public slots:
    void rbBRClick();
    void rbDTClick();
    void rbDDClick();
    void rbIsIndexClick();
    void rbLIClick();
    void rbPClick();

private:
    void choose(const QString& tagName);

    QString TagName;
    QPushButton* OKBtn = nullptr;
};
