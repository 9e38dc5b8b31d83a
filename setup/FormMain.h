// TFormMain: the installer's one window. The user names the target folder and the program
// group; Install expands the editor's program and help file from the disk into the folder, and
// beside them the editor's mark-up checker (kedo-check, which gets no item), creates the group
// with an item for each of the two and ends the installer; Cancel ends it at once.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TLabelD3;
class TProgMan;

class TFormMain : public QDialog {
    Q_OBJECT
public:
    // Creates the components in the order of the design, ProgMan last (which opens the link
    // to the program manager and raises EProgManError when it cannot), then runs FormCreate.
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* EditPath = nullptr;
    TProgMan* ProgMan = nullptr;
    QComboBox* ComboGroups = nullptr;
    TLabelD3* LabelD31 = nullptr;
    TLabelD3* LabelD32 = nullptr;
    QFrame* Bevel1 = nullptr;
    QPushButton* ButtonInstall = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // The disk: the folder of the installer's own executable, with its trailing separator.
    QString SourceFolder;

    void FormCreate();
    void ButtonInstallClick();
    void ButtonCancelClick();
};

// The banner of the window: a 280 x 160 picture of 256 colours, drawn here.
QImage SetupBanner();

// The folder offered for the installation (and put back after an empty entry): "kedo" in the
// user's home, as a full path.
QString DefaultInstallPath();
// The path the user typed, with a leading "~/" (or a lone "~") meaning the home folder.
QString HostPath(const QString& typed);

// Expands (or copies) Source into Dest; raises EInOutError. Dest is replaced only when the
// whole file came through. With Executable it is made runnable.
void ExpandFile(const QString& Source, const QString& Dest, bool Executable = false);
// True when the install may go on into Path: it exists, or the user agreed and it was made.
bool CheckDirectory(const QString& Path);
// True when Path names an existing folder (a trailing separator is ignored).
bool IsDirectory(const QString& Path);

// The program's creation of its main window. When an error leaves the window's creation
// (the link to the program manager cannot be established), shows the last-resort box
// "Application Error" naming the error's class and message and answers nothing; the program
// then ends with exit code 1 without showing a window.
std::unique_ptr<TFormMain> CreateFormMain();
