// TProgMan: the installer's link to the program manager. Holds one DDE conversation with
// service "PROGMAN", topic "PROGMAN" for its whole life, and lists the groups, creates and
// shows a group and adds items. Every failure to reach the program manager raises
// EProgManError.
#pragma once

#include "Dde.h"
#include "Exception.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TProgMan : public QObject {
    Q_OBJECT
public:
    // Opens the link (starting the program manager when it is not running); raises
    // EProgManError "Failed to establish DDE Link" when it does not open.
    explicit TProgMan(QObject* owner = nullptr);
    ~TProgMan() override;

    // The group names, one per line of the reply; empty when there is none or no reply.
    QStringList GetGroups();
    // True when the command was handed over (not that it was carried out).
    bool ExecuteCommand(const QString& command);
    // Raises EProgManError "Could not create grpup. Group name: " + name, without sending
    // anything, for a name the program manager does not keep (ProgmanNames).
    void CreateGroup(const QString& name);
    // The command line is also the item's icon file.
    void AddItem(const QString& commandLine, const QString& name);

    TDdeClientConv* Conversation = nullptr;
};

// A parameter of the command language as it is sent: between double quotes, with every quote
// inside doubled, when it contains a comma, parenthesis, bracket or double quote, so that no
// name can end its command and begin another, or when it begins or ends with white space,
// which an unquoted parameter loses; otherwise unchanged.
QString QuoteDdeParam(const QString& param);
// The commands as they are sent.
QString CreateGroupCommand(const QString& name);
QString ShowGroupCommand(const QString& name);
QString AddItemCommand(const QString& commandLine, const QString& name);
// Splits a reply into names: lines end at CR LF, a lone CR or a lone LF; the text ends at its
// first NUL or Ctrl-Z; a line end at the very end gives no further name.
QStringList SplitGroupList(const QString& reply);
