#pragma once

#include <QString>

// Per-user folders, honouring the XDG variables so that tests can run in a temporary home.
namespace Paths {

// $XDG_CONFIG_HOME, else $HOME/.config.
QString configHome();

// $XDG_DATA_HOME, else $HOME/.local/share.
QString dataHome();

// $XDG_CACHE_HOME, else $HOME/.cache.
QString cacheHome();

} // namespace Paths
