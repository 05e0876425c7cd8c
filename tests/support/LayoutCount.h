#pragma once

#include <QAbstractTextDocumentLayout>
#include <QObject>
#include <QTextDocument>

// Counts the times a document is laid out anew: each time its content is set or the width it is
// laid out at is set, its layout lays it out from the start and announces the whole document for
// repainting (a document whose page is empty lays nothing out and announces nothing).
class LayoutCount {
public:
    explicit LayoutCount(const QTextDocument& document)
        : m_connection(QObject::connect(document.documentLayout(), &QAbstractTextDocumentLayout::update,
                                        [this] { ++m_layouts; })) {}
    ~LayoutCount() { QObject::disconnect(m_connection); }

    LayoutCount(const LayoutCount&) = delete;
    LayoutCount& operator=(const LayoutCount&) = delete;

    int layouts() const { return m_layouts; }

private:
    int m_layouts = 0;
    QMetaObject::Connection m_connection;
};
