/*
 * Builds a JSON object by appending text: each add writes its name through key, then its value, to
 * one shared string that text() wraps in braces. Names are not checked for duplicates, so adding
 * one twice writes it twice.
 */
#include "JsonRow.h"

#include <cstdio>

void JsonRow::key(const char* name) {
    if (!m_members.empty()) {
        m_members += ", ";
    }
    m_members += quoted(name) + ": ";
}

JsonRow& JsonRow::add(const char* name, long long value) {
    key(name);
    m_members += std::to_string(value);
    return *this;
}

JsonRow& JsonRow::add(const char* name, bool value) {
    key(name);
    m_members += value ? "true" : "false";
    return *this;
}

JsonRow& JsonRow::add(const char* name, const std::string& value) {
    key(name);
    m_members += quoted(value);
    return *this;
}

std::string JsonRow::quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c; // UTF-8 passes through
            }
        }
    }
    return out + "\"";
}
