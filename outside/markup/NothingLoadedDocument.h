#pragma once

#include <QTextDocument>

// A text document that loads nothing its markup names: every resource (picture, style sheet,
// anything new) is answered with one empty picture. An empty answer makes the text document fall
// back to reading the named path as a local file, which for /dev/zero or a named pipe never ends.
// And the document keeps answers by address alone: a text answer for a style sheet would later be
// handed to a picture of the same address, which, not being a picture, is then read from the file
// directly. A picture read as a style sheet is simply no style.
class NothingLoadedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

    // The answer to every resource.
    static QVariant nothing();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
