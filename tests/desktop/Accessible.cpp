/*
 * Runs the atspidump helper, parses its tab-separated lines into a flat list and answers queries
 * on that snapshot. Nesting is held only by each object's depth and its place in the list, so the
 * order of the lines must be kept.
 */
#include "Accessible.h"

namespace Desktop {

QProcessEnvironment AccessibleTree::withAccessibility() {
    QProcessEnvironment env;
    // Qt otherwise serves the bus only once the desktop says a screen reader runs.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return env;
}

AccessibleTree AccessibleTree::read(Session& session, const QString& application) {
    QByteArray out;
    // A failed helper run gives the same empty tree as output without a usable line.
    if (!session.tool(Session::binDir() + QStringLiteral("/atspidump"), {application}, &out))
        return AccessibleTree();
    std::vector<Accessible> objects;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // The fields are depth, role, box, states and name; other lines, such as the empty piece
        // after the last newline, are skipped.
        if (fields.size() != 5)
            continue;
        const QList<QByteArray> box = fields[2].split(' ');
        if (box.size() != 4)
            continue;
        Accessible a;
        a.depth = fields[0].toInt();
        a.role = QString::fromUtf8(fields[1]);
        a.extents = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
        const QList<QByteArray> states = fields[3].split(' ');
        a.showing = states.contains("showing");
        a.active = states.contains("active");
        a.name = QString::fromUtf8(fields[4]);
        objects.push_back(a);
    }
    return AccessibleTree(std::move(objects));
}

std::vector<size_t> AccessibleTree::find(const QString& role) const {
    std::vector<size_t> found;
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].role == role)
            found.push_back(i);
    return found;
}

std::vector<size_t> AccessibleTree::children(size_t i) const {
    std::vector<size_t> found;
    const int depth = m_objects.at(i).depth;
    // The first object no deeper than i ends its subtree. With depths 0 1 2 1 0, children(0) gives
    // 1 and 3 and stops at 4.
    for (size_t j = i + 1; j < m_objects.size() && m_objects[j].depth > depth; ++j)
        if (m_objects[j].depth == depth + 1)
            found.push_back(j);
    return found;
}

QString AccessibleTree::text() const {
    QString s;
    // The name goes in with the last arg() call, so a "%1" within it stays as it is.
    for (const Accessible& a : m_objects)
        s += QStringLiteral("%1%2 (%3,%4 %5x%6)%7 \"%8\"\n")
                 .arg(QString(2 * a.depth, QLatin1Char(' ')), a.role)
                 .arg(a.extents.x())
                 .arg(a.extents.y())
                 .arg(a.extents.width())
                 .arg(a.extents.height())
                 .arg(a.showing ? QString() : QStringLiteral(" hidden"), a.name);
    return s;
}

} // namespace Desktop
