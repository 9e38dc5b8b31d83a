// What a screen reader sees of a program on the desktop: its accessibility tree, read from the
// session's accessibility bus by the helper atspidump, a snapshot at a time. A program shows up
// there when it runs with accessibility on (withAccessibility()); the session bus starts the
// accessibility bus on the first program's asking, and ends it with the session.
#pragma once

#include "Desktop.h"

namespace Desktop {

struct Accessible {
    int depth = 0;
    QString role;  // AT-SPI's role name: "frame", "status bar", "push button" ...
    QRect extents; // on the screen
    bool showing = false;
    bool active = false; // the active window
    QString name;
};

// A tree as atspidump prints it, in its order: each object followed by its descendants.
class AccessibleTree {
public:
    AccessibleTree() = default;
    explicit AccessibleTree(std::vector<Accessible> objects) : m_objects(std::move(objects)) {}
    // The tree of the program named application on the session's accessibility bus; empty
    // when it is not there (yet).
    static AccessibleTree read(Session& session, const QString& application);
    // What a program's environment needs for its tree to be on the bus.
    static QProcessEnvironment withAccessibility();

    bool empty() const { return m_objects.empty(); }
    const std::vector<Accessible>& objects() const { return m_objects; }
    // Indices of the objects of role, in the tree's order.
    std::vector<size_t> find(const QString& role) const;
    // Indices of the direct children of the object at i.
    std::vector<size_t> children(size_t i) const;
    const Accessible& at(size_t i) const { return m_objects.at(i); }
    // For failure messages: the tree as it was read.
    QString text() const;

private:
    std::vector<Accessible> m_objects;
};

} // namespace Desktop
