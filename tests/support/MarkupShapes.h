#pragma once

// The shapes of outside markup whose layout cost is a product of things each bounded alone: text of
// several scripts (Thai and Lao SARA AM, which the engine keeps in the cluster of the letter before
// them, right-to-left letters beside Latin ones, Devanagari conjuncts, joined pictographs), under
// marks, written as themselves or by references, in tables, lists and quotes. The markup tests show
// every product through the view of outside markup; the markup benchmark lays them out at the length
// of the character cap.

#include <QString>
#include <functional>
#include <vector>

namespace MarkupShapes {

inline QString nest(int levels, const QString& inside) {
    return QStringLiteral("<table><tr><td>").repeated(levels) + inside +
           QStringLiteral("</td></tr></table>").repeated(levels);
}

inline QString text(const char32_t* characters) {
    return QString::fromUcs4(characters);
}

// Each character as a hexadecimal reference of markup; with `halves`, a character beyond the Basic
// Multilingual Plane as the two halves of its pair.
inline QString asReferences(const QString& characters, bool halves) {
    QString written;
    for (const char32_t c : characters.toUcs4()) {
        if (halves && QChar::requiresSurrogates(c)) {
            written += QStringLiteral("&#x%1;&#x%2;")
                           .arg(QChar::highSurrogate(c), 0, 16)
                           .arg(QChar::lowSurrogate(c), 0, 16);
        } else {
            written += QStringLiteral("&#x%1;").arg(uint(c), 0, 16);
        }
    }
    return written;
}

struct Nesting {
    const char* name;
    std::function<QString(const QString& inside)> wrap;
};

inline const std::vector<Nesting>& nestings() {
    static const std::vector<Nesting> all = {
        {"a paragraph", [](const QString& inside) { return "<p>" + inside + "</p>"; }},
        {"a table", [](const QString& inside) { return nest(1, inside); }},
        {"tables 4 deep", [](const QString& inside) { return nest(4, inside); }},
        {"lists 8 deep",
         [](const QString& inside) {
             return QStringLiteral("<ul><li>").repeated(8) + inside +
                    QStringLiteral("</li></ul>").repeated(8);
         }},
        {"quotes 3 deep",
         [](const QString& inside) {
             return QStringLiteral("<blockquote>").repeated(3) + inside +
                    QStringLiteral("</blockquote>").repeated(3);
         }},
        {"a quote in a list in a table",
         [](const QString& inside) {
             return nest(1, "<ul><li><blockquote>" + inside + "</blockquote></li></ul>");
         }},
    };
    return all;
}

struct Script {
    const char* name;
    // A run of the script's letters of about `length` code units.
    std::function<QString(int length)> letters;
};

inline const std::vector<Script>& scripts() {
    static const std::vector<Script> all = {
        {"Thai SARA AM", [](int length) { return text(U"\u0E01") + QString(length, QChar(0x0E33)); }},
        {"Lao SARA AM", [](int length) { return text(U"\u0E81") + QString(length, QChar(0x0EB3)); }},
        {"Hebrew and Latin", [](int length) { return text(U"a\u05D0").repeated(length / 2); }},
        {"Arabic and Latin", [](int length) { return text(U"a\u0628").repeated(length / 2); }},
        {"Devanagari conjuncts",
         [](int length) { return text(U"\u0915\u094D\u0937\u093F").repeated(length / 4); }},
        {"pictographs joined",
         [](int length) {
             return text(U"\U0001F469\u200D\U0001F469\u200D\U0001F467 ").repeated(length / 9);
         }},
    };
    return all;
}

// The letters with `marks` combining marks after the first one.
inline QString withMarks(QString letters, int marks) {
    letters.insert(letters.front().isHighSurrogate() ? 2 : 1, QString(marks, QChar(0x0301)));
    return letters;
}

} // namespace MarkupShapes
