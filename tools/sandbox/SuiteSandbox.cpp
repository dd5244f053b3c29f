/*
 * Builds a simulated suite inside one folder and switches the process onto it. Activate points the
 * path, registry, folder and SQL services at the folder through environment variables and clears
 * the services already set. Build creates the folders, the simulated server with its master,
 * read-only, securities and dataset databases, an optional script and the registry, but only when
 * the user registry file is absent. Every Build links the built programs into their installed
 * places, and writing the registry last lets Exists tell a finished sandbox from a partial one.
 */
#include "sandbox/SuiteSandbox.h"

#include "backup/SiblingPrograms.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/os/FileService.h"
#include "platform/os/MachineIdentity.h"
#include "platform/os/PathMapper.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/os/RegistryStore.h"
#include "platform/os/SystemFolders.h"
#include "platform/sql/Driver.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "sandbox/RepairDemoData.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tarnwick::sandbox {

namespace {

constexpr const char* UserKey = "Software\\Vexholm\\Vexholm Taxation";
constexpr const char* MachineKey = "SOFTWARE\\Vexholm\\Vexholm Taxation";

// What TaxReadOnly and TaxSecurities carry, and what MasterSettings expects of them.
constexpr const char* ReadOnlyVersion = "2025.2.1";
constexpr const char* SecuritiesUpdated = "2025-11-28";

// Shared out two per dataset, wrapping round the six entries.
const char* const Clients[][2] = {
    {"ABC001", "Abbott, Caroline"}, {"BRO002", "Brookes & Sons"}, {"CHA003", "Chandra, Priya"},
    {"DUN004", "Dunmore Farms"},    {"EVA005", "Evans, Gareth"},  {"FOX006", "Foxley, M\xE9lanie"},
};

// For example, "OFFICE\SQLEXPRESS" gives "OFFICE", and a name with no backslash is returned whole.
std::string MachineOf(const std::string& server) { return server.substr(0, server.find('\\')); }

// A program of this build as a program of the suite: a link, so a rebuilt stand-in is the
// installed one.
void Install(const std::filesystem::path& built, const std::string& windowsPath)
{
    // Checked first because create_symlink accepts a target that does not exist.
    if (!std::filesystem::is_regular_file(built))
        throw EInOutError("The stand-in program " + built.string() + " has not been built");
    const std::filesystem::path installed = os::PathMapper().LocalPath(windowsPath);
    std::filesystem::create_directories(installed.parent_path());
    // An existing file or link is removed because create_symlink fails when the new path already
    // exists. Removing a missing path just returns false.
    std::filesystem::remove(installed);
    std::filesystem::create_symlink(built, installed);
}

// The dataset's TaxData database is part of the sandbox.
bool HasDatabase(const TSandboxOptions& options, int number)
{
    // For example, with Datasets 3 and MissingDatabases {2}, only datasets 1 and 3 have databases.
    return number <= options.Datasets &&
           std::find(options.MissingDatabases.begin(), options.MissingDatabases.end(), number) ==
               options.MissingDatabases.end();
}

void WriteRegistryValues(os::TRegistryRoot root, const char* key, const std::string& server)
{
    os::TRegistry registry(root);
    registry.OpenKey(key, true);
    registry.WriteString("DataSource", server);
    registry.WriteString("ProgramsDir", SandboxProgramsDir);
    registry.CloseKey();
}

} // namespace

TSandboxOptions LargeSuiteOptions()
{
    TSandboxOptions options;
    options.Datasets = LargeSuiteDatasets;
    options.Volume = LargeSuiteVolume();
    return options;
}

TSuiteSandbox::TSuiteSandbox(std::filesystem::path folder)
    : folder_(std::filesystem::absolute(std::move(folder)))
{
}

// Judged by the user registry file alone, which BuildRegistry writes last.
bool TSuiteSandbox::Exists() const { return std::filesystem::exists(UserRegistry()); }

std::string TSuiteSandbox::DataSource() const
{
    os::TRegistry registry(os::TRegistryRoot::HKEY_CURRENT_USER);
    // Empty when the user key is missing, as it is before the first Build.
    if (!registry.OpenKeyReadOnly(UserKey)) return {};
    return registry.ReadString("DataSource");
}

