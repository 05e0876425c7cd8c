#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The scripted outcomes of one listening port: taken down (connections refused), a fixed status,
// a fixed body (empty or not JSON), a delay before answering.
struct PortScript {
    bool down = false;
    int status = 0;                 // 0: the route's own status
    std::optional<QByteArray> body; // replaces the route's body; an empty text is an empty body
    QByteArray contentType;         // with body; empty: text/html
    int delayMs = 0;

    // {"down": bool, "status": int, "body": text, "contentType": text, "delayMs": int}; members
    // left out keep their defaults. Nothing for members of the wrong type; error says which.
    static std::optional<PortScript> fromJson(const QJsonObject& object, QString* error);
};

// The script of both ports.
struct Script {
    PortScript primary;
    PortScript secondary;

    PortScript& forPort(bool primaryPort) { return primaryPort ? primary : secondary; }
    const PortScript& forPort(bool primaryPort) const { return primaryPort ? primary : secondary; }

    // Applies a control message {"primary": {...}, "secondary": {...}}: each port named is
    // scripted anew, the other keeps its script. False (and nothing changed) for a bad message.
    bool apply(const QJsonObject& control, QString* error);
};
