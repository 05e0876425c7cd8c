#include "ComposedForm.h"

#include "OutsideText.h"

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

bool isAscii(const QString& text) {
    for (const QChar character : text) {
        if (character.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// ASCII is its own compatibility form and holds nothing that draws nothing: its key is the text in
// lower case, the text itself when it already is (most typed text).
QString asciiKey(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() >= u'A' && text.at(i).unicode() <= u'Z') {
            QString key = text;
            QChar* units = key.data();
            for (qsizetype j = i; j < key.size(); ++j) {
                if (units[j].unicode() >= u'A' && units[j].unicode() <= u'Z') {
                    units[j] = QChar(char16_t(units[j].unicode() + (u'a' - u'A')));
                }
            }
            return key;
        }
    }
    return text;
}

// Unicode's default ignorable code points (Default_Ignorable_Code_Point, Unicode 14): the soft
// hyphen, joiners and other invisible format characters, direction marks and embeddings, variation
// selectors, Hangul fillers and tags. They draw nothing of their own.
bool isDefaultIgnorable(char32_t c) {
    if (c < 0x00AD) {
        return false;
    }
    if (c < 0x10000) {
        return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
               (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
               (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
               (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8);
    }
    return (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

void append(QString& out, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// The text, decomposed for compatibility (NFKD), case folded in full and without its default
// ignorables. Decomposed, every letter whose full folding is longer than its simple one folds by the
// simple folding of its parts (the iota written below a Greek vowel is a mark that folds to the
// letter iota), but for the sharp s.
QString foldedDecomposition(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t c = decomposed.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(decomposed.at(i).unicode(), decomposed.at(i + 1).unicode());
            ++i;
        }
        if (isDefaultIgnorable(c)) {
            continue;
        }
        if (c == 0x00DF || c == 0x1E9E) { // ß and ẞ
            folded += QLatin1String("ss");
            continue;
        }
        // "İ" (U+0130), decomposed "I" and a dot above, folds in full to "i" and the dot. The dot is
        // left out, and so is the dot written after an "i": the dot above an i is the one every i
        // has, and with it kept "istanbul" would not find "İstanbul" (its key would hold a dot that
        // no typed "i" holds). So "İstanbul" (one character or "I" and the dot), "i̇stanbul" and
        // "Istanbul" all have the key "istanbul", and both "istanbul" and "İstanbul" typed find
        // them. Turkish dotless "ı" stays a letter of its own, as folding leaves it.
        if (c == 0x0307 && !folded.isEmpty() && folded.back() == u'i') {
            continue;
        }
        append(folded, QChar::toCaseFolded(c));
    }
    return folded;
}

} // namespace

namespace ComposedForm {

QString of(const QString& text) {
    return isTriviallyComposed(text) ? text : text.normalized(QString::NormalizationForm_C);
}

QString searchKey(const QString& text) {
    // Composed again once folded: what folding makes of a letter is composed as the same letter
    // written folded would be.
    QString key =
        isAscii(text) ? asciiKey(text) : foldedDecomposition(text).normalized(QString::NormalizationForm_KC);
    const qsizetype cap = OutsideText::maxLength(OutsideText::Kind::Name);
    if (key.size() > cap) {
        key.truncate(key.at(cap - 1).isHighSurrogate() ? cap - 1 : cap);
    }
    return key;
}

} // namespace ComposedForm
