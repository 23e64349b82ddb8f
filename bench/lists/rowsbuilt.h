#pragma once

#include <QObject>

class QQuickItem;

namespace tessarine::bench {

// Counts the rows a lazy list builds: every item that joins the list's content with a row's state in it, so a
// row dropped and built again counts twice.
class RowsBuilt : public QObject {
public:
    explicit RowsBuilt(QQuickItem &list);

    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
};

// The list's first row, once built; null before (or without a list).
QQuickItem *firstRowOf(QQuickItem *list);

} // namespace tessarine::bench
