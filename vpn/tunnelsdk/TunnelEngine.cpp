/*
 * Passes the parent on to QObject and defines the destructor; dialling is left to subclasses.
 */
#include "TunnelEngine.h"

TunnelEngine::TunnelEngine(QObject* parent)
    : QObject(parent) {}

TunnelEngine::~TunnelEngine() = default;
