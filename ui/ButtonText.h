#pragma once

#include "outside/text/OutsideText.h"

#include <QString>

// Text from outside (the back end, the catalogue, the SDK) as a button, tab or menu item shows it.
// Those controls read a single "&" as a keyboard mnemonic: the next letter would be underlined and
// Alt with it would press the control, and the "&" itself would vanish. Every "&" is doubled here,
// so that each is shown as written and none makes a shortcut.
namespace ButtonText {

QString asWritten(const OutsideText& outside);

} // namespace ButtonText
