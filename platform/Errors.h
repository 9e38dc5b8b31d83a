// Errors raised by the programs' routines and the one guard that every command handler runs
// through, so that no exception ever crosses the Qt event loop.
#pragma once

#include <QString>
#include <exception>
#include <string>
#include <utility>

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

namespace Errors {

// The application's error box: the message and a full stop, a stop icon, an OK button, the
// application title as caption.
void showError(const Exception& e);
void showError(const QString& message);

// Runs a command handler and reports what it raises in the error box. Returns false when the
// command stopped at an error.
template <typename F> bool guard(F&& command) {
    try {
        command();
        return true;
    } catch (const Exception& e) {
        showError(e);
    } catch (const std::bad_alloc&) {
        showError(QStringLiteral("Out of memory"));
    }
    return false;
}

// A slot for connect() that runs command through guard; whatever the signal carries is not
// passed on.
template <typename F> auto guarded(F command) {
    return [command = std::move(command)] { guard(command); };
}

// The slot that runs object's handler through guard.
template <typename T> auto guarded(T* object, void (T::*handler)()) {
    return guarded([object, handler] { (object->*handler)(); });
}

} // namespace Errors
