#pragma once

#include <QLoggingCategory>

// The debug lines of the catalogue store (category "tarvo.store").
Q_DECLARE_LOGGING_CATEGORY(lcStore)
