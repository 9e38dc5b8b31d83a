// TWinRun: starts one outside program (or opens a document with its application) with a
// parameter text and a start folder. The frame owns one, through which the browser, the
// graphics editor and the graphics viewer are started.
#pragma once

#include <QObject>
#include <QString>

class TWinRun : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString RunProgram READ RunProgram WRITE SetRunProgram)
    Q_PROPERTY(QString Parameters READ Parameters WRITE SetParameters)
    Q_PROPERTY(QString WorkingDirectory READ WorkingDirectory WRITE SetWorkingDirectory)
public:
    explicit TWinRun(QObject* owner = nullptr) : QObject(owner) {}

    QString RunProgram() const { return m_runProgram; }
    void SetRunProgram(const QString& value) { m_runProgram = value; }
    // The one argument handed to the program; empty means none.
    QString Parameters() const { return m_parameters; }
    void SetParameters(const QString& value) { m_parameters = value; }
    // The folder the program starts in; empty means the current folder. One trailing separator
    // is dropped when set.
    QString WorkingDirectory() const { return m_workingDirectory; }
    void SetWorkingDirectory(const QString& value);
    // The folder of file, a page's full path: a picture's name selected in the page is relative
    // to it. A page never saved (file empty) has none, and the program starts in the current
    // folder.
    void setWorkingDirectoryOf(const QString& file);

    // Starts RunProgram with Parameters in WorkingDirectory; answers whether it was started.
    // An empty RunProgram starts nothing.
    bool Launch();

private:
    QString m_parameters;
    QString m_runProgram;
    QString m_workingDirectory;
};
