// The controls of a form as the tests reach them: by their object names, as the forms are
// designed, never through the form's members.
#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>

// The child of form (at any depth) with that object name and class. A missing one fails the
// test and ends it.
template <class W> W* child(const QObject& form, const char* name) {
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    if (!w) {
        ADD_FAILURE() << form.metaObject()->className() << " has no "
                      << W::staticMetaObject.className() << " named " << name;
        throw std::runtime_error(name);
    }
    return w;
}
