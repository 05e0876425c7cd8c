/*
 * Looks texts up in the "Tarvo" translation context; QString keys are passed as UTF-8.
 */
#include "Localization.h"

#include <QCoreApplication>

QString L(const char* text) {
    return QCoreApplication::translate("Tarvo", text);
}

QString L(const QString& text) {
    return QCoreApplication::translate("Tarvo", text.toUtf8().constData());
}
