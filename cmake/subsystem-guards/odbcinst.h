#error "The subsystems reach SQL Server through platform/sql; ODBC belongs to its driver."