void TSuiteSandbox::Activate() const
{
    const auto set = [](const char* name, const std::filesystem::path& value) {
        setenv(name, value.string().c_str(), 1);
    };
    // TMPDIR and the lock folder point here, so the folder must exist before either is used.
    std::filesystem::create_directories(TempFolder());
    set("TARNWICK_UNC_ROOT", UncRoot());
    set("TARNWICK_DRIVE_ROOT", DriveRoot());
    set("TARNWICK_REGISTRY_USER", UserRegistry());
    set("TARNWICK_REGISTRY_MACHINE", MachineRegistry());
    set("TARNWICK_COMMON_APPDATA", CommonAppData());
    set("TARNWICK_SIM_ROOT", SimRoot());
    set("TMPDIR", TempFolder());
    // The sandbox stands for a machine of its own, its named locks too.
    set("TARNWICK_LOCK_DIR", TempFolder());
    // Services made before the switch read their places again.
    os::SetPathMapper(nullptr);
    // Clearing these makes each service read the variables set above the next time it is used. A
    // new simulated driver then replaces any earlier one, such as ODBC.
    os::SetRegistryStore(nullptr);
    os::SetSpecialFolders(nullptr);
    sql::sim::SetSimRoot(SimRoot());
    sql::SetDriver(std::make_shared<sql::sim::TSimDriver>());
}

void TSuiteSandbox::Build(const TSandboxOptions& options)
{
    std::filesystem::create_directories(folder_);
    // Activate comes before the Exists check, so that check and everything the build writes use
    // this folder.
    Activate();
    if (!Exists()) {
        // Without a data source option, the server is named after this computer.
        const std::string server =
            options.DataSource.empty() ? os::MachineIdentity().ComputerName() : options.DataSource;
        BuildFolders(MachineOf(server));
        BuildServer(options, server);
        if (options.Volume.ScriptBatches > 0)
            os::Files().WriteText(DatasetScript().string(), DatasetScriptText(options.Volume.ScriptBatches));
        // The registry comes last: its file marks a finished sandbox.
        BuildRegistry(server);
    }
    // Runs on every Build and takes the machine from the registry rather than the options, so a
    // kept suite gets freshly built programs on its own server's shares.
    InstallPrograms(MachineOf(DataSource()));
}

void TSuiteSandbox::BuildFolders(const std::string& machine) const
{
    auto& files = os::Files();
    const std::string share = "\\\\" + machine + "\\VexholmTaxationShareDir\\";
    const std::string readOnly = "\\\\" + machine + "\\VexholmTaxationReadOnly\\";
    for (const std::string& folder : {share + "Locks\\", share + "Logs\\", readOnly + "Tools\\",
                                      "\\\\" + machine + "\\VexholmSuiteAutoUpdate$\\Tax\\",
                                      std::string(SandboxProgramsDir), std::string("C:\\VexholmBackups\\")})
        files.ForceDirectories(folder);
    std::filesystem::create_directories(CommonAppData());
}

void TSuiteSandbox::InstallPrograms(const std::string& machine) const
{
    // The checker sits in the Tools folder and in its parent, where the upgrade starts it.
    const std::string readOnly = "\\\\" + machine + "\\VexholmTaxationReadOnly\\";
    Install(BuiltBackupProgram(), std::string(SandboxProgramsDir) + std::string(BackupProgramFile));
    Install(BuiltInstallChecker(), readOnly + "Tools\\" + std::string(InstallCheckerFile));
    Install(BuiltInstallChecker(), readOnly + std::string(InstallCheckerFile));
}

void TSuiteSandbox::BuildRegistry(const std::string& server) const
{
    // The machine key is written before the user key, whose file is the one Exists checks.
    std::filesystem::create_directories(UserRegistry().parent_path());
    WriteRegistryValues(os::TRegistryRoot::HKEY_LOCAL_MACHINE, MachineKey, server);
    WriteRegistryValues(os::TRegistryRoot::HKEY_CURRENT_USER, UserKey, server);
    os::TRegistry registry(os::TRegistryRoot::HKEY_CURRENT_USER);
    registry.OpenKey(UserKey, true);
    registry.WriteInteger("DefaultDataset", 1);
}

