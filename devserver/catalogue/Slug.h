#pragma once

#include <string>

// A lower-case ASCII slug of a UTF-8 name: Latin letters lose their accents, everything that is not a
// letter or digit becomes one hyphen ("Côte d'Ivoire" -> "cote-d-ivoire").
std::string slugOf(const std::string& name);
