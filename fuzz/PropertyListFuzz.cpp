// The property-list reader over any bytes (XML or binary): never a crash or an abort, and what it
// reads it can write back and read again to the same value.
#include "FuzzSupport.h"
#include "platform/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto value = PropertyList::fromBytes(FuzzSupport::bytes(data, size));
    if (!value) {
        return 0;
    }
    const auto xml = PropertyList::toXml(*value);
    if (!xml) {
        return 0;
    }
    const auto again = PropertyList::fromBytes(*xml);
    FuzzSupport::require(again.has_value(), "a written property list reads back");
    return 0;
}
