// The property readers of a user record.
#include "server/message/UserInfo.h"

#include "sdk/TextParse.h"

namespace com::tessel::sdk::message {

using Tessel::TextParse;

// Looks up a property's text and turns it into the type asked for, falling back to the caller's
// default. Find does the lookup for every reader, and the numeric and flag readers trim the text
// before parsing it.
const std::string* UserInfo::Find(const std::string& key) const {
    if (!properties) return nullptr;
    const auto found = properties->find(key);
    // The pointer aims into the map, so it holds only until that entry is erased or the map is
    // replaced.
    return found == properties->end() ? nullptr : &found->second;
}

std::string UserInfo::GetProperty(const std::string& key, std::string def) const {
    const std::string* text = Find(key);
    return text != nullptr ? *text : def;
}

std::int32_t UserInfo::GetIntProperty(const std::string& key, std::int32_t def) const {
    const std::string* text = Find(key);
    if (text == nullptr) return def;
    // With a default of 7, " 42 " gives 42, while "4x" and "2147483648" give 7.
    return TextParse::ParseInt32(TextParse::Trim(*text)).value_or(def);
}

float UserInfo::GetFloatProperty(const std::string& key, float def) const {
    const std::string* text = Find(key);
    if (text == nullptr) return def;
    return TextParse::ParseFloat(TextParse::Trim(*text)).value_or(def);
}

double UserInfo::GetDoubleProperty(const std::string& key, double def) const {
    const std::string* text = Find(key);
    if (text == nullptr) return def;
    return TextParse::ParseDouble(TextParse::Trim(*text)).value_or(def);
}

bool UserInfo::GetBooleanProperty(const std::string& key, bool def) const {
    const std::string* text = Find(key);
    if (text == nullptr) return def;
    const std::string_view word = TextParse::Trim(*text);
    if (TextParse::EqualsIgnoreCase(word, "true")) return true;
    if (TextParse::EqualsIgnoreCase(word, "false")) return false;
    // Words such as "1" or "yes" end here and give the default, not true.
    return def;
}

}  // namespace com::tessel::sdk::message
