#pragma once
// What the driver manager's ini files hold exactly as given. Without Qt, so
// that the set-up routine the driver manager loads keeps the same rule as the
// programs that call it. Texts are the UTF-8 bytes written to the file.

#include <cstddef>
#include <string_view>
#include <strings.h>

namespace hv::odbc::ini {

// A line is read into 1000 bytes with its line end and terminator, so
// "key=value" holds at most 998 bytes of key and value; a longer one reads
// back cut (and has been seen to make the reader run past its buffer).
inline constexpr std::size_t kMaxKeyAndValueBytes = 998;
// The driver manager's own limit on a data source's name (SQL_MAX_DSN_LENGTH).
inline constexpr std::size_t kMaxNameBytes = 32;

inline bool hasControlByte(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return true;
    return false;
}

// The file trims blanks around names and values.
inline bool hasOuterBlank(std::string_view text)
{
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

// A data source's name as a section of odbc.ini: not empty, not a section the
// driver manager keeps for itself (compared as it compares, without regard to
// case), none of the characters it refuses in a name.
inline bool isHoldableName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes || hasControlByte(name) || hasOuterBlank(name))
        return false;
    for (const std::string_view reserved : {std::string_view("ODBC"), std::string_view("ODBC Data Sources")})
        if (name.size() == reserved.size() && strncasecmp(name.data(), reserved.data(), name.size()) == 0)
            return false;
    return name.find_first_of("[]{}(),;?*=!@\\") == std::string_view::npos;
}

inline bool isHoldableValue(std::string_view key, std::string_view value)
{
    return key.size() + value.size() <= kMaxKeyAndValueBytes && !hasControlByte(key) && !hasControlByte(value)
           && !hasOuterBlank(value);
}

} // namespace hv::odbc::ini
