// The errors the programs' routines raise: a message and the kind's name. What the user sees of
// one is the guard's affair (Errors.h), which a program without a window has none of.
#pragma once

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }
    virtual QString className() const { return QStringLiteral("Exception"); }

private:
    QString m_message;
    std::string m_utf8;
};

#define KEDO_DECLARE_EXCEPTION(Name)                                                               \
    class Name : public Exception {                                                                \
    public:                                                                                        \
        using Exception::Exception;                                                                \
        QString className() const override { return QStringLiteral(#Name); }                       \
    };

KEDO_DECLARE_EXCEPTION(EInOutError)
KEDO_DECLARE_EXCEPTION(EFOpenError)
KEDO_DECLARE_EXCEPTION(EFCreateError)
KEDO_DECLARE_EXCEPTION(EWriteError)
KEDO_DECLARE_EXCEPTION(EConvertError)
KEDO_DECLARE_EXCEPTION(EIniFileError)
KEDO_DECLARE_EXCEPTION(EProgManError)

#undef KEDO_DECLARE_EXCEPTION