void TSuiteSandbox::BuildServer(const TSandboxOptions& options, const std::string& server) const
{
    // Removes any server folder left by an unfinished build, so CreateSuiteServer starts empty.
    std::filesystem::remove_all(sql::sim::SimRoot() / sql::sim::ServerFolderName(server));
    auto sim = sql::sim::CreateSuiteServer(server, 0, SimRoot());
    sql::sim::SetSuiteSettings(sim, "TaxMaster", "MasterSettings",
                               {
                                   {"Version", options.DataVersion},
                                   {"FullVersion", options.FullVersion},
                                   {"UpdateComplete", "True"},
                                   {"TableStructureOK", "True"},
                                   {"RestoreOK", "True"},
                                   {"DataBeta", "False"},
                                   {"TaxReadOnlyVersion", ReadOnlyVersion},
                                   {"SecuritiesLastUpdated", SecuritiesUpdated},
                                   {"ZBkUpCfg:SQLDestDir", "C:\\VexholmBackups\\"},
                               });
    sim.Execute("TaxMaster",
                "INSERT INTO ApplicationVersions (FileName, FileVersion) VALUES "
                "('VexholmTax.exe', '28.1.16.9999')\r\n"
                "INSERT INTO UniqueIDs (TableName, FieldName, IDValue) VALUES ('KQ20', 'DescNumber', 100)");
    sql::sim::SetSuiteSettings(sim, "TaxReadOnly", "DatabaseSettings",
                               {{"TaxReadOnlyVersion", ReadOnlyVersion}});
    sim.Execute("TaxReadOnly", "INSERT INTO DefaultReturns (TaxYear, ReturnType) VALUES (2025, 'SA100')\r\n"
                               "INSERT INTO DefaultReturns (TaxYear, ReturnType) VALUES (2025, 'R40')");
    sql::sim::SetSuiteSettings(sim, "TaxSecurities", "DatasetSettings", {{"LastUpdated", SecuritiesUpdated}});

    const std::size_t clientCount = std::size(Clients);
    for (int number = 1; number <= options.Datasets; ++number) {
        // A dataset without its database is only registered; no TaxData database is created for
        // it.
        if (!HasDatabase(options, number)) {
            sql::sim::RegisterSuiteDataset(sim, number);
            continue;
        }
        sql::sim::CreateSuiteDataset(sim, number);
        const std::string database = Format("TaxData%d", {number});
        sql::sim::SetSuiteSettings(sim, database, "DatasetSettings",
                                   {{"Dataset", std::to_string(number)},
                                    {"Version", options.DataVersion},
                                    {"UpdateComplete", "True"},
                                    {"TableStructureOK", "True"}});
        if (!options.ClientData) continue;
        std::string sql;
        // Each dataset holds a different pair of the practice's clients.
        for (std::size_t k = 0; k < 2; ++k) {
            // Dataset n takes entries 2(n-1) and 2(n-1)+1, modulo six. Dataset 1 gets ABC001 and
            // BRO002, dataset 2 gets CHA003 and DUN004, and dataset 4 wraps back to ABC001 and
            // BRO002.
            const auto& client = Clients[(static_cast<std::size_t>(number - 1) * 2 + k) % clientCount];
            sql += Format("INSERT INTO KQ01 (ClientCode, ClientName) VALUES (%s, %s)\r\n",
                          {QuotedStr(client[0]), QuotedStr(client[1])});
        }
        sim.Execute(database, sql);
    }
    // The repair data names clients that the pairing above places in datasets 1 and 2, so it needs
    // both databases.
    if (options.ClientData && HasDatabase(options, 1) && HasDatabase(options, 2)) AddRepairDemoData(sim);
    // Volume goes only to datasets that have a database and client data.
    std::vector<int> withDatabase;
    for (int number = 1; number <= options.Datasets; ++number)
        if (options.ClientData && HasDatabase(options, number)) withDatabase.push_back(number);
    AddSuiteVolume(sim, withDatabase, options.Volume);
    sim.SetDrives({{'C', 240 * 1024}, {'D', 1800 * 1024}});
    // The same folder that ZBkUpCfg:SQLDestDir names above is made on the simulated server.
    sim.MakeFolder("C:\\VexholmBackups\\");
}

namespace {

// An installed program has its stand-ins in <prefix>/libexec/tarnwick beside <prefix>/bin;
// a program of the build tree uses the build's.
std::filesystem::path StandIn(const char* name, const char* built)
{
    // The two parent_path calls go from <prefix>/bin/program up to <prefix>. If no regular file is
    // found there, the build-tree path is used.
    const std::filesystem::path installed =
        std::filesystem::path(os::ProgramFileName()).parent_path().parent_path() / "libexec" / "tarnwick" / name;
    return std::filesystem::is_regular_file(installed) ? installed : std::filesystem::path(built);
}

} // namespace

std::filesystem::path BuiltBackupProgram() { return StandIn("Brevalt", TARNWICK_BREVALT_FILE); }

std::filesystem::path BuiltInstallChecker() { return StandIn("Kelmoor", TARNWICK_KELMOOR_FILE); }

} // namespace tarnwick::sandbox
