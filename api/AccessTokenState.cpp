/*
 * Holds the process's one token state.
 */
#include "AccessTokenState.h"

AccessTokenState& AccessTokenState::shared() {
    // C++ makes the first initialisation of a local static thread-safe; that covers creating the
    // object, not later access to its fields.
    static AccessTokenState instance;
    return instance;
}
