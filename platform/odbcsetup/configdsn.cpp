// ConfigDSN for drivers that ship none: writes or removes the data source in
// odbc.ini through the installer, in the scope the installer has set.
#include "platform/odbc/inirules.h"

#include <odbcinst.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

constexpr BOOL kTrue = 1;
constexpr BOOL kFalse = 0;

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool sameKey(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The list is "key=value\0key=value\0\0".
Attributes parse(LPCSTR list)
{
    Attributes out;
    if (!list)
        return out;
    for (const char *p = list; *p; p += std::strlen(p) + 1) {
        const std::string item(p);
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            out.emplace_back(trimmed(item), std::string());
        else
            out.emplace_back(trimmed(item.substr(0, eq)), item.substr(eq + 1));
    }
    return out;
}

BOOL fail(DWORD code, const char *message)
{
    SQLPostInstallerError(code, message);
    return kFalse;
}

} // namespace

extern "C" __attribute__((visibility("default"))) BOOL ConfigDSN(HWND, WORD request, LPCSTR driver,
                                                                 LPCSTR attributeList)
{
    const Attributes attributes = parse(attributeList);
    std::string dsn;
    for (const auto &[key, value] : attributes)
        if (sameKey(key, "DSN"))
            dsn = value;
    if (trimmed(dsn).empty())
        return fail(ODBC_ERROR_INVALID_DSN, "No data source name (DSN=) was given");
    // What the file would store changed (trimmed, cut, or in a section the
    // driver manager keeps) is refused before anything is written.
    if (!hv::odbc::ini::isHoldableName(dsn))
        return fail(ODBC_ERROR_INVALID_NAME, "The ODBC files cannot hold this data source name");
    for (const auto &[key, value] : attributes)
        if (!key.empty() && !sameKey(key, "DSN") && !hv::odbc::ini::isHoldableValue(key, value))
            return fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "The ODBC files cannot hold a value as given");

    switch (request) {
    case ODBC_ADD_DSN:
    case ODBC_CONFIG_DSN: {
        char existing[512] = {};
        const bool exists =
            SQLGetPrivateProfileString(dsn.c_str(), "Driver", "", existing, sizeof existing, "odbc.ini") > 0;
        if (request == ODBC_CONFIG_DSN && !exists)
            return fail(ODBC_ERROR_INVALID_DSN, "The data source does not exist");
        // Adding starts the section afresh with its driver; reconfiguring keeps its other keys.
        if (request == ODBC_ADD_DSN && !SQLWriteDSNToIni(dsn.c_str(), driver))
            return kFalse;
        for (const auto &[key, value] : attributes) {
            if (key.empty() || sameKey(key, "DSN") || sameKey(key, "Driver"))
                continue;
            if (!SQLWritePrivateProfileString(dsn.c_str(), key.c_str(), value.c_str(), "odbc.ini"))
                return kFalse;
        }
        return kTrue;
    }
    case ODBC_REMOVE_DSN: {
        char existing[512] = {};
        if (SQLGetPrivateProfileString(dsn.c_str(), "Driver", "", existing, sizeof existing, "odbc.ini") <= 0)
            return fail(ODBC_ERROR_INVALID_DSN, "The data source does not exist");
        // Writing a whole section away, unlike SQLRemoveDSNFromIni, also drops
        // the installer's cached copy, so the next lookup sees it gone.
        return SQLWritePrivateProfileString(dsn.c_str(), nullptr, nullptr, "odbc.ini");
    }
    default:
        return fail(ODBC_ERROR_INVALID_REQUEST_TYPE, "Unknown request");
    }
}
