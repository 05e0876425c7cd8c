#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

// The inputs of a fuzz target's corpus (its seeds and each failure the fuzzing found), which the
// suite replays: every file of the folder, in name order, with its bytes. A file that cannot be
// read fails the test that asked, at its line.
namespace FuzzCorpus {

struct Input {
    QString name;
    QByteArray bytes;
};

inline std::vector<Input> inputs(const QString& folder, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE()) {
    const QDir corpus(folder);
    std::vector<Input> read;
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        QFile input(corpus.filePath(name));
        if (!input.open(QIODevice::ReadOnly)) {
            ADD_FAILURE_AT(file, line) << "cannot read the corpus input " << qPrintable(input.fileName());
            continue;
        }
        read.push_back({name, input.readAll()});
    }
    return read;
}

} // namespace FuzzCorpus
