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
    Q_PROPERTY(TShowMode ShowMode READ ShowMode WRITE SetShowMode)
public:
    // How the started program's window is to be shown. The desktops here leave that to the
    // program itself, so the mode is kept for the callers but changes nothing.
    enum TShowMode { sm_normal, sm_minimized, sm_maximized };
    Q_ENUM(TShowMode)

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
    TShowMode ShowMode() const { return m_showMode; }
    void SetShowMode(TShowMode value) { m_showMode = value; }

    // Starts RunProgram with Parameters in WorkingDirectory; answers whether it was started.
    // An empty RunProgram starts nothing.
    bool Launch();

private:
    QString m_parameters;
    QString m_runProgram;
    QString m_workingDirectory;
    TShowMode m_showMode = sm_normal;
};
