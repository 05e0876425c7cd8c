// Loading the defaults file from any bytes: the program starts, and a file it cannot read is set
// aside with its bytes intact; one it reads takes a change and reads back.
#include "FuzzSupport.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = FuzzSupport::bytes(data, size);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Tarvo/com.tarvo.mac.plist");
    QDir().mkpath(dir.path() + QStringLiteral("/Tarvo"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) {
        return 0;
    }
    file.close();

    UserDefaults defaults(path);
    if (!QFile::exists(path)) {
        const QStringList aside =
            QDir(dir.path() + QStringLiteral("/Tarvo"))
                .entryList({QStringLiteral("com.tarvo.mac.plist.corrupt-*")}, QDir::Files);
        FuzzSupport::require(aside.size() == 1, "a damaged defaults file is set aside");
        QFile kept(dir.path() + QStringLiteral("/Tarvo/") + aside.first());
        FuzzSupport::require(kept.open(QIODevice::ReadOnly) && kept.readAll() == input,
                             "the set-aside file keeps its bytes");
        return 0;
    }
    defaults.set(QStringLiteral("fuzz_marker"), QStringLiteral("kept"));
    FuzzSupport::require(defaults.synchronize(), "a readable defaults file takes a change");
    UserDefaults reloaded(path);
    FuzzSupport::require(reloaded.string(QStringLiteral("fuzz_marker")) == QStringLiteral("kept"),
                         "the change reads back");
    return 0;
}
