#pragma once

#include "outside/text/OutsideText.h"

#include <QLabel>

// The label of every screen. Its text is always shown as written: a plain QLabel guesses the
// format, and text that looks like markup (a catalogue name, a back-end message, an SDK location)
// would be laid out as rich text, loading the pictures and style sheets it names from local files.
// Markup is never wanted in a label: screens that need styling use fonts and style sheets. Outside
// text comes as the gate made it (OutsideText), so its layout costs no more than its length; a text
// of our own comes as a QString.
class TRLabel : public QLabel {
    Q_OBJECT
public:
    explicit TRLabel(QWidget* parent = nullptr);
    explicit TRLabel(const QString& ownText, QWidget* parent = nullptr);
    explicit TRLabel(const OutsideText& text, QWidget* parent = nullptr);

    void setText(const QString& ownText);
    void setText(const OutsideText& text);
};
