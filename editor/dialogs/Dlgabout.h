// TAboutDLG: the About box, the program's picture above an OK button.
#pragma once

#include <QDialog>

class QPushButton;

class TAboutDLG : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDLG(QWidget* owner = nullptr);

    // The program's picture at the given size: the name, the version and a page of mark-up.
    static QPixmap programPicture(const QSize& size);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* OKButton = nullptr;
};
