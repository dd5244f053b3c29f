/*
 * Finds simulated servers on disk. The root is chosen from a process-wide setting guarded by a
 * mutex, else from the environment. A data source's text becomes a server folder name, with local
 * machine aliases also tried under this computer's name. MapServerPath turns Windows drive or
 * share paths into paths under the server's disk folder, matching each component without regard to
 * case and never letting ".." leave the drive or share folder.
 */
#include "platform/sql/sim/SimRoot.h"

#include "platform/core/Strings.h"
#include "platform/os/Environment.h"
#include "platform/os/MachineIdentity.h"

#include <mutex>

namespace tarnwick::sql::sim {

namespace {

// Function-local statics are created on first use and shared by all threads; this mutex guards the
// chosen root.
std::mutex& RootMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& ChosenRoot()
{
    static std::filesystem::path root;
    return root;
}

// The entry of a folder whose name equals the given one ignoring case, or the name itself.
std::filesystem::path ResolveComponent(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code error;
    // The exact name is tried first to avoid a scan. Otherwise the first case-insensitive match in
    // directory order is used. With no match, or an unreadable folder, the plain joined path is
    // returned.
    if (std::filesystem::exists(folder / name, error)) return folder / name;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (SameText(entry.path().filename().string(), name)) return entry.path();
    return folder / name;
}

} // namespace

std::filesystem::path SimRoot()
{
    {
        const std::lock_guard lock(RootMutex());
        // The lock covers only the chosen root; the environment is read outside it.
        if (!ChosenRoot().empty()) return ChosenRoot();
    }
    if (auto root = os::EnvironmentVariable("TARNWICK_SIM_ROOT")) return *root;
    // With neither set and TMPDIR unset, this gives /tmp/tarnwick-sim.
    return std::filesystem::path(os::EnvironmentOr("TMPDIR", "/tmp")) / "tarnwick-sim";
}

std::filesystem::path SetSimRoot(std::filesystem::path root)
{
    const std::lock_guard lock(RootMutex());
    // After the swap, root holds the previous value, which is returned.
    ChosenRoot().swap(root);
    return root;
}

std::string ServerFolderName(std::string_view dataSource)
{
    // " srv01\tax " becomes "SRV01$TAX", and "host:1433" becomes "HOST_1433".
    std::string name = UpperCase(Trim(dataSource));
    for (char& c : name) {
        if (c == '\\')
            c = '$';
        else if (c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
                 c == '|' || IsBlank(c))
            c = '_';
    }
    return name;
}

std::filesystem::path FindServerFolder(const std::filesystem::path& root, std::string_view dataSource)
{
    const std::string trimmed = Trim(dataSource);
    std::filesystem::path folder = root / ServerFolderName(trimmed);
    std::error_code error;
    // A folder named after the data source itself takes precedence over the local-machine aliases.
    if (std::filesystem::is_directory(folder, error)) return folder;
    const std::size_t slash = trimmed.find('\\');
    // The machine part is the text before the first backslash, or all of it.
    const std::string machine = trimmed.substr(0, slash);
    const std::string computer = os::MachineIdentity().ComputerName();
    if (!computer.empty() &&
        (SameText(machine, "localhost") || machine == "." || SameText(machine, "(local)"))) {
        // The instance keeps its backslash so it turns into "$": "(local)\TAX" on computer PC7
        // looks for PC7$TAX.
        const std::string instance = slash == std::string::npos ? std::string() : trimmed.substr(slash);
        const std::filesystem::path local = root / ServerFolderName(computer + instance);
        if (std::filesystem::is_directory(local, error)) return local;
    }
    // Falls back to the direct folder even if it does not exist.
    return folder;
}

std::filesystem::path MapServerPath(const std::filesystem::path& diskRoot, std::string_view windowsPath)
{
    std::filesystem::path path;
    std::string rest;
    // More than two characters are required, so a bare "\\" maps to nothing.
    if (windowsPath.size() > 2 && windowsPath.substr(0, 2) == "\\\\") {
        // A share the server reaches: \\HOST\share\... under the disk's "unc" folder.
        path = diskRoot / "unc";
        rest = windowsPath.substr(2);
    } else if (windowsPath.size() >= 2 && windowsPath[1] == ':' &&
               std::isalpha(static_cast<unsigned char>(windowsPath[0]))) {
        path = diskRoot / std::string(1, LowerChar(windowsPath[0]));
        rest = windowsPath.substr(2);
    } else {
        return {};
    }
    // ".." never climbs out of the drive or the shares' folder.
    const std::filesystem::path root = path;
    std::size_t start = 0;
    // The <= lets an empty last part after a trailing separator be read; the loop ends when no
    // separator is left.
    while (start <= rest.size()) {
        // Windows takes "/" for "\\" too.
        const std::size_t end = rest.find_first_of("\\/", start);
        const std::string part =
            rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") {
            // "C:\..\..\Windows" stays inside the drive and maps to <disk>/c/Windows.
            if (path != root) path = path.parent_path();
        } else if (!part.empty() && part != ".") {
            path = ResolveComponent(path, part);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return path;
}

} // namespace tarnwick::sql::sim
