#pragma once

#include <QString>

namespace Uuid {

// A new random UUID as 36 upper-case characters, e.g. "1B4E28BA-2FA1-11D2-883F-0016D3CCA427".
QString makeString();

} // namespace Uuid
