// An altered store file opened and queried: whatever the bytes, the store opens (setting a damaged
// file aside, or keeping the catalogue in memory) and every row of every entity can be read with its
// attributes and relationships.
#include "FuzzSupport.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"
#include "store/ObjectContext.h"
#include "store/ObjectModel.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Channels.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Purposes.h"

#include <QDir>
#include <QFile>

namespace {

// Every relationship of the catalogue, through the entities that hold them.
void readRelationships(const std::shared_ptr<ManagedObject>& row) {
    // A row of any other class falls through the whole chain and nothing is read. The results are
    // dropped, as following the relationship is itself the test.
    if (const auto country = std::dynamic_pointer_cast<Countries>(row)) {
        country->cities();
        country->datacenters();
        country->purposes();
    } else if (const auto city = std::dynamic_pointer_cast<Cities>(row)) {
        city->country();
        city->datacenters();
        city->protocols();
    } else if (const auto purpose = std::dynamic_pointer_cast<Purposes>(row)) {
        purpose->countries();
        purpose->channels();
        purpose->advancefeature();
    } else if (const auto feature = std::dynamic_pointer_cast<Advance_Features>(row)) {
        feature->countries();
        feature->purposes();
    } else if (const auto channel = std::dynamic_pointer_cast<Channels>(row)) {
        channel->countries();
        channel->purposes();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // FuzzSupport::start has pointed this variable at the temporary home, which keeps the removal
    // below away from the user's data. The folder must be the one ObjectStoreStack opens, or the
    // input would never be read as a store.
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tarvo");
    // The whole folder goes, not just the store file, so that nothing an earlier input left beside
    // it affects this one.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + ObjectStoreStack::storeFileName());
    // A failed open skips the write, and a short write skips the input, so no partly written file
    // is tested.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        return 0;
    }
    // QFile buffers its writes, so the file must be closed before the stack opens it.
    file.close();

    ObjectStoreStack stack;
    ObjectContext* context = stack.managedObjectContext();
    FuzzSupport::require(context != nullptr, "a store opens whatever the file holds");
    for (const EntityDescription& entity : ObjectModel::catalogue().entities()) {
        const auto rows = context->execute(FetchRequest{entity.name(), std::nullopt, {}});
        // A fetch that fails on damaged content is accepted, and the next entity is still tried.
        if (!rows) {
            continue;
        }
        for (const auto& row : *rows) {
            for (const AttributeDescription& attribute : entity.attributes()) {
                // The names come from the model and not from the file, so an attribute is asked
                // for even where the stored data is damaged.
                row->value(attribute.name);
            }
            readRelationships(row);
        }
    }
    return 0;
}
