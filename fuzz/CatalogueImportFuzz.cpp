// The catalogue import over any catalogue body: never a crash, and importing the same body again
// changes nothing in the store. The link passes run before the data centres and features of the same
// body are stored and link those stored before it, so the first import of a body may leave links that
// the second one adds; from then on every import of it must leave the store as it was.
#include "FuzzSupport.h"
#include "StoreDump.h"
#include "store/DataBaseManagar.h"
#include "store/ImportCatalogue.h"
#include "store/ObjectStoreStack.h"

#include <memory>

namespace {

ObjectStoreStack& stack() {
    // One store for the run, in the fuzz home: imports build on what earlier inputs left.
    static ObjectStoreStack* const stack = new ObjectStoreStack();
    return *stack;
}

QString storePath() {
    return stack().applicationDocumentsDirectory() + QLatin1Char('/') + ObjectStoreStack::storeFileName();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    FuzzSupport::require(stack().managedObjectContext() != nullptr, "the fuzz store opens");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto catalogue = FuzzSupport::jsonObject(FuzzSupport::bytes(data, size));
    if (!catalogue) {
        return 0;
    }
    DataBaseManagar store(stack().sharedContext());
    importCatalogue(store, *catalogue);
    importCatalogue(store, *catalogue);
    const QString afterFirst = StoreDump::dump(storePath());
    importCatalogue(store, *catalogue);
    const QString afterSecond = StoreDump::dump(storePath());
    if (afterSecond != afterFirst) {
        // The rows that differ, to say what the repeated import changed.
        const QStringList first = afterFirst.split(QLatin1Char('\n'));
        const QStringList second = afterSecond.split(QLatin1Char('\n'));
        for (const QString& row : first) {
            if (!second.contains(row)) {
                qWarning("only before the repeated import: %s", qPrintable(row));
            }
        }
        for (const QString& row : second) {
            if (!first.contains(row)) {
                qWarning("only after the repeated import: %s", qPrintable(row));
            }
        }
    }
    FuzzSupport::require(afterSecond == afterFirst, "importing the same body again changes nothing");
    return 0;
}
