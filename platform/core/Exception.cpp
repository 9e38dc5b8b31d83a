/*
 * Stores the message and its UTF-8 copy, which what() returns.
 */
#include "Exception.h"

#include <utility>

Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
