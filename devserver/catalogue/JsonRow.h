#pragma once

#include <string>

// One JSON object on one line, with its members in the order they are added.
class JsonRow {
public:
    JsonRow& add(const char* key, long long value);
    JsonRow& add(const char* key, int value) { return add(key, static_cast<long long>(value)); }
    JsonRow& add(const char* key, bool value);
    JsonRow& add(const char* key, const std::string& value);
    JsonRow& add(const char* key, const char* value) { return add(key, std::string(value)); }

    std::string text() const { return "{" + m_members + "}"; }

    // A JSON string literal of UTF-8 text.
    static std::string quoted(const std::string& text);

private:
    void key(const char* name);

    std::string m_members;
};
