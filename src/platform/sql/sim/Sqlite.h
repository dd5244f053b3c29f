#pragma once

#include "platform/sql/Driver.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Thin RAII over SQLite for the simulator: one open database file and its statements. Both
// own their handle from the moment SQLite hands it out and are move-only.
namespace tarnwick::sql::sim {

class TSqliteDb {
public:
    // Opens (creating when asked) the file with a busy timeout and write-ahead logging, so
    // several sessions and processes share it; registers the simulator's functions.
    TSqliteDb(const std::filesystem::path& file, bool create);

    sqlite3* Handle() const { return db_.get(); }
    // Runs statements that take no parameters and return nothing of interest.
    void Exec(const std::string& sql);
    long long Changes() const;
    long long LastInsertId() const;
    std::string ErrorText() const;

private:
    struct TClose {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, TClose> db_;
};

class TSqliteStatement {
public:
    TSqliteStatement(TSqliteDb& db, const std::string& sql);

    int ParameterCount() const;
    void Bind(int index, const TParameter& parameter); // index from 1
    void BindText(int index, const std::string& text);
    void BindInt(int index, long long value);
    // Steps once: true when a row is ready.
    bool Step();
    int ColumnCount() const;
    bool ReadOnly() const;
    sqlite3_stmt* Handle() const { return statement_.get(); }
    std::string ColumnText(int column) const;
    long long ColumnInt(int column) const;
    bool ColumnIsNull(int column) const;

private:
    struct TFinalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, TFinalize> statement_;
};

// The text of a failing SQLite call, raised as an error the session turns into the
// server's wording.
class ESqliteError : public std::exception {
public:
    explicit ESqliteError(std::string message, int code = 0) : message_(std::move(message)), code_(code) {}
    const char* what() const noexcept override { return message_.c_str(); }
    int Code() const { return code_; }

private:
    std::string message_;
    int code_;
};

} // namespace tarnwick::sql::sim
