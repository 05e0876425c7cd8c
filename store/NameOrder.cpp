#include "NameOrder.h"

#include "outside/text/ComposedForm.h"

namespace {

// UTF-16 code units sort like scalar values except that surrogates (U+D800 to U+DFFF, which encode
// values above U+FFFF) sit below U+E000 to U+FFFF. Moving the surrogates above them restores
// scalar-value order; both units are at least U+D800 when this is called.
char16_t inScalarOrder(char16_t unit) {
    return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
}

} // namespace

namespace NameOrder {

QString sortKey(const OutsideText& name) {
    return ComposedForm::of(name.rawString());
}

int compare(QStringView a, QStringView b) {
    const qsizetype length = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y) {
            continue;
        }
        if (x >= 0xD800 && y >= 0xD800) {
            x = inScalarOrder(x);
            y = inScalarOrder(y);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compare(const QString* a, const QString* b) {
    if (!a || !b) {
        return int(!a) - int(!b); // absent last
    }
    return compare(QStringView(*a), QStringView(*b));
}

int compareNames(const std::optional<OutsideText>& a, const std::optional<OutsideText>& b) {
    const std::optional<QString> keyA = a ? std::optional(sortKey(*a)) : std::nullopt;
    const std::optional<QString> keyB = b ? std::optional(sortKey(*b)) : std::nullopt;
    return compare(keyA ? &*keyA : nullptr, keyB ? &*keyB : nullptr);
}

} // namespace NameOrder
