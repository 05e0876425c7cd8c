#pragma once

#include <QString>
#include <optional>

class QMimeData;

// What a paste or a drop puts into a text field: the plain text the source offers ("text/plain", in
// the character set it names or, by the toolkit's rule, UTF-8), and nothing else, whatever the source
// offers before it. The toolkit's own fields take other formats first: its plain text edit a
// "text/markdown" offered first, rendered (markup dropped, a picture as U+FFFC, paragraphs as line
// breaks), its line edit the addresses of "text/uri-list" as text.
namespace PastedText {

// The source's plain text; none when it offers none (nothing, a picture, markup alone, addresses).
std::optional<QString> of(const QMimeData* source);

} // namespace PastedText
