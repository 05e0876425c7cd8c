#include "ComposedForm.h"

namespace {

// Texts made only of characters below U+0300 are already in Normalization Form C: no character
// there decomposes into, or combines with, another.
bool isTriviallyComposed(const QString& text) {
    for (const QChar character : text) {
        if (character.unicode() >= 0x0300) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace ComposedForm {

QString of(const QString& text) {
    return isTriviallyComposed(text) ? text : text.normalized(QString::NormalizationForm_C);
}

QString folded(const QString& text) {
    return of(text).toCaseFolded();
}

} // namespace ComposedForm
