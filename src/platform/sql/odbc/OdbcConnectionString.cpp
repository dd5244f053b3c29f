/*
 * Builds the ODBC connection string for a login. The server name is first looked up in a
 * ";"-separated list of "name=address" pairs, then split into a host, an optional instance and an
 * optional port. Each setting is then written as a key=value pair, braced when its text needs it.
 * OdbcConnectionString runs the parse and appends the attributes in a fixed order, ending with the
 * TDS version and the client character set.
 */
#include "platform/sql/odbc/OdbcConnectionString.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

namespace tarnwick::sql::odbc {

namespace {

// The TDS version every SQL Server since 2008 speaks; older servers answer with their own.
constexpr std::string_view TdsVersion = "7.3";

std::string LocalHostName(std::string_view host)
{
    // Case is ignored only for "(local)"; "." and the empty name must match exactly.
    if (host.empty() || host == "." || SameText(host, "(local)")) return "localhost";
    return std::string(host);
}

} // namespace

std::string MappedServer(std::string_view server, std::string_view mapping)
{
    const std::string name = Trim(server);
    std::size_t start = 0;
    while (start < mapping.size()) {
        // find returns npos once no ";" is left, so min clamps the end to the size and the last
        // pair runs to the end of the mapping.
        const std::size_t end = std::min(mapping.find(';', start), mapping.size());
        const std::string_view pair = mapping.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // The first matching pair wins. A pair without "=" is skipped, and the matched address is
        // trimmed.
        if (equals != std::string_view::npos && SameText(Trim(pair.substr(0, equals)), name))
            return Trim(pair.substr(equals + 1));
        start = end + 1;
    }
    // No pair matched, or the mapping was empty, so the trimmed name stands as its own address.
    return name;
}

TServerAddress ParseServerAddress(std::string_view server)
{
    const std::string text = Trim(server);
    std::string_view rest = text;
    TServerAddress address;
    // rfind takes the last comma, so "srv\SQLX,1433" yields port 1433. A comma followed by text
    // that is not a whole number from 1 to 65535 stays in the host text and Port stays 0.
    const auto comma = rest.rfind(',');
    if (comma != std::string_view::npos) {
        long long port = 0;
        const std::string portText = Trim(rest.substr(comma + 1));
        if (TryStrToInt64(portText, port) && port > 0 && port <= 65535) {
            address.Port = static_cast<int>(port);
            rest = rest.substr(0, comma);
        }
    }
    const auto slash = rest.find('\\');
    // substr with npos takes the whole rest, so a name without "\" is all host. For example,
    // "(local)\SQLX" gives the host "localhost" and then the Host "localhost\SQLX".
    const std::string host = LocalHostName(Trim(rest.substr(0, slash)));
    // An explicit port reaches the instance directly; FreeTDS refuses a port and an instance
    // together.
    if (slash == std::string_view::npos || address.Port != 0) {
        address.Host = host;
    } else {
        address.Host = host + "\\" + Trim(rest.substr(slash + 1));
    }
    return address;
}

std::string OdbcAttribute(std::string_view key, std::string_view value)
{
    // A value is plain when it holds none of ";{}" and neither end is blank. An empty value is
    // plain and gives "key=;".
    const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                       (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
    if (plain) return Format("%s=%s;", {key, value});
    // Only "};" is refused. Any other "}" goes inside the braces as it is.
    if (value.find("};") != std::string_view::npos)
        throw EOleException(
            Format("The %s of the connection cannot be passed to the ODBC driver: it holds \"};\"", {key}));
    return Format("%s={%s};", {key, value});
}

std::string OdbcConnectionString(const TConnectParams& params, std::string_view driverName)
{
    const TServerAddress address = ParseServerAddress(params.Server);
    // The driver name is always braced, as driver managers expect of names with blanks.
    std::string text = Format("Driver={%s};", {driverName});
    text += OdbcAttribute("Server", address.Host);
    // A port of 0 means none was parsed, so no Port attribute is written and any instance name
    // kept in the host locates the server.
    if (address.Port != 0) text += OdbcAttribute("Port", IntToStr(address.Port));
    if (!params.Database.empty()) text += OdbcAttribute("Database", params.Database);
    // UID and PWD are always written, even when empty, unlike Database and APP.
    text += OdbcAttribute("UID", params.UserId);
    text += OdbcAttribute("PWD", params.Password);
    if (!params.ApplicationName.empty()) text += OdbcAttribute("APP", params.ApplicationName);
    text += OdbcAttribute("TDS_Version", TdsVersion);
    // The system's text is Windows-1252, so 8-bit text reaches it without conversion.
    text += OdbcAttribute("ClientCharset", "CP1252");
    return text;
}

} // namespace tarnwick::sql::odbc
